/*
 * Runs one request and reply with the tuner over a CSlipComm. A command is set up with what to
 * send (one byte, a byte run, or XML with an optional out-stream) and what to expect (bytes, an
 * XML reply with an optional in-stream, or a block transfer). Execute then calls Transmit and
 * Receive, and repeats them after a pause while retries remain and IsRetryDue accepts the failure.
 * The result lands in m_code, which indexes both kResultTexts and the notification table that
 * PostNotification reads. Streams flagged as owned are deleted when replaced, on Reset, at the end
 * of Execute and on destruction.
 */
#include "comm/ToolCommand.h"

#include "comm/BlockReceiver.h"
#include "comm/InStream.h"
#include "comm/OutStream.h"
#include "comm/SlipComm.h"
#include "util/Crc16.h"
#include "util/EventLog.h"
#include "util/TextHelpers.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

const uint8_t kCancel = 0x18; // ends a block transfer

// The remote-control request and its answers.
const uint8_t kRpcModeRequest = 0x5E;
const uint8_t kXmlToolAnswer = 0x48;
const uint8_t kLegacyToolAnswer = 0xA1;
// EnterXmlRpcMode starts with this many attempts; each answer that is neither mode byte grants one
// more, up to kModeAttemptsLimit.
const int kModeAttempts = 4;
const int kModeAttemptsLimit = 50;

// Carries seq 0, matching the sequence ExitXmlRpcMode gives its command.
const char* const kExitRpcRequest = "<ravl_rpc seq='0000'><ravl_rpc_query query='exit_rpc_loop' /></ravl_rpc>";

const uint32_t kPauseStepMs = 10;

// Indexed by result code, so the order must follow the codes. Entry 0 stays empty because
// GetResultText gives the reply itself on success; the malformed-reply and bad-status texts get
// the parse error or the failing statuses appended.
const char* const kResultTexts[] = {
    "",
    "Initial state indicates transaction was never executed.",
    "Transaction attempted with closed communicator.",
    "Tool command initializers set incorrectly.",
    "Error ocurred during data transmission to the tool.",
    "Reply from tool timed out.",
    "General error ocurred during data reception.",
    "General error ocurred during binary streaming mode.",
    "The data returned from the tool is malformed: ",
    "Bad sequence id returned from tool.",
    "Bad status reply returned from tool:",
};

bool IsXmlReceive(int kind)
{
    return kind == CToolCommand::ReceiveXml || kind == CToolCommand::ReceiveXmlStream;
}

// The first top-level element named ravl_rpc, passing over any other elements before it; null when
// there is none, which CheckXmlReply treats as malformed.
const TiXmlElement* FindRpcRoot(const CXmlDom& document)
{
    for (const TiXmlElement* element = document.FirstChildElement(); element; element = element->NextSiblingElement()) {
        if (element->ValueStr() == "ravl_rpc")
            return element;
    }
    return nullptr;
}

// Ends the command's hold on the link's abort check, whatever way Execute is left.
class CancelScope
{
public:
    // Makes the command's own m_abort the link's cancel flag, so setting it also ends the link's
    // waits; the destructor removes it, so the link never reads the flag of a command that is
    // gone.
    CancelScope(CSlipComm& link, const std::atomic<bool>* flag) : m_link(link) { m_link.SetCancelFlag(flag); }
    ~CancelScope() { m_link.SetCancelFlag(nullptr); }

private:
    CSlipComm& m_link;
};

// Closes the in-stream of a block transfer, whatever way the transfer is left.
class StreamCloser
{
public:
    explicit StreamCloser(CInStream* stream) : m_stream(stream) {}
    ~StreamCloser()
    {
        try {
            m_stream->Close();
        } catch (...) {
            g_EventLog.UnknownException(VLOG_PLACE, "CToolCommand::Receive");
        }
    }

private:
    CInStream* m_stream;
};

} // namespace

CToolCommand::CToolCommand() = default;

CToolCommand::CToolCommand(uint8_t byte) : m_transmitKind(TransmitByte), m_transmitBytes(1, byte) {}

CToolCommand::CToolCommand(size_t n, const uint8_t* bytes)
    : m_transmitKind(TransmitBytes)
    , m_transmitBytes(bytes ? std::vector<uint8_t>(bytes, bytes + n) : std::vector<uint8_t>(n, 0))
{
}

