#include "comm/DetachedProcess.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Between fork and exec only calls that are safe in the child of a threaded process are made.
[[noreturn]] void ReportAndExit(int pipeOut)
{
    const int code = errno;
    [[maybe_unused]] const ssize_t written = write(pipeOut, &code, sizeof code);
    _exit(127);
}

// The grandchild: the installer itself, without the program's other open files.
[[noreturn]] void RunInstaller(const char* path, int pipeOut)
{
    if (pipeOut > 3)
        close_range(3, static_cast<unsigned>(pipeOut - 1), 0);
    close_range(static_cast<unsigned>(pipeOut + 1), UINT_MAX, 0);
    char* const arguments[] = {const_cast<char*>(path), nullptr};
    execve(path, arguments, environ);
    ReportAndExit(pipeOut);
}

// The child: a new session, whose own child runs the installer; it ends at once, so the
// installer is nobody's child and leaves no zombie behind.
[[noreturn]] void ForkInstaller(const char* path, int pipeOut)
{
    if (setsid() < 0)
        ReportAndExit(pipeOut);
    const pid_t installer = fork();
    if (installer < 0)
        ReportAndExit(pipeOut);
    if (installer == 0)
        RunInstaller(path, pipeOut);
    _exit(0);
}

} // namespace

bool CDetachedProcess::Start(const std::string& path, std::string& error)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::string("No pipe: ") + std::strerror(errno);
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        error = std::string("Cannot start a process: ") + std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0)
        ForkInstaller(path.c_str(), report[1]);
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without a word when the installer runs; otherwise it carries the reason.
    int code = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof code)) {
        error = "Cannot run " + path + ": " + std::strerror(code);
        return false;
    }
    return true;
}
