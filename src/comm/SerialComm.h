#pragma once
// One serial port of the machine through termios: exclusive open, speed and 8N1 framing in raw
// mode, time-outs, count-returning reads, all-or-nothing writes and purges. It knows nothing
// of the tuner's protocol; the serial byte drivers put their I/O thread above it.
//
// The port is set to raw mode with software flow control off in both directions: the link's
// frame delimiter is 0x13 (XOFF) and the legacy handshake begins with 0x11 (XON), so the line
// discipline must pass both through. Hardware flow control stays as the port has it.
//
// A line that hangs up or fails (the device was unplugged, the program at the far end of a
// pseudo-terminal ended) is lost: from then on reads and writes fail at once until the port is
// opened again, so that nobody waits out a time-out for a peer that has gone. A line that is
// merely silent keeps every time-out.
//
// Threads: the serial I/O thread reads and writes; the owner opens, sets up and closes. Cancel
// and Wake may come from any thread, and Close may run while the I/O thread is inside a read
// or a write: it ends that call first and never closes the port under it.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

class CSerialComm
{
public:
    // The purge flags of the port, as the drivers pass them.
    enum PurgeFlags {
        PurgeTxAbort = 1,
        PurgeRxAbort = 2,
        PurgeTxClear = 4,
        PurgeRxClear = 8,
        PurgeAll = PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear,
    };
    enum Access {
        AccessRead = 1,
        AccessWrite = 2,
        AccessReadWrite = AccessRead | AccessWrite,
    };

    CSerialComm();
    ~CSerialComm();

    CSerialComm(const CSerialComm&) = delete;
    CSerialComm& operator=(const CSerialComm&) = delete;

    // Opens the device (a path such as /dev/ttyUSB0) for this program alone and purges what
    // the access allows. False, with the system error kept, when the device is missing, is not
    // a terminal, or another program or object holds it.
    bool Open(const std::string& devicePath, Access access = AccessReadWrite);
    bool Close();
    bool IsOpen() const { return m_fd.load() >= 0; }

    // SetBaud, then SetTimeouts.
    bool Init(int baud, uint32_t timeoutMs);
    // The speed, 8 data bits, no parity, one stop bit, raw mode; both directions are purged.
    // Only the speeds of the link and a few common ones are known.
    bool SetBaud(int baud);
    // Reads wait up to t ms in all; writes may take up to t (or w) ms.
    bool SetTimeouts(uint32_t timeoutMs);
    bool SetTimeouts2(uint32_t readTimeoutMs, uint32_t writeTimeoutMs);

    // Once the first byte of a read has come, the read collects for at most firstMs more (0,
    // the default: until the read time-out), so that bytes arrive in batches instead of waking
    // the reader one by one. While bytes keep coming, a read lets busyMs pass before it looks.
    void SetReadBatch(uint32_t firstMs, uint32_t busyMs)
    {
        m_readBatchMs = firstMs;
        m_busyBatchMs = busyMs;
    }

    // Collects up to n bytes until n arrived or the read time-out (or the batch time after
    // the first byte) has passed, or a Wake or Cancel came, or the line was lost. Returns the
    // count, possibly 0.
    size_t Read(uint8_t* buffer, size_t n);
    // True only when all n bytes were written within the write time-out.
    bool Write(const uint8_t* bytes, size_t n);
    // The line hung up or failed since the port was opened (any thread).
    bool IsLineLost() const { return m_lineLost; }
    // Drops what the system holds for the directions named; a transmit abort also ends a write
    // in progress (its bytes are lost).
    bool Purge(int flags);

    // Any thread: every read and write in progress ends at once and every later one fails,
    // until the port is opened again.
    void Cancel();
    // Any thread: a read that waits for data returns early, so that the I/O thread can send.
    void Wake();

    const std::string& GetName() const { return m_name; }
    int GetLastError() const { return m_lastError; }

private:
    enum class WaitResult { Ready, Woken, TimedOut, Failed };
    using Clock = std::chrono::steady_clock;

    WaitResult WaitFor(int fd, short events, int timeoutMs);
    void DrainWake();
    bool ApplyTimeouts(uint32_t readMs, uint32_t writeMs);
    size_t ReadAvailable(int fd, uint8_t* buffer, size_t n);
    bool ReadBusyLine(int fd, uint8_t* buffer, size_t n, size_t& got);
    size_t WaitForFirstBytes(int fd, uint8_t* buffer, size_t n, Clock::time_point deadline);
    size_t CollectUntil(int fd, uint8_t* buffer, size_t n, Clock::time_point deadline);
    void CloseDevice();
    // Remembers that the line has gone, with the system's error when there is one.
    void LoseLine(int error);
    // The I/O thread steps aside while the owner waits for the device.
    void YieldToOwner() const;
    class OwnerTurn;

    std::string m_name;
    std::atomic<int> m_fd{-1};
    int m_wakeFd = -1;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_abortWrite{false};
    std::atomic<bool> m_lineLost{false};
    std::atomic<uint32_t> m_readTimeoutMs{0};
    std::atomic<uint32_t> m_writeTimeoutMs{0};
    std::atomic<uint32_t> m_readBatchMs{0};
    std::atomic<uint32_t> m_busyBatchMs{0};
    // The last read brought bytes: while they keep coming, a read lets a batch gather before
    // it looks, which costs one wake-up a batch instead of two.
    bool m_lineBusy = false;
    std::atomic<int> m_lastError{0};
    // Held by every call that uses the device, so that Close never closes it under a read or
    // a write.
    std::mutex m_ioLock;
    // Owner calls waiting for m_ioLock: a mutex is not fair, and the I/O thread, which takes it
    // again at once, would keep the owner out for long stretches.
    std::atomic<int> m_ownerWaiting{0};
};