CToolCommand::CToolCommand(std::string request, int sequence)
    : m_transmitKind(TransmitXml)
    , m_receiveKind(ReceiveXml)
    , m_request(std::move(request))
    , m_sequence(sequence)
{
}

CToolCommand::~CToolCommand()
{
    ReleaseOwnedStreams();
}

// A fresh command: nothing to send or receive, not executed, sequence 0, no retries and a 6000 ms
// byte timeout; m_retryPauseMs and m_blockTimings keep their values.
void CToolCommand::Reset()
{
    ReleaseOwnedStreams();
    m_inStream = nullptr;
    m_outStream = nullptr;
    m_request.clear();
    m_reply.clear();
    m_replyDom.Clear();
    m_parseError.clear();
    m_transmitBytes.clear();
    m_receiveBytes.clear();
    m_code = kToolNotExecuted;
    m_transmitKind = TransmitNothing;
    m_receiveKind = ReceiveNothing;
    m_notifications = {};
    m_sequence = 0;
    m_retries = 0;
    m_byteTimeoutMs = 6000;
    m_abort = false;
}

// Because of Reset the sequence is 0 afterwards and any earlier setup, streams included, is gone.
void CToolCommand::SetXml(const std::string& request)
{
    Reset();
    m_request = request;
    m_transmitKind = TransmitXml;
    ExpectXml();
}

void CToolCommand::SetCmdByte(size_t index, uint8_t byte)
{
    if (m_transmitKind != TransmitBytes) {
        g_EventLog.Error(VLOG_PLACE, "CToolCommand::SetCmdByte", "SetCmdByte called for non Multi-Byte command type.");
        return;
    }
    if (index >= m_transmitBytes.size()) {
        g_EventLog.Error(VLOG_PLACE, "CToolCommand::SetCmdByte", "SetCmdByte index out of range.");
        return;
    }
    m_transmitBytes[index] = byte;
}

void CToolCommand::ExpectByte()
{
    m_receiveKind = ReceiveByte;
    m_receiveBytes.assign(1, 0);
}

// The buffer is sized here and filled in place by ReceiveBytesKind; with n 0 the receive succeeds
// at once without reading.
void CToolCommand::ExpectBytes(size_t n)
{
    m_receiveKind = ReceiveBytes;
    m_receiveBytes.assign(n, 0);
}

void CToolCommand::ExpectXml()
{
    m_receiveKind = ReceiveXml;
    m_reply.clear();
}

// The old stream is deleted only when it is owned and differs from the new one, so setting the
// same stream again keeps it alive.
void CToolCommand::SetInStream(CInStream* stream)
{
    if (m_inStream != stream && m_inStream && m_inStream->IsOwned())
        delete m_inStream;
    m_inStream = stream;
}

void CToolCommand::SetOutStream(COutStream* stream)
{
    if (m_outStream != stream && m_outStream && m_outStream->IsOwned())
        delete m_outStream;
    m_outStream = stream;
}

void CToolCommand::ReleaseOwnedStreams()
{
    SetInStream(nullptr);
    SetOutStream(nullptr);
}

void CToolCommand::SetSuccessNotification(uint32_t message, uintptr_t wParam, NotifyText text)
{
    SetNotification(kToolSuccess, message, wParam, text);
}

void CToolCommand::SetFailureNotification(uint32_t message, uintptr_t wParam, NotifyText text)
{
    for (int code = 1; code < kToolResultCount; ++code)
        SetNotification(code, message, wParam, text);
}

void CToolCommand::SetNotification(int code, uint32_t message, uintptr_t wParam, NotifyText text)
{
    if (code >= 0 && code < kToolResultCount)
        m_notifications[static_cast<size_t>(code)] = ToolNotification{message, wParam, text};
}

// Only the listed failures, only for XML receive kinds and only while retries remain; byte,
// byte-run and block commands run once.
bool CToolCommand::IsRetryDue() const
{
    switch (m_code) {
    case kToolTransmitFailed:
    case kToolTimedOut:
    case kToolReceiveFailed:
    case kToolMalformedReply:
    case kToolBadSequence:
    case kToolBadStatus: return IsXmlReceive(m_receiveKind) && m_retries > 0;
    default: return false;
    }
}

