#include "comm/SerialThread.h"

namespace {

// The most bytes moved by one system call.
const int kChunkSize = 2048;

} // namespace

CSerialThread::CSerialThread(std::shared_ptr<SerialLine> line, uint32_t idleWaitMs, uint32_t batchMs,
                             uint32_t busyBatchMs, uint32_t writeTimeoutMs)
    : m_line(std::move(line))
    , m_idleWaitMs(idleWaitMs)
    , m_batchMs(batchMs)
    , m_busyBatchMs(busyBatchMs)
    , m_writeTimeoutMs(writeTimeoutMs)
{
}

void CSerialThread::Stop()
{
    m_stop = true;
    m_line->port.Cancel();
}

void CSerialThread::Run()
{
    SerialLine& line = *m_line;
    line.port.SetTimeouts2(m_idleWaitMs, m_writeTimeoutMs);
    line.port.SetReadBatch(m_batchMs, m_busyBatchMs);
    // Reception must keep up at 115200 baud; raising the priority needs the system's
    // permission, and without it the thread runs at normal priority.
    SetPriority(PriorityAboveNormal);

    uint8_t chunk[kChunkSize];
    while (!m_stop) {
        line.writing = true;
        const int queued = line.transmit.Read(chunk, kChunkSize);
        bool sent = false;
        if (queued > 0)
            sent = line.port.Write(chunk, static_cast<size_t>(queued)); // a chunk that fails is lost
        line.writing = false;
        if (queued == 0)
            line.transmitEmpty.Set();
        if (sent)
            continue; // sending has priority over receiving

        const size_t arrived = line.port.Read(chunk, kChunkSize);
        if (arrived > 0) {
            const int kept = line.received.PutBytesSignal(chunk, static_cast<int>(arrived));
            line.receiveOverruns += arrived - static_cast<size_t>(kept);
            line.NotifyReceived();
        }
        // A line that hung up or failed carries nothing more: the driver reads as closed, and
        // whoever waits for a byte hears so at once.
        if (line.port.IsLineLost())
            break;
    }
    line.transmit.Clear();
    line.ioRunning = false;
    line.transmitEmpty.Set();
    line.NotifyReceived(); // a reader waiting now waits in vain
}
