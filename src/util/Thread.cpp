#include "util/Thread.h"

#include "util/EventLog.h"

#include <chrono>
#include <system_error>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// How long Start waits for the new thread to report that it runs.
const std::chrono::milliseconds kStartHandshake(5000);

int NiceValue(CThread::Priority priority)
{
    switch (priority) {
    case CThread::PriorityLowest: return 10;
    case CThread::PriorityBelowNormal: return 5;
    case CThread::PriorityAboveNormal: return -5;
    case CThread::PriorityHighest: return -10;
    case CThread::PriorityNormal:
    default: return 0;
    }
}

} // namespace

CThread::~CThread()
{
    if (!m_thread.joinable())
        return;
    // The last share is released either by the thread itself, as it leaves, or by an owner
    // after the thread has left Run.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

bool CThread::Start()
{
    if (m_running)
        return true;
    if (m_thread.joinable())
        return false;

    const std::shared_ptr<CThread> self = weak_from_this().lock();
    if (!self) {
        g_EventLog.Error(VLOG_PLACE, "CThread::Start", "Could not create thread! It is not owned by a shared_ptr.");
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_started = false;
        m_ended = false;
        m_exitCode = 0;
    }
    try {
        m_thread = std::thread([self] { self->ThreadProc(); });
    } catch (const std::system_error&) {
        g_EventLog.Error(VLOG_PLACE, "CThread::Start", "Could not create thread!");
        return false;
    }

    std::unique_lock<std::mutex> guard(m_stateLock);
    return m_stateChanged.wait_for(guard, kStartHandshake, [this] { return m_started; });
}

void CThread::ThreadProc()
{
    m_systemId = ::gettid();
    m_running = true;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_started = true;
    }
    m_stateChanged.notify_all();

    int exitCode = 0;
    try {
        Run();
    } catch (...) {
        exitCode = -1;
    }

    m_running = false;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_ended = true;
        m_exitCode = exitCode;
    }
    m_stateChanged.notify_all();
}

bool CThread::Join(uint32_t ms)
{
    if (!m_running || !m_thread.joinable())
        return true;
    std::unique_lock<std::mutex> guard(m_stateLock);
    if (m_stateChanged.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_ended; }))
        return true;
    g_EventLog.Warning(VLOG_PLACE, "CThread::Join", "Thread join timed out.");
    return false;
}

bool CThread::Terminate()
{
    if (!m_thread.joinable())
        return true;
    bool ended = false;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        ended = m_ended;
    }
    m_systemId = 0;
    if (ended) {
        m_thread.join();
        return true;
    }
    g_EventLog.Warning(VLOG_PLACE, "CThread::Terminate", "Thread did not stop; it is left to finish on its own.");
    m_thread.detach();
    return false;
}

int CThread::GetExitCode() const
{
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_exitCode;
}

bool CThread::SetPriority(Priority priority)
{
    const pid_t id = m_systemId;
    if (id == 0) {
        g_EventLog.Error(VLOG_PLACE, "CThread::SetPriority", "Cannot set priority of NULL thread.");
        return false;
    }
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(id), NiceValue(priority)) == 0;
}
