#include "data/PauseBookkeeping.h"

void CPauseBookkeeping::NoteLiveTime(uint32_t streamTime)
{
    if (m_paused)
        return;
    m_paused = true;
    m_pauseStart = streamTime;
}

// The paused total if the open pause ended at that stream time. A stream time before the
// pause's start (a restarted stream clock) adds nothing.
uint32_t CPauseBookkeeping::PausedUntil(uint32_t streamTime) const
{
    if (!m_paused || streamTime < m_pauseStart)
        return m_pausedTotal;
    return m_pausedTotal + (streamTime - m_pauseStart);
}

uint32_t CPauseBookkeeping::RecordedTime(uint32_t streamTime) const
{
    const uint32_t paused = PausedUntil(streamTime);
    return streamTime > paused ? streamTime - paused : 0;
}

bool CPauseBookkeeping::EndPause(uint32_t streamTime)
{
    if (!m_paused)
        return false;
    m_pausedTotal = PausedUntil(streamTime);
    m_paused = false;
    m_pauseStart = 0;
    return true;
}

void CPauseBookkeeping::ResetTimeBase()
{
    *this = CPauseBookkeeping();
}
