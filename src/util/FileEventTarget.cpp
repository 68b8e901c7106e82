#include "util/FileEventTarget.h"

#include "util/AppFolders.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const size_t kInitialPendingLines = 200;

bool WriteAll(int file, const std::string& data)
{
    const char* next = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(file, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

void AppendEscape(std::string& out, unsigned char c)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    switch (c) {
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    case '\\': out += "\\\\"; break;
    default:
        out += "\\x";
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 0x0F];
        break;
    }
}

// One entry is one line of the file, ending in the CR LF that readers of "runtime.txt" expect.
// A text that ends in a line break ends the line with it. Any other control character, a line
// break inside a text among them (a file name may hold one), is written as an escape, and so is
// the backslash that would start one, so no text can forge a line of its own and every escape
// reads back one way. Bytes from 0x80 up stay as they are: UTF-8 and Latin-1 names stay readable.
std::string FileLine(const std::string& entry)
{
    const size_t length = !entry.empty() && entry.back() == '\n' ? entry.size() - 1 : entry.size();
    std::string out;
    out.reserve(length + 2);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(entry[i]);
        if (c < 0x20 || c == 0x7F || c == '\\')
            AppendEscape(out, c);
        else
            out += static_cast<char>(c);
    }
    out += "\r\n";
    return out;
}

} // namespace

CFileEventTarget::CFileEventTarget(const std::string& fileName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    try {
        m_path = g_AppFolders.GetDataPath(fileName, "");
        // The open never waits: a named pipe in the file's place would hold it (and then every
        // write) until something reads it, so it is refused. A device (/dev/null to keep no log)
        // is written but never emptied.
        const int file = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (file < 0)
            return;
        struct stat info
        {
        };
        if (fstat(file, &info) != 0 || S_ISFIFO(info.st_mode) || fcntl(file, F_SETFL, 0) != 0) {
            ::close(file);
            return;
        }
        // Like a file shared for reading only: a second writer (another instance) stays silent
        // instead of mixing its lines into ours.
        if (flock(file, LOCK_EX | LOCK_NB) != 0 || (S_ISREG(info.st_mode) && ftruncate(file, 0) != 0)) {
            ::close(file);
            return;
        }
        m_file = file;
        m_pending.reserve(kInitialPendingLines);
        m_open = true;
    } catch (...) {
        m_open = false;
    }
}

CFileEventTarget::~CFileEventTarget()
{
    if (IsOpen())
        Flush();
    std::lock_guard<std::mutex> guard(m_lock);
    m_open = false;
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
}

bool CFileEventTarget::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_open;
}

void CFileEventTarget::Write(std::string line)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_open)
        m_pending.push_back(std::move(line));
}

void CFileEventTarget::Flush()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_open || m_pending.empty())
        return;
    try {
        std::string block;
        for (const std::string& line : m_pending) {
            if (!line.empty())
                block += FileLine(line);
        }
        if (!WriteAll(m_file, block)) {
            // Disk full or file gone: stop logging for good; the lines stay pending.
            m_open = false;
            return;
        }
        m_pending.clear();
    } catch (...) {
        m_open = false;
    }
}
