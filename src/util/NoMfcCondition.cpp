#include "util/NoMfcCondition.h"

#include "util/NoMfcLock.h"

CNoMfcCondition::CNoMfcCondition() : m_event(CNoMfcEvent::ManualReset) {}

void CNoMfcCondition::Wait(CNoMfcMutex& outside, uint32_t ms)
{
    {
        CNoMfcLock count(m_countLock);
        ++m_waiters;
    }
    outside.Unlock();
    m_event.Wait(ms);
    bool lastWaiter = false;
    {
        CNoMfcLock count(m_countLock);
        lastWaiter = --m_waiters == 0;
    }
    if (lastWaiter)
        m_event.Reset();
    outside.Lock();
}

bool CNoMfcCondition::Signal()
{
    CNoMfcLock count(m_countLock);
    if (m_waiters == 0)
        return false;
    m_event.Set();
    return true;
}
