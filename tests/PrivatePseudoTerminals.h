#pragma once
// Pseudo-terminals of the test program's own. The emulated tuners sit on pseudo-terminals, whose
// numbers the whole machine shares and hands out again as soon as they are free: a
// communications thread of another test program that still searches the port its own tuner had
// opens and locks the tuner of this program that got the number next, and this program's
// thread never finds it. Inside a mount namespace of its own with a devpts instance of its own,
// the program's ports are out of every other program's reach, and its threads cannot reach
// theirs. A namespace belongs to a thread and is inherited by the threads it starts, so this runs
// first in main. Without the rights for it (neither root nor user namespaces) the terminals stay
// shared, which a note says.
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <linux/capability.h>
#include <pty.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace private_terminals {

// Set once the program's mounts no longer reach the rest of the machine.
inline bool g_ownMounts = false;

inline bool WriteProcFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// An unprivileged program gains the right to mount in a user namespace of its own, in which it
// keeps its own user and group.
inline bool EnterUserNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    WriteProcFile("/proc/self/setgroups", "deny");
    return WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

// A terminal opened now is one of the new instance: its name leads to it.
inline bool TerminalsComeFromTheNewInstance()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
        return false;
    struct stat opened = {};
    struct stat named = {};
    const bool same = ::fstat(slave, &opened) == 0 && ::stat(name, &named) == 0 && opened.st_rdev == named.st_rdev &&
                      opened.st_dev == named.st_dev;
    ::close(slave);
    ::close(master);
    return same;
}

// Nothing mounted here reaches the rest of the machine: the mounts are made private first.
inline bool MountOwnInstance()
{
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    g_ownMounts = true;
    if (::mount("devpts", "/dev/pts", "devpts", MS_NOSUID | MS_NOEXEC, "newinstance,ptmxmode=0666,mode=0620") != 0)
        return false;
    // Older kernels open /dev/ptmx on the machine's instance whatever is mounted on /dev/pts.
    ::mount("/dev/pts/ptmx", "/dev/ptmx", nullptr, MS_BIND, nullptr);
    if (TerminalsComeFromTheNewInstance())
        return true;
    ::umount2("/dev/ptmx", MNT_DETACH);
    ::umount2("/dev/pts", MNT_DETACH);
    return false;
}

// In its user namespace the program holds every capability, also over its own files: a file
// it made unreadable would read anyway. It needs them only to mount, so it gives them up.
inline bool DropCapabilities()
{
    __user_cap_header_struct header = {};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capset, &header, none) == 0;
}

inline bool EnterNamespaces(bool privileged)
{
    if (privileged)
        return ::unshare(CLONE_NEWNS) == 0;
    return EnterUserNamespace();
}

// Whether a child gets through it all: an unprivileged program does not enter a user namespace
// it could not leave again unless its terminals would be its own there.
inline bool ChildSucceeds(bool privileged)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        ::_exit(EnterNamespaces(privileged) && MountOwnInstance() ? 0 : 1);
    int status = 0;
    pid_t ended = -1;
    do {
        ended = ::waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    return ended == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace private_terminals

// Whether what the program mounts stays its own (and goes with it): a test may then mount a
// file system of its own, given the right to mount.
inline bool HasOwnMounts()
{
    return private_terminals::g_ownMounts;
}

inline void UsePrivatePseudoTerminals()
{
    using namespace private_terminals;
    const bool privileged = ::geteuid() == 0;
    if (ChildSucceeds(privileged) && EnterNamespaces(privileged) && MountOwnInstance() &&
        (privileged || DropCapabilities()))
        return;
    std::fprintf(stderr, "Note: the pseudo-terminals of the emulated tuners are shared with other programs.\n");
}
