/*
 * Carries whole messages to the tuner over the current byte driver through one RSLIP context. Open
 * initializes the context with static hooks whose user pointer is this object. TransmitXml and
 * ReceiveXml run rslip_tx and rslip_rx, which call back into ProduceData and ConsumeData for
 * message bytes, and into the hooks for driver bytes, flushes, purges and abort checks. Transfers,
 * byte calls, open, close and flush hold m_useLock; m_driverLock only guards the driver pointer
 * for other threads. Received text and payload are checked against LinkLimits, and a refusal ends
 * the reception through the abort check.
 */
#include "comm/SlipComm.h"

#include "util/EventLog.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

namespace {

// Clamps at UINT64_MAX instead of wrapping: 4194305 plus UINT64_MAX gives UINT64_MAX, where plain
// addition would give 4194304.
uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// Puts the message text, its zero byte and the out-stream's bytes into a chunk, in that order.
struct Producer
{
    const std::string& text;
    COutStream* out;
    bool& sentSeparator;

    // offset counts the message bytes produced so far and matters only while text remains.
    // Example: text "ab", an out-stream, room 4, offset 0: two text bytes, the zero at buffer[2],
    // then one stream byte; the next call skips the text and fills from the stream alone. The
    // result is the byte count, 0 once the text is done and the stream gives nothing, or the
    // stream's negative failure.
    int Fill(uint8_t* buffer, size_t room, size_t offset)
    {
        size_t count = 0;
        if (!sentSeparator && offset < text.size()) {
            count = std::min(room, text.size() - offset);
            std::memcpy(buffer, text.data() + offset, count);
        }
        // The zero byte and any payload go out only with an out-stream; without one the message
        // ends with its text.
        if (count < room && !sentSeparator && out) {
            buffer[count++] = 0;
            sentSeparator = true;
        }
        if (count < room && sentSeparator && out) {
            const int produced = out->ProduceData(buffer + count, room - count);
            if (produced < 0)
                return produced;
            count += static_cast<size_t>(produced);
        }
        return static_cast<int>(count);
    }
};

} // namespace

CSlipComm::CSlipComm(const LinkSecret& secret, std::unique_ptr<CDriver> driver, const rslip_settings& settings,
                     const LinkLimits& limits)
    : m_secret(secret)
    , m_settings(settings)
    , m_limits(limits)
{
    SetDriver(std::move(driver));
}

CSlipComm::~CSlipComm()
{
    Close();
    m_secret.fill(0);
}

// m_useLock is held throughout, so no transfer can be using the old driver. The new driver's
// interrupt check asks IsAbortRequested, so its blocking waits end with the link's abort. Only the
// pointer swap takes m_driverLock; the old driver is destroyed when old leaves scope, after that
// lock is released but still under m_useLock.
void CSlipComm::SetDriver(std::unique_ptr<CDriver> driver)
{
    std::lock_guard<std::mutex> use(m_useLock);
    CloseLocked();
    if (driver)
        driver->SetInterruptCheck([this] { return IsAbortRequested(); });
    std::unique_ptr<CDriver> old;
    {
        std::lock_guard<std::mutex> guard(m_driverLock);
        old = std::move(m_driver);
        m_driver = std::move(driver);
    }
}

int CSlipComm::Open()
{
    std::lock_guard<std::mutex> use(m_useLock);
    // Cleared first, so the abort that Close left behind does not end the new session; it is
    // cleared even when the driver then fails to open.
    m_abort = false;
    if (!m_driver || m_driver->Open() != 0)
        return -1;
    if (m_contextReady)
        rslip_free(&m_context);
    if (rslip_init(&m_context, &TransmitHook, &ReceiveHook, this, m_secret) != 0) {
        g_EventLog.Error(VLOG_PLACE, "CSlipComm::Open", "RSLIP Initialization error in rslip_init().");
        return -1;
    }
    m_context.tx_block_hook = &TransmitBlockHook;
    m_context.after_frame_hook = &AfterFrameHook;
    m_context.purge_hook = &PurgeHook;
    m_context.abort_hook = &AbortHook;
    m_context.settings = m_settings;
    m_contextReady = true;
    return 0;
}

