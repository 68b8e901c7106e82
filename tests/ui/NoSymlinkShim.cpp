// A settings folder on a file system that takes no symbolic link (exFAT, FAT, some network
// mounts), for the process that preloads this library: every link it makes fails as it fails
// there. Both the call and its "at" form are replaced, whichever the C library's callers use.
#include <cerrno>

extern "C" int symlink(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

extern "C" int symlinkat(const char*, int, const char*)
{
    errno = EPERM;
    return -1;
}
