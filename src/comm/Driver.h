#pragma once
// The byte driver under the tuner link: open, close, single bytes and blocks with time-outs,
// flush and purge, and the link state that the status bar shows. The communications thread
// creates one driver per port it tries and hands it to the link, which owns it.
//
// Time-outs are in milliseconds. A wait also ends, with failure, as soon as the interrupt check
// that the owner installed answers true (an exit or abort request), so that nobody waits out
// a time-out that no longer matters.
#include "util/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

class CDriver
{
public:
    enum LinkState {
        LinkNew = 0,
        LinkIdle = 1, // idle or closed
        LinkError = 2, // a byte could not be sent or received
        LinkGood = 3,
    };

    CDriver() = default;
    virtual ~CDriver() = default;

    CDriver(const CDriver&) = delete;
    CDriver& operator=(const CDriver&) = delete;

    // Results: 0 success, -1 failure.
    virtual int Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int Write(const uint8_t* bytes, size_t n) = 0;
    virtual int WriteByte(uint8_t byte) = 0;
    virtual int Read(uint8_t* buffer, size_t n, uint32_t timeoutMs) = 0;
    virtual int ReadByte(uint8_t& byte, uint32_t timeoutMs) = 0;
    // Queued bytes leave (within the driver's patience) and the queue is emptied.
    virtual int Flush() = 0;
    // Drops what was received and not yet read.
    virtual int ClearRx() = 0;
    virtual void Purge() { m_purged = true; }
    virtual void SetPriority(CThread::Priority) {}

    // Any thread may read and set the link state.
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    bool WasPurged() const { return m_purged; }

    // Installed by the owner before use, on the thread that calls the driver; asked between
    // the steps of every wait.
    void SetInterruptCheck(std::function<bool()> check) { m_interrupt = std::move(check); }

protected:
    bool Interrupted() const { return m_interrupt && m_interrupt(); }

private:
    std::atomic<int> m_state{LinkNew};
    std::atomic<bool> m_purged{false};
    std::function<bool()> m_interrupt;
};
