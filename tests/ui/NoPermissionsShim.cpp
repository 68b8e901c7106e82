// A folder on a file system that keeps no permissions (FAT through FUSE, some network mounts),
// for the process that preloads this library: every change of the permissions of a file in the
// folder VELMORA_NO_PERMISSIONS_FOLDER names (a path without links) fails with the error whose
// number VELMORA_PERMISSIONS_ERROR holds (ENOSYS as FAT through FUSE answers, EOPNOTSUPP as
// others do, or any other error a file system may give). Files elsewhere, the temporary folder's
// among them, keep theirs. The call and its "at" and by-name forms are replaced, whichever the
// callers use.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where a descriptor's file lies, as the system names it.
std::string PathOf(int fd)
{
    char path[PATH_MAX];
    const std::string link = fd == AT_FDCWD ? "/proc/self/cwd" : "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string PathOf(int folder, const char* path)
{
    return path[0] == '/' ? std::string(path) : PathOf(folder) + "/" + path;
}

// The error a change of the permissions of the file at path fails with, or 0 when it goes through.
int RefusalError(const std::string& path)
{
    const char* folder = std::getenv("VELMORA_NO_PERMISSIONS_FOLDER");
    const char* error = std::getenv("VELMORA_PERMISSIONS_ERROR");
    if (!folder || !error || path.rfind(std::string(folder) + "/", 0) != 0)
        return 0;
    return std::atoi(error);
}

template <typename Call>
Call Next(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

int Refused(int error)
{
    errno = error;
    return -1;
}

} // namespace

extern "C" int fchmod(int fd, mode_t mode)
{
    if (const int error = RefusalError(PathOf(fd)))
        return Refused(error);
    return Next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

extern "C" int fchmodat(int folder, const char* path, mode_t mode, int flags)
{
    if (const int error = RefusalError(PathOf(folder, path)))
        return Refused(error);
    return Next<int (*)(int, const char*, mode_t, int)>("fchmodat")(folder, path, mode, flags);
}

extern "C" int chmod(const char* path, mode_t mode)
{
    if (const int error = RefusalError(PathOf(AT_FDCWD, path)))
        return Refused(error);
    return Next<int (*)(const char*, mode_t)>("chmod")(path, mode);
}