bool CToolCommand::IsStopped(const CSlipComm& link) const
{
    return m_abort || link.IsAbortRequested();
}

// Sleeps in kPauseStepMs steps, so a stop ends the pause within about 10 ms and the pause may
// overrun by up to one step; ms 0 returns at once.
void CToolCommand::PauseUnlessAborted(CSlipComm& link, uint32_t ms) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!IsStopped(link) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseStepMs));
}

// Each pass transmits and, unless Transmit gave -1 or a stop came, receives. Example with two
// retries: the first reception fails (kToolReceiveFailed), a retry is due, m_retries drops to 1
// and the pause runs; the second pass succeeds, no retry is due, and the loop ends with m_retries
// 0. With m_abort already set nothing runs and m_code is returned as it was.
int CToolCommand::Execute(CSlipComm& link)
{
    CancelScope cancel(link, &m_abort);
    int failureRetried = kToolSuccess;
    while (!m_abort) {
        int result = 0;
        if (link.IsOpen()) {
            result = Transmit(link);
            if (result == -1)
                g_EventLog.Warning(VLOG_PLACE, "CToolCommand::Execute", "Driver transmit failure");
            else if (IsStopped(link))
                g_EventLog.Warning(VLOG_PLACE, "CToolCommand::Execute", "Command exit signalled.");
            else
                result = Receive(link);
        } else {
            g_EventLog.Error(VLOG_PLACE, "CToolCommand::Execute", "Transmit attempted with closed communicator.");
            m_code = kToolLinkClosed;
        }
        if (result != 0 && m_code == kToolSuccess) {
            g_EventLog.Warning(VLOG_PLACE, "CToolCommand::Execute",
                               "Driver failure not accompanied by command failure: " + GetResultText());
        }
        // A line that went away tells of itself by the failure it caused, not by the closed link
        // that a retry finds; and once it is gone there is nothing to retry on.
        if (m_code == kToolLinkClosed && failureRetried != kToolSuccess)
            m_code = failureRetried;
        // The loop ends when no retry is due, a stop came or the link closed; m_retries is zeroed
        // so the count does not carry into a later Execute.
        if (!IsRetryDue() || IsStopped(link) || !link.IsOpen()) {
            m_retries = 0;
            break;
        }
        // Remembered so a later pass that finds the link closed reports this failure instead.
        // Example: a reception fails with kToolReceiveFailed, the line is lost during the pause,
        // the next pass sets kToolLinkClosed, which becomes kToolReceiveFailed again, and the
        // closed link ends the loop.
        failureRetried = m_code;
        --m_retries;
        g_EventLog.Error(VLOG_PLACE, "CToolCommand::Execute", "Transaction Retry: " + GetResultText());
        PauseUnlessAborted(link, m_retryPauseMs);
    }
    // The streams served every attempt; now they are done with.
    ReleaseOwnedStreams();
    return m_code;
}

// m_code restarts at kToolNotExecuted on every pass. The link is flushed first, so bytes left from
// an earlier exchange are dropped before this request goes out; sending nothing still flushes and
// returns 0.
int CToolCommand::Transmit(CSlipComm& link)
{
    m_code = kToolNotExecuted;
    if (!link.IsOpen()) {
        g_EventLog.Error(VLOG_PLACE, "CToolCommand::Transmit", "Transmit attempted with closed communicator.");
        m_code = kToolLinkClosed;
        return -1;
    }
    link.Flush();
    switch (m_transmitKind) {
    case TransmitNothing: return 0;
    case TransmitByte: return SendByteKind(link);
    case TransmitBytes: return SendBytesKind(link);
    case TransmitXml:
    case TransmitXmlStream: {
        const int result = link.TransmitXml(m_request, m_outStream);
        if (result != 0)
            m_code = kToolTransmitFailed;
        return result;
    }
    default:
        g_EventLog.Error(VLOG_PLACE, "CToolCommand::Transmit", "Transmit type not implemented yet.");
        m_code = kToolBadSetup;
        return -1;
    }
}

int CToolCommand::SendByteKind(CSlipComm& link)
{
    if (m_transmitBytes.empty() || link.WriteByte(m_transmitBytes[0]) != 0) {
        m_code = kToolTransmitFailed;
        return -1;
    }
    return 0;
}

