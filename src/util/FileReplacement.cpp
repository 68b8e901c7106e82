#include "util/FileReplacement.h"

#include "util/FileException.h"
#include "util/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kTempNameAttempts = 100;
// As many links as the system follows in one path before it gives up.
const int kMaxLinks = 40;

std::atomic<unsigned> g_tempCounter{0};

// The folder of the path, ending in "/", or nothing for a name in the current folder.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the link points; a relative target counts from the link's own folder.
std::string LinkTarget(const std::string& link, const std::string& targetPath)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    if (length < 0)
        throw CFileException("Cannot write", targetPath, errno);
    if (static_cast<size_t>(length) == sizeof target)
        throw CFileException("Cannot write", targetPath, ENAMETOOLONG);
    const std::string pointed(target, static_cast<size_t>(length));
    return !pointed.empty() && pointed[0] == '/' ? pointed : FolderOf(link) + pointed;
}

// The file a save replaces: the path itself, or the end of its chain of links, which need not
// exist yet. Only the names are looked at, nothing is opened: a named pipe, a device or a folder
// is refused before anything could wait on it. A path that cannot be looked at is left as it is,
// and making the temporary file beside it tells why.
std::string FileToReplace(const std::string& targetPath)
{
    std::string path = targetPath;
    for (int links = 0;; ++links) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
            return path;
        if (!S_ISLNK(status.st_mode))
            throw CFileException(CRegularFile::NotRegularText(targetPath), targetPath);
        if (links == kMaxLinks)
            throw CFileException("Cannot write", targetPath, ELOOP);
        path = LinkTarget(path, targetPath);
    }
}

// A short name of its own, whatever the length of the target's name: a target whose name is as
// long as the file system allows still gets its temporary file.
std::string NextTempPath(const std::string& filePath)
{
    return FolderOf(filePath) + ".velmora-" + std::to_string(::getpid()) + "-" + std::to_string(++g_tempCounter) +
           ".tmp";
}

// The file's permissions when it exists, else none.
bool ExistingMode(const std::string& filePath, mode_t& mode)
{
    struct stat status;
    if (::stat(filePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    mode = status.st_mode & 07777;
    return true;
}

// A file system that keeps no permissions at all (FAT through FUSE answers ENOSYS, others
// EOPNOTSUPP, which is ENOTSUP too) has none to keep: the file is written without them, as every
// other program writes there. Any other refusal is one of this file and keeps the old file.
bool KeepsNoPermissions(int error)
{
    return error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

CFileReplacement::CFileReplacement(std::string targetPath)
    : m_targetPath(std::move(targetPath))
    , m_filePath(FileToReplace(m_targetPath))
{
    // The folder would let a read-only file be replaced: the file's own permission decides, as
    // for a program that writes the file itself. The caller's effective rights count, as when it
    // opens the file.
    mode_t mode = 0;
    if (ExistingMode(m_filePath, mode) && ::faccessat(AT_FDCWD, m_filePath.c_str(), W_OK, AT_EACCESS) != 0)
        throw CFileException("Cannot write", m_targetPath, errno);
    // In the file's own folder, so that the rename stays on its file system; O_EXCL never reuses
    // a file that someone else is writing; mode 0666 lets the user's umask decide the permissions
    // of a new file.
    int error = EEXIST;
    for (int attempt = 0; attempt < kTempNameAttempts && error == EEXIST; ++attempt) {
        const std::string candidate = NextTempPath(m_filePath);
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

// A file that is replaced keeps its permissions (a read-only one stays read-only), where its
// file system keeps any.
void CFileReplacement::Commit()
{
    const int fd = ::open(m_tempPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CFileException("Cannot write", m_targetPath, errno);
    mode_t mode = 0;
    int modeError = 0;
    if (ExistingMode(m_filePath, mode) && ::fchmod(fd, mode) != 0 && !KeepsNoPermissions(errno))
        modeError = errno;
    const int syncResult = ::fsync(fd);
    const int syncError = errno;
    ::close(fd);
    if (modeError != 0)
        throw CFileException("Cannot keep the permissions of", m_targetPath, modeError);
    if (syncResult != 0)
        throw CFileException("Cannot write", m_targetPath, syncError);
    if (std::rename(m_tempPath.c_str(), m_filePath.c_str()) != 0)
        throw CFileException("Cannot replace", m_targetPath, errno);
    m_committed = true;
}

CFileException CFileReplacement::ForTarget(const CFileException& failure) const
{
    if (failure.GetPath() == m_tempPath && failure.GetSystemError() != 0)
        return CFileException("Cannot write", m_targetPath, failure.GetSystemError());
    return failure;
}

std::string CFileReplacement::TemporaryFolder(const std::string& targetPath)
{
    return FolderOf(FileToReplace(targetPath));
}
