#pragma once
// An event that threads wait on until another thread sets it. It starts signalled. A
// manual-reset event stays set until Reset and releases every waiter; an automatic one
// releases a single waiter and clears itself.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CNoMfcEvent
{
public:
    enum ResetMode { ManualReset, AutoReset };

    explicit CNoMfcEvent(ResetMode mode);
    // Sets the event, releasing any waiter, and waits until every waiter has left.
    ~CNoMfcEvent();

    CNoMfcEvent(const CNoMfcEvent&) = delete;
    CNoMfcEvent& operator=(const CNoMfcEvent&) = delete;

    void Set();
    void Reset();
    // True when the event was set within ms milliseconds.
    bool Wait(uint32_t ms);
    bool ResetAndWait(uint32_t ms);

private:
    const ResetMode m_mode;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_signalled = true;
    int m_waiters = 0;
};