// A stop ends the run early with 0 and the code still kToolNotExecuted; Execute then sees the stop
// and does not receive.
int CToolCommand::SendBytesKind(CSlipComm& link)
{
    for (const uint8_t byte : m_transmitBytes) {
        if (IsStopped(link))
            break;
        if (link.WriteByte(byte) != 0) {
            g_EventLog.Error(VLOG_PLACE, "CToolCommand::Transmit", "Mutiple byte transmit failed");
            m_code = kToolTransmitFailed;
            return -1;
        }
    }
    return 0;
}

int CToolCommand::Receive(CSlipComm& link)
{
    // The default outcome: any return below that sets no other code, such as a byte timeout or a
    // stream that cannot be opened, reads as a receive failure.
    m_code = kToolReceiveFailed;
    if (!link.IsOpen()) {
        // The request has gone out: a line lost since then is a reply that never came. Only a
        // link that was closed on purpose, which also stops the command, tells of itself.
        if (!IsStopped(link)) {
            g_EventLog.Error(VLOG_PLACE, "CToolCommand::Receive", "The line was lost before the reply.");
            return -1;
        }
        g_EventLog.Error(VLOG_PLACE, "CToolCommand::Receive", "Receive attempted with closed communicator.");
        m_code = kToolLinkClosed;
        return -1;
    }
    switch (m_receiveKind) {
    case ReceiveNothing: m_code = kToolSuccess; return 0;
    case ReceiveByte:
    case ReceiveBytes: return ReceiveBytesKind(link);
    case ReceiveXml:
    case ReceiveXmlStream: return ReceiveXmlReply(link);
    case ReceiveBlocks: return ReceiveBlockTransfer(link);
    default: g_EventLog.Error(VLOG_PLACE, "CToolCommand::Receive", "Receive type not implemented yet."); return -1;
    }
}

// Each byte waits up to m_byteTimeoutMs on its own, so ExpectBytes(3) with the default 6000 ms may
// take up to 18 s; bytes already read stay in the buffer after a failure.
int CToolCommand::ReceiveBytesKind(CSlipComm& link)
{
    for (uint8_t& byte : m_receiveBytes) {
        if (IsStopped(link))
            return -1;
        if (link.ReadByte(byte, m_byteTimeoutMs) != 0) {
            if (m_receiveKind == ReceiveBytes)
                g_EventLog.Error(VLOG_PLACE, "CToolCommand::Receive", "Mutiple byte receive failed");
            return -1;
        }
    }
    m_code = kToolSuccess;
    return 0;
}

int CToolCommand::ReceiveXmlReply(CSlipComm& link)
{
    const int result = link.ReceiveXml(m_reply, m_inStream);
    if (result != 0) {
        // A failure after the zero byte is put down to the payload stream, one before it to the
        // reception.
        m_code = link.IsPayloadStarted() ? kToolStreamFailed : kToolReceiveFailed;
        return result;
    }
    if (m_inStream && m_inStream->IsRaw()) {
        m_code = kToolSuccess; // the whole reply was the payload: there is no XML
        return 0;
    }
    CheckXmlReply();
    return 0;
}

// The reply must parse, have a ravl_rpc root whose seq matches m_sequence, and have each
// ravl_rpc_response report status Success; a root with no responses counts as success. std::atoi
// reads "0012" as 12 and text that is no number as 0.
void CToolCommand::CheckXmlReply()
{
    m_replyDom.Clear();
    m_parseError.clear();
    if (!m_replyDom.SetXml(m_reply)) {
        m_parseError = m_replyDom.ErrorDesc();
        m_code = kToolMalformedReply;
        return;
    }
    const TiXmlElement* root = FindRpcRoot(m_replyDom);
    if (!root) {
        m_code = kToolMalformedReply;
        return;
    }
    const char* sequence = root->Attribute("seq");
    if (!sequence)
        return; // stays a reception failure
    if (std::atoi(sequence) != m_sequence) {
        m_code = kToolBadSequence;
        return;
    }
    m_code = kToolSuccess;
    for (const TiXmlElement* response = root->FirstChildElement("ravl_rpc_response"); response;
         response = response->NextSiblingElement("ravl_rpc_response")) {
        const char* status = response->Attribute("status");
        if (!status || std::string(status) != "Success")
            m_code = kToolBadStatus;
    }
}

