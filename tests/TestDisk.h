#pragma once
// A folder on a disk of the test's own that the test fills up, to see what a save does when
// the disk is full. Where the test program's mounts are its own and it may mount (as root, see
// PrivatePseudoTerminals.h) the folder lies on a small tmpfs, which Fill fills to the last page,
// or to all but one page, so that writes fail as on a real full disk (ENOSPC). Elsewhere it is
// an ordinary folder and the process's file size limit stands in for the disk: every write
// beyond a few bytes, or beyond one page, fails (EFBIG), in every folder. A temporary folder lies
// on the disk too, so that a program's temporary files meet a full disk both ways, as they meet
// the file size limit in every folder.
#include "PrivatePseudoTerminals.h"
#include "TestSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class ScopedTestDisk
{
public:
    ScopedTestDisk()
    {
        m_mounted = HasOwnMounts() &&
                    ::mount("tmpfs", m_mountPoint.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
        std::filesystem::create_directory(m_folder);
        std::filesystem::create_directory(m_temporary);
    }
    ~ScopedTestDisk()
    {
        Free();
        if (m_mounted)
            ::umount2(m_mountPoint.Path().c_str(), MNT_DETACH);
    }
    ScopedTestDisk(const ScopedTestDisk&) = delete;
    ScopedTestDisk& operator=(const ScopedTestDisk&) = delete;

    // The folder for the test's files; the filling lies beside it.
    const std::string& Path() const { return m_folder; }
    // A folder on the disk for the temporary folder (TMPDIR) while the test's program saves.
    const std::string& TemporaryFolder() const { return m_temporary; }
    // Whether the disk is a file system of its own, rather than the file size limit.
    bool IsOwnFileSystem() const { return m_mounted; }

    // From now on until Free, no write of new bytes fits, or none beyond one page with
    // oneFreeBlock; false when that could not be arranged.
    bool Fill(bool oneFreeBlock = false)
    {
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        if (!m_mounted) {
            m_limit = std::make_unique<ScopedFileSizeLimit>(oneFreeBlock ? page : kLimitBytes);
            return m_limit->IsSet();
        }
        // The page left free is taken first and given back once the rest is full.
        if (oneFreeBlock && WriteUntilFull(m_spare, page) != 0)
            return false;
        const bool full = WriteUntilFull(m_filler, SIZE_MAX) == ENOSPC;
        ::unlink(m_spare.c_str());
        return full;
    }
    void Free()
    {
        m_limit.reset();
        ::unlink(m_filler.c_str());
    }

private:
    static constexpr rlim_t kLimitBytes = 1024;

    // Writes up to count bytes to a new file; the error that stopped it, or 0.
    static int WriteUntilFull(const std::string& path, size_t count)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        const std::vector<char> block(64 * 1024, 'f');
        int error = 0;
        for (size_t written = 0; written < count && error == 0;) {
            const ssize_t result = ::write(fd, block.data(), std::min(block.size(), count - written));
            if (result > 0)
                written += static_cast<size_t>(result);
            else if (result == 0 || errno != EINTR)
                error = result == 0 ? EIO : errno;
        }
        ::close(fd);
        return error;
    }

    ScopedTempDir m_mountPoint;
    std::string m_folder = m_mountPoint.Path() + "/files";
    std::string m_temporary = m_mountPoint.Path() + "/tmp";
    std::string m_filler = m_mountPoint.Path() + "/filling";
    std::string m_spare = m_mountPoint.Path() + "/spare";
    bool m_mounted = false;
    std::unique_ptr<ScopedFileSizeLimit> m_limit;
};