void CSlipComm::Close()
{
    // Also when no transfer holds the link now: the owner may be between the steps of a command,
    // past its check that the link is open.
    RequestAbort();
    // Taken only after the abort is raised: a transfer holding the lock ends at its next abort
    // check, and Close waits only for that.
    std::lock_guard<std::mutex> use(m_useLock);
    CloseLocked();
}

// Caller holds m_useLock. Queued bytes leave first while the line is up; m_contextReady makes the
// framing be freed once however often this runs.
void CSlipComm::CloseLocked()
{
    if (!m_driver)
        return;
    if (m_driver->IsOpen())
        m_driver->Flush();
    // Also a driver whose line was lost, which reads as closed but still holds its port.
    m_driver->Close();
    if (m_contextReady) {
        rslip_free(&m_context);
        m_contextReady = false;
    }
    m_driver->SetState(CDriver::LinkIdle);
}

// Only m_driverLock, so another thread gets an answer during a transfer instead of waiting for it
// to end.
bool CSlipComm::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_driverLock);
    return IsDriverOpen();
}

void CSlipComm::Flush()
{
    std::lock_guard<std::mutex> use(m_useLock);
    if (IsDriverOpen()) {
        m_driver->Flush();
        m_driver->ClearRx();
    }
}

int CSlipComm::GetDriverState() const
{
    std::lock_guard<std::mutex> guard(m_driverLock);
    return m_driver ? m_driver->GetState() : CDriver::LinkNew;
}

void CSlipComm::SetDriverState(int state)
{
    std::lock_guard<std::mutex> guard(m_driverLock);
    if (m_driver)
        m_driver->SetState(state);
}

void CSlipComm::SetTimeLimit(uint32_t ms)
{
    // Nanoseconds since the steady clock's epoch, for IsAbortRequested to compare against: with ms
    // 500 the checks report an abort from 500 ms on, and with ms 0 the very next check does.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    m_deadlineNs = std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count();
}

bool CSlipComm::IsAbortRequested() const
{
    // A refused reception counts as an abort, so the framing also learns of a limit breach through
    // AbortHook.
    if (m_abort || m_refused)
        return true;
    if ((m_cancelFlag && m_cancelFlag->load()) || (m_stopFlag && m_stopFlag->load()))
        return true;
    const int64_t deadline = m_deadlineNs;
    return deadline != 0 &&
           std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                   .count() >= deadline;
}

int CSlipComm::WriteByte(uint8_t byte)
{
    // Byte calls take m_useLock like transfers, so a handshake byte never lands inside a frame; a
    // closed driver gives -1 without a call.
    std::lock_guard<std::mutex> use(m_useLock);
    return IsDriverOpen() ? m_driver->WriteByte(byte) : -1;
}

int CSlipComm::ReadByte(uint8_t& byte, uint32_t timeoutMs)
{
    std::lock_guard<std::mutex> use(m_useLock);
    return IsDriverOpen() ? m_driver->ReadByte(byte, timeoutMs) : -1;
}

void CSlipComm::ClearRx()
{
    std::lock_guard<std::mutex> use(m_useLock);
    if (m_driver)
        m_driver->ClearRx();
}

// m_text holds the text only while rslip_tx runs and is empty afterwards. The out-stream is opened
// and closed here on each call; m_sentCount takes its byte total and stays 0 without one.
int CSlipComm::TransmitXml(const std::string& text, COutStream* out)
{
    std::lock_guard<std::mutex> use(m_useLock);
    if (!IsReady())
        return ClosedLinkResult();
    m_text = text;
    // A halt raised during an earlier transfer must not end this one.
    m_context.halt = false;
    m_sentSeparator = false;
    m_sentCount = 0;
    if (out && !out->Open()) {
        g_EventLog.Error(VLOG_PLACE, "CSlipComm::TransmitXml", "Output stream open failed.");
        return -1;
    }
    m_out = out;

    rslip_stream stream;
    stream.producer = &ProduceData;
    stream.user = this;
    int result = -1;
    // An exception escaping rslip_tx becomes -1, and the out-stream is still closed below.
    try {
        result = rslip_tx(&stream, &m_context);
    } catch (...) {
        g_EventLog.Error(VLOG_PLACE, "CSlipComm::TransmitXml", "rslip_tx exception.");
        result = -1;
    }
    m_text.clear();
    if (out) {
        m_sentCount = out->GetByteTotal();
        out->Close();
        m_out = nullptr;
    }
    return result;
}

