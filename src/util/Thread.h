#pragma once
// A worker thread with a start hand-shake and a join with time-out. A subclass supplies Run
// and its own way of being asked to stop: threads are never killed, they stop cooperatively.
//
// Thread objects are owned through std::shared_ptr (std::make_shared): while Run executes,
// the thread holds a share of its own object. An owner that gives up on a thread that does
// not stop (Join timed out, then Terminate) therefore never frees what the thread still uses;
// the thread finishes on its own and the last share frees the object. A subclass keeps
// whatever else Run uses alive the same way, through shared ownership.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

class CThread : public std::enable_shared_from_this<CThread>
{
public:
    enum Priority { PriorityLowest, PriorityBelowNormal, PriorityNormal, PriorityAboveNormal, PriorityHighest };

    CThread() = default;
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts Run on a new thread and waits until it runs. True at once when it already runs;
    // false when the thread cannot be created, when the object is not owned by a shared_ptr,
    // or when an ended thread has not been released with Terminate yet.
    bool Start();
    // Waits up to ms for the thread to end; true at once when it does not run. A time-out
    // logs a Warning and returns false.
    bool Join(uint32_t ms);
    // Releases the thread. An ended thread is released at once (true); one that still runs is
    // logged and left to finish on its own (false). The owner asks it to stop first.
    bool Terminate();

    bool IsRunning() const { return m_running; }
    // 0 after Run returned, -1 after it threw.
    int GetExitCode() const;
    // The thread's scheduling priority; raising it above normal needs the system's permission.
    bool SetPriority(Priority priority);

protected:
    // The thread body. An exception that escapes it ends the thread with exit code -1.
    virtual void Run() = 0;

private:
    void ThreadProc();

    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<pid_t> m_systemId{0};

    mutable std::mutex m_stateLock;
    std::condition_variable m_stateChanged;
    bool m_started = false;
    bool m_ended = false;
    int m_exitCode = 0;
};
