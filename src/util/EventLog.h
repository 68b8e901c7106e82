#pragma once
// The program's trace. Every subsystem and every thread reports unexpected failures, caught
// exceptions and failed soft assertions here as one time-stamped line; execution continues.
// CEventLog formats the line and hands it to an exchangeable CEventTarget. A text of more than
// 64 KiB keeps its first 64 KiB and a note of the bytes left out.
#include <string>

class CEventTarget
{
public:
    virtual void Write(std::string line) = 0;

protected:
    // Targets are owned by value by whoever creates them, never deleted through this base.
    ~CEventTarget() = default;
};

class CEventLog
{
public:
    enum Level { LevelInfo = 0, LevelWarning = 1, LevelError = 2, LevelAssert = 3 };

    // The target pointer is set on the UI thread only, before the worker threads start and
    // after they have stopped; logging itself may come from any thread.
    void SetTarget(CEventTarget* target) { m_target = target; }
    CEventTarget* GetTarget() const { return m_target; }

    void Info(const std::string& text) { Write(LevelInfo, text); }
    void Warning(const std::string& text) { Write(LevelWarning, text); }
    void Error(const std::string& text) { Write(LevelError, text); }

    void Info(const char* file, int line, const char* function, const std::string& text)
    {
        Write(LevelInfo, file, line, function, text);
    }
    void Warning(const char* file, int line, const char* function, const std::string& text)
    {
        Write(LevelWarning, file, line, function, text);
    }
    void Error(const char* file, int line, const char* function, const std::string& text)
    {
        Write(LevelError, file, line, function, text);
    }

    // Written by catch-all handlers.
    void UnknownException(const char* file, int line, const char* function);
    // A failed soft assertion; returns true so that callers simply continue.
    bool Assert(const char* file, int line, const char* function);

    static const char* LevelName(int level);

    // Short form "%u %s: %s": ticks, level name, text.
    void Write(int level, const std::string& text);
    // Long form "%u %s: %s, line %d, %s, %s": ticks, level name, file, line, function, text.
    void Write(int level, const char* file, int line, const char* function, const std::string& text);

private:
    CEventTarget* m_target = nullptr;
};

extern CEventLog g_EventLog;

// Source place of a log call: the file relative to the source folder, and the line.
#define VLOG_PLACE __FILE__, __LINE__

// printf-style formatting into a fresh text of at most 4095 characters.
std::string FormatLogText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats like FormatLogText and throws the text (a std::string) with ThrowString.
[[noreturn]] void ThrowFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void ThrowString(const std::string& text);
void LogInfoFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