int CSlipComm::ProduceData(rslip_stream* stream, uint8_t* buffer, size_t room, size_t offset)
{
    CSlipComm& link = Of(stream);
    Producer producer{link.m_text, link.m_out, link.m_sentSeparator};
    return producer.Fill(buffer, room, offset);
}

uint64_t CSlipComm::PayloadLimit() const
{
    return m_in ? m_in->GetByteLimit() : m_limits.maxDroppedPayload;
}

// The framing's own bound on the whole message, behind the text and payload checks.
size_t CSlipComm::ReceptionLimit(const CInStream* in) const
{
    const uint64_t payload = in ? in->GetByteLimit() : m_limits.maxDroppedPayload;
    const uint64_t limit = in && in->IsRaw() ? payload : SaturatingAdd(m_limits.maxTextBytes + 1, payload);
    return static_cast<size_t>(std::min<uint64_t>(limit, SIZE_MAX));
}

// Per-reception state is reset before the readiness check, so the getters describe this call even
// when it fails. text receives whatever text arrived, also on failure; EndReception commits the
// in-stream only on success and always closes it.
int CSlipComm::ReceiveXml(std::string& text, CInStream* in)
{
    std::lock_guard<std::mutex> use(m_useLock);
    m_text.clear();
    m_receivedSeparator = false;
    m_refused = false;
    m_payloadBytes = 0;
    m_receivedCount = 0;
    if (!IsReady()) {
        text.clear();
        LogReceiveFailure();
        return ClosedLinkResult();
    }
    // A stream that cannot be opened (a download file that cannot be created) throws to the
    // caller, as it should: the transaction cannot go on.
    if (in && !in->Open())
        return -1;
    m_in = in;

    rslip_stream stream;
    stream.consumer = &ConsumeData;
    stream.user = this;
    // The framing's bound for this reception only; it is restored right after, so the settings'
    // own value applies outside ReceiveXml.
    m_context.settings.max_message_bytes = ReceptionLimit(in);
    int result = -1;
    try {
        result = rslip_rx(&stream, &m_context);
    } catch (...) {
        g_EventLog.Error(VLOG_PLACE, "CSlipComm::ReceiveXml", "rslip_rx exception.");
        result = -1;
    }
    m_context.settings.max_message_bytes = m_settings.max_message_bytes;
    m_in = nullptr;
    text = m_text;
    if (in) {
        m_receivedCount = in->GetByteTotal();
        result = EndReception(*in, result);
    }
    if (m_refused) {
        g_EventLog.Error(VLOG_PLACE, "CSlipComm::ReceiveXml", m_refusal);
        // Cleared so the refusal no longer counts as an abort for later checks.
        m_refused = false;
    }
    if (result != 0)
        LogReceiveFailure();
    return result;
}

// The stream keeps the payload only when the whole message came; one that cannot keep it
// fails the reception.
int CSlipComm::EndReception(CInStream& in, int result)
{
    if (result == 0) {
        try {
            in.Commit();
        } catch (const std::exception& error) {
            g_EventLog.Error(VLOG_PLACE, "CSlipComm::ReceiveXml",
                             std::string("Input stream commit failed: ") + error.what());
            result = -1;
        }
    }
    // Close runs whether or not the commit worked; its own failure also fails a reception that had
    // succeeded.
    try {
        in.Close();
    } catch (...) {
        g_EventLog.Error(VLOG_PLACE, "CSlipComm::ReceiveXml", "Input stream close failed.");
        result = -1;
    }
    return result;
}

void CSlipComm::LogReceiveFailure() const
{
    g_EventLog.Error(VLOG_PLACE, "CSlipComm::ReceiveXml",
                     FormatLogText("RSLIP Receive Failed [Binary Package Size=%llu]",
                                   static_cast<unsigned long long>(m_receivedCount)));
    if (!m_text.empty())
        g_EventLog.Info(VLOG_PLACE, "CSlipComm::ReceiveXml", "XML Received\n" + m_text);
}

