#pragma once
// Small helpers shared by the tests: temporary folders, environment overrides, event-log
// capture, file reading, repeated text, folder listing, a full disk and a user without the
// power over files of others.
#include "util/EventLog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Runs a step over and over on a thread of its own, at least once, until stopped. It is also
// stopped when a failed assertion leaves the test early: a flag that the test would have
// cleared further down would otherwise keep the thread spinning while the test waits for it.
class RepeatingThread
{
public:
    explicit RepeatingThread(std::function<void()> step)
        : m_thread([this, step] {
            do {
                step();
                ++m_runs;
            } while (!m_stop);
        })
    {
    }
    ~RepeatingThread() { Stop(); }
    RepeatingThread(const RepeatingThread&) = delete;
    RepeatingThread& operator=(const RepeatingThread&) = delete;

    bool HasRun() const { return m_runs > 0; }
    // Ends the repetition and gives the number of steps run.
    size_t Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_runs;
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_runs{0};
    std::thread m_thread;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScopedTempDir
{
public:
    ScopedTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        m_path = made ? made : "";
    }
    ~ScopedTempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A named pipe at a path, where a reader that opens it as a file would wait until something
// writes to it, and a writer until something reads it. So that such a reader or writer fails
// its test instead of hanging it, the pipe is opened for writing and closed again whenever a
// reader holds it (the reader then sees an empty file), and opened for reading whenever a writer
// waits, and read until the writer closes it.
class ScopedFifo
{
public:
    explicit ScopedFifo(std::string path) : m_path(std::move(path))
    {
        m_made = mkfifo(m_path.c_str(), 0600) == 0;
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                DrainWriters();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~ScopedFifo()
    {
        m_stop = true;
        m_thread.join();
        ::unlink(m_path.c_str());
    }
    ScopedFifo(const ScopedFifo&) = delete;
    ScopedFifo& operator=(const ScopedFifo&) = delete;

    bool IsMade() const { return m_made; }
    const std::string& Path() const { return m_path; }

private:
    // Opening for reading lets a waiting writer on; with no writer the first read ends at once.
    void DrainWriters()
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        char sink[4096];
        while (!m_stop) {
            const ssize_t got = ::read(fd, sink, sizeof sink);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                break;
            if (got < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(fd);
    }

    std::string m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Sets (or, with unset, removes) an environment variable and restores it afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        Save();
        setenv(name, value.c_str(), 1);
    }
    ScopedEnv(const char* name, std::nullptr_t) : m_name(name)
    {
        Save();
        unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    void Save()
    {
        const char* old = std::getenv(m_name.c_str());
        m_had = old != nullptr;
        m_old = old ? old : "";
    }
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// A runtime folder ($XDG_RUNTIME_DIR) of the test's own: the running-instance lock of a program
// the test starts never meets that of a copy the user runs, with or without a runtime folder.
struct ScopedRuntimeFolder
{
    ScopedTempDir folder;
    ScopedEnv env{"XDG_RUNTIME_DIR", folder.Path()};
};

// Collects event-log lines in memory while it is attached to g_EventLog.
class CapturedLog : public CEventTarget
{
public:
    CapturedLog() { g_EventLog.SetTarget(this); }
    ~CapturedLog() { g_EventLog.SetTarget(nullptr); }
    void Write(std::string line) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    // How many lines contain the text.
    size_t CountContaining(const std::string& text) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        size_t count = 0;
        for (const std::string& line : m_lines)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

inline std::string Repeated(const std::string& part, size_t count)
{
    std::string text;
    text.reserve(part.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

// The names of the entries of a folder, sorted.
inline std::vector<std::string> FileNamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The file-size limit of the process for the life of the guard: writing beyond it fails as a
// full disk does, also for a user who may write everywhere.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    // Whether the limit holds.
    bool IsSet() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
    bool m_set = false;
};

// The calling thread as an ordinary user sees files: without the capabilities that let root
// (or a program in a user namespace of its own) write, read or change files regardless of their
// permissions. A thread without them keeps none to give up. The capabilities come back at the
// end: they stay permitted while they are not in effect.
class ScopedNoFileOverride
{
public:
    ScopedNoFileOverride()
    {
        m_set = ::syscall(SYS_capget, &m_header, m_saved) == 0;
        if (!m_set)
            return;
        __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
        std::copy(std::begin(m_saved), std::end(m_saved), std::begin(reduced));
        for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        m_set = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~ScopedNoFileOverride()
    {
        if (m_set)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    ScopedNoFileOverride(const ScopedNoFileOverride&) = delete;
    ScopedNoFileOverride& operator=(const ScopedNoFileOverride&) = delete;

    // Whether the thread now sees files as an ordinary user does.
    bool IsSet() const { return m_set; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3] = {};
    bool m_set = false;
};
