#pragma once
// The byte driver of a serial port: a receive ring and a transmit ring of 32768 bytes in front
// of the port, with an I/O thread (CSerialThread) that moves the bytes. The communications
// thread reads and writes the rings and never blocks in a system call. A driver whose line hung
// up or failed reads as closed: its reads fail once the bytes that came are taken, and its
// writes fail at once.
#include "comm/Driver.h"
#include "comm/SerialThread.h"

#include <memory>
#include <string>

// The driver's patience; the defaults are those of the tuner link, tests shorten them.
struct SerialDriverTimings
{
    uint32_t portIdleWaitMs = 1000; // a port read waits this long for data; a send wakes it
    uint32_t receiveBatchMs = 5; // received bytes reach the ring within this long...
    uint32_t busyBatchMs = 20; // ... or this long while they keep coming
    uint32_t portWriteTimeoutMs = 20000;
    uint32_t openTimeoutMs = 30000; // port time-outs until the I/O thread sets its own
    uint32_t queueRetryMs = 200; // a full transmit ring is tried again this often
    uint32_t queueGiveUpMs = 20000; // ... until this long after the first try
    uint32_t flushWaitMs = 4000;
    uint32_t joinMs = 5000;
};

class CBufferedSerialDriver : public CDriver
{
public:
    // fast: 115200 baud, else 57600.
    CBufferedSerialDriver(std::string devicePath, bool fast, SerialDriverTimings timings = SerialDriverTimings());
    ~CBufferedSerialDriver() override;

    // Opens the port at the driver's speed and starts the I/O thread; -1 (link state idle)
    // when the port cannot be opened or set up. A closed driver is not opened again: its
    // owner makes a new one for every attempt.
    int Open() override;
    // Stops and joins the I/O thread, then empties the rings and closes the port. Safe while
    // another thread waits in ReadByte: that wait ends with failure.
    void Close() override;
    bool IsOpen() const override;
    int Write(const uint8_t* bytes, size_t n) override;
    int WriteByte(uint8_t byte) override;
    int Read(uint8_t* buffer, size_t n, uint32_t timeoutMs) override;
    int ReadByte(uint8_t& byte, uint32_t timeoutMs) override;
    int Flush() override;
    int ClearRx() override;
    void Purge() override;
    // The I/O thread's priority; on the owner's thread.
    void SetPriority(CThread::Priority priority) override;

    const std::string& GetDevicePath() const { return m_devicePath; }
    int GetBaud() const { return m_baud; }
    // Bytes the I/O thread has received that nobody has read yet.
    int GetReceivedCount() const;
    // The system error of the last failed open.
    int GetOpenError() const { return m_openError; }

private:
    // Puts bytes into the transmit ring, waiting while it is full.
    int Queue(const uint8_t* bytes, size_t n);
    bool TransmitPending() const;

    std::string m_devicePath;
    int m_baud;
    SerialDriverTimings m_timings;
    std::shared_ptr<SerialLine> m_line;
    std::shared_ptr<CSerialThread> m_thread;
    int m_openError = 0;
    bool m_closed = false;
};
