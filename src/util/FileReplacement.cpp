#include "util/FileReplacement.h"

#include "util/FileException.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kTempNameAttempts = 100;

std::atomic<unsigned> g_tempCounter{0};

// The folder of the path, ending in "/", or nothing for a name in the current folder.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A short name of its own, whatever the length of the target's name: a target whose name is as
// long as the file system allows still gets its temporary file.
std::string NextTempPath(const std::string& targetPath)
{
    return FolderOf(targetPath) + ".velmora-" + std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter) +
           ".tmp";
}

// The target's permissions when it is a file (through a link too), else none.
bool TargetMode(const std::string& targetPath, mode_t& mode)
{
    struct stat status;
    if (::stat(targetPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    mode = status.st_mode & 07777;
    return true;
}

} // namespace

CFileReplacement::CFileReplacement(std::string targetPath) : m_targetPath(std::move(targetPath))
{
    // The folder would let a read-only file be replaced: the file's own permission decides, as
    // for a program that writes the file itself. The caller's effective rights count, as when it
    // opens the file.
    mode_t mode = 0;
    if (TargetMode(m_targetPath, mode) && ::faccessat(AT_FDCWD, m_targetPath.c_str(), W_OK, AT_EACCESS) != 0)
        throw CFileException("Cannot write", m_targetPath, errno);
    // O_EXCL never reuses a file that someone else is writing; mode 0666 lets the user's umask
    // decide the permissions of a new file.
    int error = EEXIST;
    for (int attempt = 0; attempt < kTempNameAttempts && error == EEXIST; ++attempt) {
        const std::string candidate = NextTempPath(m_targetPath);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_tempPath = candidate;
            return;
        }
        error = errno;
    }
    throw CFileException("Cannot create a temporary file for", m_targetPath, error);
}

CFileReplacement::~CFileReplacement()
{
    if (!m_committed)
        std::remove(m_tempPath.c_str());
}

// A file that is replaced keeps its permissions (a read-only one stays read-only).
void CFileReplacement::Commit()
{
    const int fd = ::open(m_tempPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CFileException("Cannot open", m_tempPath, errno);
    mode_t mode = 0;
    const bool keepsMode = TargetMode(m_targetPath, mode);
    const int modeResult = keepsMode ? ::fchmod(fd, mode) : 0;
    const int modeError = errno;
    const int syncResult = ::fsync(fd);
    const int syncError = errno;
    ::close(fd);
    if (modeResult != 0)
        throw CFileException("Cannot keep the permissions of", m_targetPath, modeError);
    if (syncResult != 0)
        throw CFileException("Cannot write", m_tempPath, syncError);
    if (std::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
        throw CFileException("Cannot replace", m_targetPath, errno);
    m_committed = true;
}