// Without an in-stream, or when it cannot be opened, Receive's kToolReceiveFailed stands. The
// StreamCloser outlives the commit, so the stream is closed after CommitBlockTransfer;
// CBlockReceiver is handed m_abort together with the link.
int CToolCommand::ReceiveBlockTransfer(CSlipComm& link)
{
    if (!m_inStream || !m_inStream->Open())
        return -1;
    StreamCloser closer(m_inStream);
    try {
        m_code = CBlockReceiver(link, *m_inStream, m_blockTimings, m_abort).Run();
    } catch (const std::exception& error) {
        // The payload could not be stored (a file error): the transfer is cancelled.
        g_EventLog.Error(VLOG_PLACE, "CToolCommand::Receive", std::string("Block transfer failed: ") + error.what());
        for (int n = 0; n < 3; ++n)
            link.WriteByte(kCancel);
        m_code = kToolReceiveFailed;
    }
    if (m_code == kToolSuccess)
        CommitBlockTransfer();
    return m_code == kToolSuccess ? 0 : -1;
}

// The upload is complete and acknowledged: the stream keeps it, or the command fails.
void CToolCommand::CommitBlockTransfer()
{
    try {
        m_inStream->Commit();
    } catch (const std::exception& error) {
        g_EventLog.Error(VLOG_PLACE, "CToolCommand::Receive",
                         std::string("Block transfer could not be stored: ") + error.what());
        m_code = kToolReceiveFailed;
    }
}

// On success the text is the reply itself. For a bad status each response not reporting Success
// adds its status after a space: statuses Success and Busy end the text with "tool: Busy".
std::string CToolCommand::GetResultText() const
{
    switch (m_code) {
    case kToolSuccess: return m_reply;
    case kToolMalformedReply: return kResultTexts[kToolMalformedReply] + m_parseError;
    case kToolBadStatus: {
        std::string text = kResultTexts[kToolBadStatus];
        const TiXmlElement* root = FindRpcRoot(m_replyDom);
        for (const TiXmlElement* element = root ? root->FirstChildElement("ravl_rpc_response") : nullptr; element;
             element = element->NextSiblingElement()) {
            const char* status = element->Attribute("status");
            if (!status || std::string(status) != "Success")
                text += std::string(" ") + (status ? status : "");
        }
        return text;
    }
    default:
        if (m_code > 0 && m_code < kToolResultCount)
            return kResultTexts[m_code];
        return "Unknown bad status code.";
    }
}

uint8_t CToolCommand::GetByte() const
{
    if (m_receiveBytes.empty() || m_receiveKind != ReceiveByte || m_receiveBytes.size() != 1) {
        g_EventLog.Assert(VLOG_PLACE, "CToolCommand::GetByte");
        return m_receiveBytes.empty() ? 0 : m_receiveBytes[0];
    }
    return m_receiveBytes[0];
}

uint8_t CToolCommand::GetByte(size_t index) const
{
    if (m_receiveKind != ReceiveBytes || index >= m_receiveBytes.size()) {
        g_EventLog.Assert(VLOG_PLACE, "CToolCommand::GetByte");
        return 0;
    }
    return m_receiveBytes[index];
}

const std::vector<uint8_t>& CToolCommand::GetData() const
{
    if (m_receiveKind != ReceiveBytes)
        g_EventLog.Assert(VLOG_PLACE, "CToolCommand::GetData");
    return m_receiveBytes;
}

const std::string& CToolCommand::GetXml() const
{
    if (!IsXmlReceive(m_receiveKind) || m_reply.empty())
        g_EventLog.Assert(VLOG_PLACE, "CToolCommand::GetXml");
    return m_reply;
}

const CXmlDom& CToolCommand::GetXmlDom() const
{
    if (!IsXmlReceive(m_receiveKind) || m_request.empty())
        g_EventLog.Assert(VLOG_PLACE, "CToolCommand::GetXmlDom");
    return m_replyDom;
}

std::string CToolCommand::GetReplyHex() const
{
    return HexDump(m_receiveBytes.data(), m_receiveBytes.size());
}

