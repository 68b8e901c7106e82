#include "util/RunningInstanceLock.h"

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::string CRunningInstanceLock::LockFilePath(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/" + name + ".lock";
    std::error_code error;
    const std::string temp = std::filesystem::temp_directory_path(error).string();
    return (error ? std::string("/tmp") : temp) + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}

bool CRunningInstanceLock::Acquire(const std::string& name)
{
    Release();
    const int file = ::open(LockFilePath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        ::close(file);
        return false;
    }
    m_file = file;
    return true;
}

void CRunningInstanceLock::Release()
{
    if (m_file < 0)
        return;
    flock(m_file, LOCK_UN);
    ::close(m_file);
    m_file = -1;
}
