#include "util/EventLog.h"

#include "util/TickCount.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

CEventLog g_EventLog;

namespace {

const size_t kFormatBufferSize = 4096;

// A line names what failed and where; a text far beyond this (a whole identity text or notes a
// log carries) would only fill the log file and the memory of the lines waiting to be written.
const size_t kMaxLoggedText = 65536;

// Appends the text as a line keeps it: whole, or its first kMaxLoggedText bytes, cut before a
// UTF-8 character's continuation bytes, and a note of how many bytes were left out.
void AppendLoggedText(std::string& line, const std::string& text)
{
    if (text.size() <= kMaxLoggedText) {
        line.append(text);
        return;
    }
    size_t kept = kMaxLoggedText;
    while (kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80)
        --kept;
    line.append(text, 0, kept).append(" [").append(std::to_string(text.size() - kept)).append(" more bytes left out]");
}

std::string FormatLogTextV(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    const int written = vsnprintf(buffer, sizeof buffer, format, args);
    if (written < 0)
        return std::string();
    return std::string(buffer);
}

} // namespace

const char* CEventLog::LevelName(int level)
{
    switch (level) {
    case LevelInfo: return "Info";
    case LevelWarning: return "Warning";
    case LevelError: return "Error";
    case LevelAssert: return "Assert";
    default: return "Bad Type";
    }
}

void CEventLog::Write(int level, const std::string& text)
{
    CEventTarget* target = m_target;
    if (!target)
        return;
    try {
        std::string line = std::to_string(GetTickCount());
        line.append(" ").append(LevelName(level)).append(": ");
        AppendLoggedText(line, text);
        target->Write(std::move(line));
    } catch (...) {
        // Logging never throws to its caller.
    }
}

void CEventLog::Write(int level, const char* file, int line, const char* function, const std::string& text)
{
    CEventTarget* target = m_target;
    if (!target)
        return;
    try {
        std::string entry = std::to_string(GetTickCount());
        entry.append(" ").append(LevelName(level)).append(": ").append(file ? file : "");
        entry.append(", line ").append(std::to_string(line)).append(", ");
        entry.append(function ? function : "").append(", ");
        AppendLoggedText(entry, text);
        target->Write(std::move(entry));
    } catch (...) {
    }
}

void CEventLog::UnknownException(const char* file, int line, const char* function)
{
    Write(LevelError, file, line, function, "An unknown exception ocurred.");
}

bool CEventLog::Assert(const char* file, int line, const char* function)
{
    Write(LevelAssert, file, line, function, "Assertion Failed!");
    return true;
}

std::string FormatLogText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatLogTextV(format, args);
    va_end(args);
    return text;
}

void ThrowFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatLogTextV(format, args);
    va_end(args);
    ThrowString(text);
}

void ThrowString(const std::string& text)
{
    throw text;
}

void LogInfoFormatted(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatLogTextV(format, args);
    va_end(args);
    g_EventLog.Info(text);
}