// Nothing is posted when the code has no entry (message 0) or there is no poster. With ReplyText
// the poster gets its own copy of the reply; otherwise the text is null.
bool CToolCommand::PostNotification(IMainWindowPoster* poster) const
{
    if (m_code < 0 || m_code >= kToolResultCount || !poster)
        return false;
    const ToolNotification& entry = m_notifications[static_cast<size_t>(m_code)];
    if (entry.message == 0)
        return false;
    std::unique_ptr<std::string> text;
    if (entry.text == NotifyText::ReplyText)
        text = std::make_unique<std::string>(m_reply);
    return poster->Post(entry.message, entry.wParam, std::move(text));
}

// Each attempt is a full command: one request byte out, one answer byte back within
// timings.byteTimeoutMs. The XML answer gives 0 and the legacy answer kLegacyToolMode; any other
// byte grants one more attempt, so a tuner that keeps answering wrongly is tried up to 50 times,
// while a failed exchange costs an attempt and a pause of timings.failurePauseMs.
int CToolCommand::EnterXmlRpcMode(CSlipComm& link, const ModeEntryTimings& timings)
{
    int attempts = kModeAttempts;
    for (int attempt = 0; attempt < attempts && !link.IsAbortRequested(); ++attempt) {
        CToolCommand request(kRpcModeRequest);
        request.ExpectByte();
        request.SetByteTimeoutMs(timings.byteTimeoutMs);
        request.Execute(link);
        if (request.Succeeded()) {
            const uint8_t answer = request.GetByte();
            if (answer == kXmlToolAnswer)
                return 0;
            if (answer == kLegacyToolAnswer)
                return kLegacyToolMode;
            attempts = std::min(attempts + 1, kModeAttemptsLimit);
        } else {
            request.PauseUnlessAborted(link, timings.failurePauseMs);
        }
    }
    g_EventLog.Error(VLOG_PLACE, "CToolCommand::EnterXmlRpcMode", "0x48 not found in response to BeginStreamMode");
    return -1;
}

// The command's failure code, 0 when the reply contains Success anywhere, or -1 otherwise.
int CToolCommand::ExitXmlRpcMode(CSlipComm& link, int retries)
{
    CToolCommand request(kExitRpcRequest, 0);
    request.SetRetries(retries);
    const int code = request.Execute(link);
    if (code != kToolSuccess)
        return code;
    return request.m_reply.find("Success") != std::string::npos ? 0 : -1;
}

// The second byte run is sent only after the first got its expected answer; a first failure gives
// -1, a second one its own result.
int CToolCommand::EnterBinaryStreamMode(CSlipComm& link, uint32_t byteTimeoutMs)
{
    const uint8_t first[] = {0x11, 0x00, 0x00};
    const uint8_t second[] = {0x44, 0x00, 0x00};
    if (SendBytesExpect(link, first, sizeof first, 0xEE, byteTimeoutMs) != 0)
        return -1;
    return SendBytesExpect(link, second, sizeof second, 0xBB, byteTimeoutMs);
}

// 0 when the single answer byte equals expected, -1 for another byte, or the command's failure
// code.
int SendBytesExpect(CSlipComm& link, const uint8_t* bytes, size_t n, uint8_t expected, uint32_t byteTimeoutMs)
{
    CToolCommand request(n, bytes);
    request.ExpectByte();
    request.SetByteTimeoutMs(byteTimeoutMs);
    const int code = request.Execute(link);
    if (code != kToolSuccess)
        return code;
    return request.GetByte() == expected ? 0 : -1;
}

int SendByteExpect(CSlipComm& link, uint8_t byte, uint8_t expected, uint32_t byteTimeoutMs)
{
    return SendBytesExpect(link, &byte, 1, expected, byteTimeoutMs);
}

// data holds n bytes followed by the check: two CRC bytes, high byte first, or one byte with the
// sum of the n bytes modulo 256; bytes 0x80 and 0x90 sum to 0x10.
bool BlockChecksumOk(bool crcMode, const uint8_t* data, size_t n)
{
    if (crcMode) {
        const uint16_t crc = crc16_xmodem(data, n);
        return data[n] == (crc >> 8) && data[n + 1] == (crc & 0xFF);
    }
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum = static_cast<uint8_t>(sum + data[i]);
    return data[n] == sum;
}
