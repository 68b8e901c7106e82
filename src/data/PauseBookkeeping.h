#pragma once
// The paused stretches of one log's recording. While recording is paused (or before it
// starts) live values are shown but not stored; the first sample recorded afterwards continues
// the log's time line where it stopped, with every paused stretch cut out. The log owns one of
// these, resets it with its content, and every channel of the log consults it.
#include <cstdint>

class CPauseBookkeeping
{
public:
    bool IsPaused() const { return m_paused; }
    // Stream time of the first live value of the open pause; 0 when not paused.
    uint32_t GetPauseStartTime() const { return m_pauseStart; }
    // Milliseconds cut out of the recorded times by the pauses that have ended.
    uint32_t GetPausedTotalTime() const { return m_pausedTotal; }

    // A live value that is not recorded: the first one opens a pause (stream time 0 too).
    void NoteLiveTime(uint32_t streamTime);
    // The log time of a stream time, with every pause cut out, the open one ending there.
    uint32_t RecordedTime(uint32_t streamTime) const;
    // Ends the open pause at that stream time; true when one was open.
    bool EndPause(uint32_t streamTime);
    // Forgets every pause: a new recording or file starts its own time line.
    void ResetTimeBase();

private:
    uint32_t PausedUntil(uint32_t streamTime) const;

    bool m_paused = false;
    uint32_t m_pauseStart = 0;
    uint32_t m_pausedTotal = 0;
};
