#include "app/SettingsLock.h"

#include "util/FileException.h"
#include "util/RegularFile.h"

#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// Whether the lock file names a process of this machine that is gone, as QLockFile judges a lock
// stale.
bool NamesAnEndedProcess(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Why the stale lock file cannot be removed: QLockFile opens it for writing, then removes its
// name from the folder (which a folder whose sticky bit is set allows only the file's owner).
int RemovalError(const std::string& lockFile)
{
    if (::faccessat(AT_FDCWD, lockFile.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    const size_t slash = lockFile.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : lockFile.substr(0, slash);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    return EPERM;
}

} // namespace

CSettingsLock::CSettingsLock(const QString& file)
    : m_file(Native(file))
    , m_lockFile(m_file + ".lock")
    , m_lock(file + QStringLiteral(".lock"))
{
}

// A lock file no wait would free is told at once rather than after the wait.
bool CSettingsLock::Take(int wait)
{
    if (TryLock(0))
        return true;
    ThrowUnlessHeld();
    if (wait <= 0)
        return false;
    if (TryLock(wait))
        return true;
    // Its program may have ended during the wait and left what cannot be taken over.
    ThrowUnlessHeld();
    return false;
}

// False when QLockFile found the lock held; a lock file that cannot be made fails as writing the
// file would have.
bool CSettingsLock::TryLock(int wait)
{
    errno = 0;
    if (m_lock.tryLock(wait))
        return true;
    if (m_lock.error() == QLockFile::LockFailedError)
        return false;
    throw CFileException("Cannot write", m_file, errno != 0 ? errno : EIO);
}

// QLockFile tells all of these as a lock held; what is wrong with the lock file itself is told
// instead of blaming another program.
void CSettingsLock::ThrowUnlessHeld() const
{
    const std::string cannot = "Cannot write " + m_file + ": ";
    struct stat info
    {
    };
    if (::lstat(m_lockFile.c_str(), &info) != 0)
        return; // let go meanwhile: the next try takes it
    if (!S_ISREG(info.st_mode))
        throw CFileException(cannot + CRegularFile::NotRegularText(m_lockFile), m_file);
    if (::faccessat(AT_FDCWD, m_lockFile.c_str(), R_OK, AT_EACCESS) != 0)
        throw CFileException(cannot + "its lock " + m_lockFile +
                                 " cannot be read: " + std::system_category().message(errno) + ".",
                             m_file);
    if (NamesAnEndedProcess(m_lock))
        throw CFileException(cannot + "the stale lock " + m_lockFile +
                                 " of a program that has ended cannot be removed: " +
                                 std::system_category().message(RemovalError(m_lockFile)) + ".",
                             m_file);
}
