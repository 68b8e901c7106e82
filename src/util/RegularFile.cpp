#include "util/RegularFile.h"

#include "util/FileException.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A large request is read in parts.
const size_t kReadPart = size_t(1) << 20;

// Throws for anything but a regular file; otherKind tells a file of another kind.
int OpenDescriptor(const std::string& path, uint64_t& size, bool& otherKind)
{
    // O_NONBLOCK: the open of a named pipe does not wait for a writer. O_NOCTTY: a terminal
    // named by mistake does not become the program's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw CFileException("Cannot open", path, errno);
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw CFileException("Cannot open", path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        otherKind = true;
        throw CFileException(CRegularFile::NotRegularText(path), path);
    }
    // Reads of the regular file wait as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        throw CFileException("Cannot open", path, error);
    }
    size = static_cast<uint64_t>(info.st_size);
    return fd;
}

} // namespace

CRegularFile::CRegularFile(const std::string& path) : m_path(path)
{
    try {
        m_fd = OpenDescriptor(path, m_size, m_otherKind);
    } catch (const CFileException& failure) {
        m_error = failure.what();
    }
}

CRegularFile::~CRegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int CRegularFile::OpenOrThrow(const std::string& path)
{
    uint64_t size = 0;
    bool otherKind = false;
    return OpenDescriptor(path, size, otherKind);
}

std::string CRegularFile::NotRegularText(const std::string& path)
{
    return path + " is not a regular file.";
}

bool CRegularFile::Read(void* destination, size_t count, size_t& arrived)
{
    arrived = 0;
    if (m_fd < 0) {
        m_error = CFileException("Cannot read", m_path, EBADF).what();
        return false;
    }
    char* out = static_cast<char*>(destination);
    while (arrived < count) {
        const size_t part = count - arrived < kReadPart ? count - arrived : kReadPart;
        const ssize_t got = ::read(m_fd, out + arrived, part);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_error = CFileException("Cannot read", m_path, errno).what();
            return false;
        }
        if (got == 0)
            break;
        arrived += static_cast<size_t>(got);
    }
    return true;
}

bool CRegularFile::ReadAll(size_t maxBytes, std::string& text)
{
    text.clear();
    const std::string tooLarge = m_path + " is larger than " + std::to_string(maxBytes) + " bytes.";
    if (m_size > maxBytes) {
        m_error = tooLarge;
        return false;
    }
    text.reserve(static_cast<size_t>(m_size));
    // The length at the open is a hint: the file may have grown since.
    char part[16 * 1024];
    for (;;) {
        size_t got = 0;
        if (!Read(part, sizeof part, got)) {
            text.clear();
            return false;
        }
        if (got > maxBytes - text.size()) {
            text.clear();
            m_error = tooLarge;
            return false;
        }
        text.append(part, got);
        if (got < sizeof part)
            return true;
    }
}
