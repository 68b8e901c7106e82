#include "comm/BufferedSerialDriver.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Waits are cut into steps of this length, between which the interrupt check is asked.
const uint32_t kWaitStepMs = 10;
// A read waits for the I/O thread's signal, and asks the interrupt check this often.
const uint32_t kInterruptCheckMs = 20;

uint32_t MsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

} // namespace

CBufferedSerialDriver::CBufferedSerialDriver(std::string devicePath, bool fast, SerialDriverTimings timings)
    : m_devicePath(std::move(devicePath))
    , m_baud(fast ? 115200 : 57600)
    , m_timings(timings)
    , m_line(std::make_shared<SerialLine>())
{
}

CBufferedSerialDriver::~CBufferedSerialDriver()
{
    Close();
}

int CBufferedSerialDriver::Open()
{
    if (IsOpen())
        return 0;
    if (m_closed) {
        SetState(LinkIdle);
        return -1;
    }
    CSerialComm& port = m_line->port;
    if (!port.Open(m_devicePath) || !port.Init(m_baud, m_timings.openTimeoutMs)) {
        m_openError = port.GetLastError();
        port.Close();
        SetState(LinkIdle);
        return -1;
    }
    port.Purge(CSerialComm::PurgeAll);
    m_thread = std::make_shared<CSerialThread>(m_line, m_timings.portIdleWaitMs, m_timings.receiveBatchMs,
                                               m_timings.busyBatchMs, m_timings.portWriteTimeoutMs);
    m_line->ioRunning = true;
    if (!m_thread->Start()) {
        m_line->ioRunning = false;
        m_thread.reset();
        port.Close();
        SetState(LinkIdle);
        return -1;
    }
    return 0;
}

void CBufferedSerialDriver::Close()
{
    m_closed = true;
    if (m_thread) {
        m_thread->Stop();
        // A thread that does not end in time is let go: it keeps its share of the line and
        // ends on its own, since its port calls now fail at once.
        m_thread->Join(m_timings.joinMs);
        m_thread->Terminate();
        m_thread.reset();
    }
    Purge();
    m_line->port.Close();
    SetState(LinkIdle);
}

bool CBufferedSerialDriver::IsOpen() const
{
    return m_line->ioRunning;
}

int CBufferedSerialDriver::Queue(const uint8_t* bytes, size_t n)
{
    CRingBuffer& ring = m_line->transmit;
    const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(m_timings.queueGiveUpMs);
    size_t queued = 0;
    for (;;) {
        // Without the I/O thread (closed, or the line lost) nothing would ever leave.
        if (!m_line->ioRunning)
            return -1;
        queued += static_cast<size_t>(
            ring.PutBytesSignal(bytes + queued, static_cast<int>(std::min<size_t>(n - queued, kSerialRingSize))));
        m_line->port.Wake();
        if (queued == n)
            return 0;
        const uint32_t left = MsUntil(giveUp);
        if (left == 0 || Interrupted())
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, m_timings.queueRetryMs)));
    }
}

int CBufferedSerialDriver::Write(const uint8_t* bytes, size_t n)
{
    return n == 0 ? 0 : Queue(bytes, n);
}

int CBufferedSerialDriver::WriteByte(uint8_t byte)
{
    return Queue(&byte, 1);
}

int CBufferedSerialDriver::Read(uint8_t* buffer, size_t n, uint32_t timeoutMs)
{
    for (size_t i = 0; i < n; ++i) {
        if (ReadByte(buffer[i], timeoutMs) != 0)
            return -1;
    }
    return 0;
}

int CBufferedSerialDriver::ReadByte(uint8_t& byte, uint32_t timeoutMs)
{
    SerialLine& line = *m_line;
    if (line.received.GetByte(byte))
        return 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(line.receivedLock);
    for (;;) {
        if (line.received.GetByte(byte))
            return 0;
        const uint32_t left = MsUntil(deadline);
        if (left == 0 || Interrupted() || !line.ioRunning)
            return -1;
        line.receivedSignal.wait_for(lock, std::chrono::milliseconds(std::min(left, kInterruptCheckMs)));
    }
}

bool CBufferedSerialDriver::TransmitPending() const
{
    return !m_line->transmit.IsEmptyNoLock() || m_line->writing;
}

int CBufferedSerialDriver::Flush()
{
    SerialLine& line = *m_line;
    if (TransmitPending()) {
        line.transmitEmpty.Reset();
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_timings.flushWaitMs);
        while (TransmitPending() && line.ioRunning && !Interrupted()) {
            const uint32_t left = MsUntil(deadline);
            if (left == 0)
                break;
            line.transmitEmpty.Wait(std::min(left, kWaitStepMs));
        }
    }
    line.transmit.Clear(); // what did not leave in time is dropped
    return 0;
}

int CBufferedSerialDriver::GetReceivedCount() const
{
    return m_line->received.UsedCount();
}

int CBufferedSerialDriver::ClearRx()
{
    m_line->received.Clear();
    return 0;
}

void CBufferedSerialDriver::Purge()
{
    CDriver::Purge();
    m_line->received.Clear();
    m_line->transmit.Clear();
    m_line->port.Purge(CSerialComm::PurgeAll);
}

void CBufferedSerialDriver::SetPriority(CThread::Priority priority)
{
    if (m_thread)
        m_thread->SetPriority(priority);
}
