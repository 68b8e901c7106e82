#pragma once
// The link to the tuner: it owns the current byte driver and one RSLIP context, and sends and
// receives whole messages over them. A message is an XML text, optionally followed by a zero
// byte and a binary payload that comes from an out-stream or goes to an in-stream; a raw
// in-stream takes the whole message.
//
// Threads: the communications thread (the owner) does everything. Other threads may read and
// set the link state, ask whether the link is open, request an abort and close the link. A
// close always requests the abort first: a transfer in progress ends at its next check and the
// close waits for it, so it never frees what the owner is using; a transfer or command that
// starts after the close finds the link aborted and closed and ends at once.
#include "comm/Driver.h"
#include "comm/InStream.h"
#include "comm/LinkSecret.h"
#include "comm/OutStream.h"
#include "comm/RslipContext.h"
#include "comm/RslipStream.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// What one message may bring; everything from the wire is bounded.
struct LinkLimits
{
    size_t maxTextBytes = 4 * 1024 * 1024; // the XML text of a reply
    uint64_t maxDroppedPayload = kDefaultPayloadLimit; // a payload nobody asked for
};

class CSlipComm
{
public:
    explicit CSlipComm(const LinkSecret& secret, std::unique_ptr<CDriver> driver = nullptr,
                       const rslip_settings& settings = rslip_settings(), const LinkLimits& limits = LinkLimits());
    ~CSlipComm();

    CSlipComm(const CSlipComm&) = delete;
    CSlipComm& operator=(const CSlipComm&) = delete;

    // Closes and deletes the current driver and takes the new one (owner thread).
    void SetDriver(std::unique_ptr<CDriver> driver);
    // Opens the driver and the framing; 0, or -1. Clears an earlier abort request.
    int Open();
    // Ends the transfer in progress, flushes and closes the driver and frees the framing; the
    // link state becomes idle. The abort request holds until Open.
    void Close();
    bool IsOpen() const;
    // Queued bytes leave, then what was received and not read is dropped.
    void Flush();

    // Sends text (and the out-stream's bytes after a zero byte). 0, or the framing's failure;
    // on a closed link -1, or RSLIP_ABORTED when it was closed by Close.
    int TransmitXml(const std::string& text, COutStream* out);
    // Receives a message into text (and the in-stream, which is committed when the whole
    // message came). 0, or a failure, which is logged; on a closed link as TransmitXml.
    int ReceiveXml(std::string& text, CInStream* in);
    const std::string& GetXmlText() const { return m_text; }
    // The last reception got past the XML text into the payload.
    bool IsPayloadStarted() const { return m_receivedSeparator; }
    uint64_t GetSentPayloadCount() const { return m_sentCount; }
    uint64_t GetReceivedPayloadCount() const { return m_receivedCount; }

    // The current driver's link state; 0 without a driver. Any thread.
    int GetDriverState() const;
    void SetDriverState(int state);

    // Single bytes for the tuner's handshakes; -1 when the link is closed or the byte failed.
    int WriteByte(uint8_t byte);
    int ReadByte(uint8_t& byte, uint32_t timeoutMs);
    void ClearRx();

    // Any thread: the transfer or wait in progress ends at once, and so does every later one
    // until ClearAbort or Open.
    void RequestAbort() { m_abort = true; }
    void ClearAbort() { m_abort = false; }
    // Owner thread: while it is set, this flag (a command's abort flag) ends waits as well.
    void SetCancelFlag(const std::atomic<bool>* flag) { m_cancelFlag = flag; }
    // Owner thread: the owner's own stop request (its exit), which another thread may raise and
    // which ends every transfer and wait while it is set, whatever command runs.
    void SetStopFlag(const std::atomic<bool>* flag) { m_stopFlag = flag; }
    // Owner thread: transfers and waits end once ms have passed from now, until
    // ClearTimeLimit; for a step that must not take the framing's whole patience.
    void SetTimeLimit(uint32_t ms);
    void ClearTimeLimit() { m_deadlineNs = 0; }
    // Owner thread: whether the transfer or wait in progress is to end.
    bool IsAbortRequested() const;

    // The framing context, whose halt flag the live-data stream raises.
    rslip_context* GetContext() { return &m_context; }

private:
    static int TransmitHook(rslip_context* context, uint8_t byte);
    static int TransmitBlockHook(rslip_context* context, const uint8_t* bytes, size_t count);
    static int ReceiveHook(rslip_context* context, int timeoutMs);
    static void AfterFrameHook(rslip_context* context);
    static void PurgeHook(rslip_context* context);
    static bool AbortHook(rslip_context* context);
    static int ProduceData(rslip_stream* stream, uint8_t* buffer, size_t room, size_t offset);
    static int ConsumeData(rslip_stream* stream, const uint8_t* data, size_t length, size_t offset);

    static CSlipComm& Of(rslip_context* context) { return *static_cast<CSlipComm*>(context->user); }
    static CSlipComm& Of(rslip_stream* stream) { return *static_cast<CSlipComm*>(stream->user); }

    void CloseLocked();
    bool IsDriverOpen() const { return m_driver && m_driver->IsOpen(); }
    // Under the use lock: the driver and the framing are there to carry a transfer.
    bool IsReady() const { return m_contextReady && IsDriverOpen(); }
    int ClosedLinkResult() const { return IsAbortRequested() ? RSLIP_ABORTED : -1; }
    int EndReception(CInStream& in, int result);
    void MarkByteFailure();
    size_t ReceptionLimit(const CInStream* in) const;
    uint64_t PayloadLimit() const;
    int PassPayload(const uint8_t* data, size_t length);
    void LogReceiveFailure() const;
    void Refuse(std::string reason);

    LinkSecret m_secret;
    rslip_settings m_settings;
    LinkLimits m_limits;
    COutStream* m_out = nullptr;
    CInStream* m_in = nullptr;
    std::unique_ptr<CDriver> m_driver;
    rslip_context m_context;
    bool m_contextReady = false;
    std::string m_text;
    bool m_receivedSeparator = false;
    bool m_sentSeparator = false;
    // A reception refused what came (it was too long): the refusal ends it at the next abort
    // check.
    std::atomic<bool> m_refused{false};
    std::string m_refusal;
    uint64_t m_payloadBytes = 0;
    uint64_t m_sentCount = 0;
    uint64_t m_receivedCount = 0;

    std::atomic<bool> m_abort{false};
    const std::atomic<bool>* m_cancelFlag = nullptr;
    const std::atomic<bool>* m_stopFlag = nullptr;
    // The time limit's end on the steady clock, in nanoseconds; 0 for none.
    std::atomic<int64_t> m_deadlineNs{0};
    // Held while the link is used: by every transfer, byte call, open and close.
    std::mutex m_useLock;
    // Guards the driver pointer for readers on other threads.
    mutable std::mutex m_driverLock;
};
