#include "util/NoMfcEvent.h"

CNoMfcEvent::CNoMfcEvent(ResetMode mode) : m_mode(mode) {}

CNoMfcEvent::~CNoMfcEvent()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_signalled = true;
    m_changed.notify_all();
    m_changed.wait(guard, [this] { return m_waiters == 0; });
}

void CNoMfcEvent::Set()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_signalled = true;
    m_changed.notify_all();
}

void CNoMfcEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_signalled = false;
}

bool CNoMfcEvent::Wait(uint32_t ms)
{
    std::unique_lock<std::mutex> guard(m_lock);
    ++m_waiters;
    const bool signalled = m_changed.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_signalled; });
    if (signalled && m_mode == AutoReset)
        m_signalled = false;
    --m_waiters;
    if (m_waiters == 0)
        m_changed.notify_all();
    return signalled;
}

bool CNoMfcEvent::ResetAndWait(uint32_t ms)
{
    Reset();
    return Wait(ms);
}
