#pragma once
// The I/O thread of a serial byte driver: it moves bytes from the transmit ring to the port
// and from the port to the receive ring, so that the communications thread never waits in a
// system call. Sending goes first: bytes put into the transmit ring wake the port read. A read
// that has received a byte returns within a few milliseconds with what came meanwhile, so
// that bytes arrive in batches; an idle line costs no wake-ups. The thread ends when the line
// is lost (CSerialComm::IsLineLost).
//
// The rings, the port and the transmit-empty event live in a SerialLine shared by the driver
// and the thread, so that a thread that has to be left behind never outlives what it uses.
#include "comm/SerialComm.h"
#include "util/NoMfcEvent.h"
#include "util/RingBuffer.h"
#include "util/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

const int kSerialRingSize = 32768;

struct SerialLine
{
    CRingBuffer received{kSerialRingSize};
    CRingBuffer transmit{kSerialRingSize};
    CSerialComm port;
    // Set by the thread whenever it finds nothing to send and nothing in flight.
    CNoMfcEvent transmitEmpty{CNoMfcEvent::ManualReset};
    std::atomic<bool> writing{false};
    // From the driver's open until the I/O thread has left its loop: closed, or the line lost.
    std::atomic<bool> ioRunning{false};
    // Bytes that arrived while the receive ring was full, and were lost.
    std::atomic<uint64_t> receiveOverruns{0};
    // Wakes a reader waiting for received bytes; the reader looks at the ring under the lock,
    // and the I/O thread takes the lock before it notifies, so no wake-up is lost.
    std::mutex receivedLock;
    std::condition_variable receivedSignal;

    void NotifyReceived()
    {
        {
            std::lock_guard<std::mutex> guard(receivedLock);
        }
        receivedSignal.notify_all();
    }
};

class CSerialThread : public CThread
{
public:
    // idleWaitMs: how long a port read waits for data; batchMs and busyBatchMs: how long it
    // collects after the first byte, and while bytes keep coming (CSerialComm::SetReadBatch);
    // writeTimeoutMs: how long a chunk may take to leave.
    CSerialThread(std::shared_ptr<SerialLine> line, uint32_t idleWaitMs, uint32_t batchMs, uint32_t busyBatchMs,
                  uint32_t writeTimeoutMs);

    // Any thread: the thread leaves its loop at once; a port read or write in progress ends.
    void Stop();

protected:
    void Run() override;

private:
    std::shared_ptr<SerialLine> m_line;
    const uint32_t m_idleWaitMs;
    const uint32_t m_batchMs;
    const uint32_t m_busyBatchMs;
    const uint32_t m_writeTimeoutMs;
    std::atomic<bool> m_stop{false};
};