// A raw in-stream takes every byte as payload. Otherwise bytes up to the first zero are text, the
// zero is skipped, and everything after it, in this call and later ones, is payload.
int CSlipComm::ConsumeData(rslip_stream* stream, const uint8_t* data, size_t length, size_t offset)
{
    CSlipComm& link = Of(stream);
    if (link.m_in && link.m_in->IsRaw())
        return link.PassPayload(data, length);
    size_t position = 0;
    if (!link.m_receivedSeparator) {
        if (link.m_text.size() != offset)
            g_EventLog.Assert(VLOG_PLACE, "CSlipComm::ConsumeData");
        const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, length));
        const size_t textBytes = zero ? static_cast<size_t>(zero - data) : length;
        // The room left is computed so it cannot wrap. Example: limit 4194304, 4194300 bytes kept,
        // 10 more text bytes: room 4, so the reception is refused.
        if (textBytes > link.m_limits.maxTextBytes - std::min(link.m_text.size(), link.m_limits.maxTextBytes)) {
            link.Refuse(FormatLogText("Reply text longer than %zu bytes refused.", link.m_limits.maxTextBytes));
            return -1;
        }
        link.m_text.append(reinterpret_cast<const char*>(data), textBytes);
        position = textBytes;
        if (position < length) {
            ++position; // the zero byte
            link.m_receivedSeparator = true;
        }
    }
    return position < length ? link.PassPayload(data + position, length - position) : 0;
}

// Hands payload bytes to the in-stream, or drops them without one. A payload beyond its limit
// is refused, which ends the reception.
int CSlipComm::PassPayload(const uint8_t* data, size_t length)
{
    const uint64_t limit = PayloadLimit();
    // The same wrap-free room check; dropped bytes count too. Example: limit 1000, 990 taken, 20
    // arriving: room 10, refused.
    if (length > limit - std::min(m_payloadBytes, limit)) {
        Refuse(FormatLogText("Reply payload longer than %llu bytes refused.", static_cast<unsigned long long>(limit)));
        return -1;
    }
    m_payloadBytes += length;
    if (m_in)
        return m_in->ConsumeData(data, length) == 0 ? 0 : -1;
    return 0;
}

void CSlipComm::Refuse(std::string reason)
{
    m_refusal = std::move(reason);
    m_refused = true;
}

// A byte that a working line did not carry is trouble; a line that was lost is closed.
void CSlipComm::MarkByteFailure()
{
    // Skipped while an abort is requested, so a transfer ended by Close, a cancel, a time limit or
    // a refusal leaves the link state alone; a driver no longer open means a lost line, recorded
    // as idle.
    if (m_driver && !IsAbortRequested())
        m_driver->SetState(m_driver->IsOpen() ? CDriver::LinkError : CDriver::LinkIdle);
}

int CSlipComm::TransmitHook(rslip_context* context, uint8_t byte)
{
    CSlipComm& link = Of(context);
    // Hooks run inside rslip_tx or rslip_rx while the transfer holds m_useLock, which SetDriver
    // also needs, so m_driver cannot change under them.
    if (link.m_driver->WriteByte(byte) == 0)
        return 0;
    link.MarkByteFailure();
    g_EventLog.Error(VLOG_PLACE, "tx_hook", "Failed transmit in tx_hook()");
    return -1;
}

int CSlipComm::TransmitBlockHook(rslip_context* context, const uint8_t* bytes, size_t count)
{
    CSlipComm& link = Of(context);
    if (link.m_driver->Write(bytes, count) == 0)
        return 0;
    link.MarkByteFailure();
    g_EventLog.Error(VLOG_PLACE, "tx_hook", "Failed transmit in tx_hook()");
    return -1;
}

int CSlipComm::ReceiveHook(rslip_context* context, int timeoutMs)
{
    CSlipComm& link = Of(context);
    uint8_t byte = 0;
    // A negative timeout from the framing becomes 0; the result is the byte, 0 to 255, or -1.
    if (link.m_driver->ReadByte(byte, static_cast<uint32_t>(std::max(timeoutMs, 0))) == 0)
        return byte;
    link.MarkByteFailure();
    return -1;
}

void CSlipComm::AfterFrameHook(rslip_context* context)
{
    Of(context).m_driver->Flush();
}

void CSlipComm::PurgeHook(rslip_context* context)
{
    Of(context).m_driver->ClearRx();
}

bool CSlipComm::AbortHook(rslip_context* context)
{
    return Of(context).IsAbortRequested();
}
