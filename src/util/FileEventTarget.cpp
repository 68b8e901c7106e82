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

// The file keeps the CR LF line ends that readers of "runtime.txt" expect.
std::string WithCrLf(const std::string& line)
{
    std::string out;
    out.reserve(line.size() + 2);
    for (char c : line) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    if (line.empty() || line.back() != '\n')
        out += "\r\n";
    return out;
}

} // namespace

CFileEventTarget::CFileEventTarget(const std::string& fileName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    try {
        m_path = g_AppFolders.GetDataPath(fileName, "");
        const int file = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0)
            return;
        // Like a file shared for reading only: a second writer (another instance) stays silent
        // instead of mixing its lines into ours.
        if (flock(file, LOCK_EX | LOCK_NB) != 0) {
            ::close(file);
            return;
        }
        struct stat info
        {
        };
        if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && ftruncate(file, 0) != 0) {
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
                block += WithCrLf(line);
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
