#pragma once
// A folder on a disk of the test's own that the test fills up, to see what a save does when
// the disk is full. Where the test program's mounts are its own and it may mount (as root, see
// PrivatePseudoTerminals.h) the folder lies on a small tmpfs, which Fill fills to the last page,
// so that writes fail as on a real full disk (ENOSPC). Elsewhere it is an ordinary folder and the
// process's file size limit stands in for the disk: every write beyond a few bytes fails
// (EFBIG), in every folder.
#include "PrivatePseudoTerminals.h"
#include "TestSupport.h"

#include <cerrno>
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
    // Whether the disk is a file system of its own, rather than the file size limit.
    bool IsOwnFileSystem() const { return m_mounted; }

    // From now on until Free, no write of new bytes fits; false when that could not be arranged.
    bool Fill()
    {
        if (!m_mounted) {
            m_limit = std::make_unique<ScopedFileSizeLimit>(kLimitBytes);
            return m_limit->IsSet();
        }
        const int fd = ::open(m_filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::vector<char> block(64 * 1024, 'f');
        ssize_t written = 0;
        do {
            written = ::write(fd, block.data(), block.size());
        } while (written > 0 || (written < 0 && errno == EINTR));
        const bool full = written < 0 && errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void Free()
    {
        m_limit.reset();
        ::unlink(m_filler.c_str());
    }

private:
    static constexpr rlim_t kLimitBytes = 1024;

    ScopedTempDir m_mountPoint;
    std::string m_folder = m_mountPoint.Path() + "/files";
    std::string m_filler = m_mountPoint.Path() + "/filling";
    bool m_mounted = false;
    std::unique_ptr<ScopedFileSizeLimit> m_limit;
};
