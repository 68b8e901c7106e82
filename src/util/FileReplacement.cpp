#include "util/FileReplacement.h"

#include "util/FileException.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

const int kTempNameAttempts = 100;

std::atomic<unsigned> g_tempCounter{0};

std::string NextTempPath(const std::string& targetPath)
{
    return targetPath + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter);
}

} // namespace

CFileReplacement::CFileReplacement(std::string targetPath) : m_targetPath(std::move(targetPath))
{
    // O_EXCL never reuses a file that someone else is writing; mode 0666 lets the user's umask
    // decide the permissions, as for any new file.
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

void CFileReplacement::Commit()
{
    const int fd = ::open(m_tempPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CFileException("Cannot open", m_tempPath, errno);
    const int syncResult = ::fsync(fd);
    const int syncError = errno;
    ::close(fd);
    if (syncResult != 0)
        throw CFileException("Cannot write", m_tempPath, syncError);
    if (std::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
        throw CFileException("Cannot replace", m_targetPath, errno);
    m_committed = true;
}
