#pragma once
// One exchange with the tuner: what to send (nothing, one byte, several bytes or an XML
// request), what to expect back (nothing, one byte, several bytes, an XML reply with an
// optional payload, or the block transfer of a legacy log), how long to wait for each byte,
// how often to retry, and what to post to the main window for each outcome. Execute runs it
// over the link and leaves a result code from 0 to 10.
//
// A command is built on any thread and executed on the communications thread. Abort is the one
// operation another thread may call while it executes; it ends the wait in progress at once.
// An abort of the link (its Close from another thread) stops the command in the same way.
// A stopped command is not retried: its code is that of the step it reached.
// A payload stream that the command owns lives until the command's last attempt is over.
#include "util/UiInterfaces.h"
#include "xml/XmlDom.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CInStream;
class COutStream;
class CSlipComm;

// Result codes of a transaction.
enum ToolResult {
    kToolSuccess = 0,
    kToolNotExecuted = 1,
    kToolLinkClosed = 2,
    kToolBadSetup = 3,
    kToolTransmitFailed = 4,
    kToolTimedOut = 5, // defined; nothing produces it
    kToolReceiveFailed = 6,
    kToolStreamFailed = 7, // the reception failed inside the binary payload
    kToolMalformedReply = 8,
    kToolBadSequence = 9,
    kToolBadStatus = 10,
};
const int kToolResultCount = 11;

// EnterXmlRpcMode's result for a legacy tool, which then takes the binary stream mode.
const int kLegacyToolMode = 85;

// What a notification carries as its text: nothing, or a copy of the reply text.
enum class NotifyText {
    None,
    ReplyText,
};

struct ToolNotification
{
    uint32_t message = 0; // 0: nothing is posted
    uintptr_t wParam = 0;
    NotifyText text = NotifyText::ReplyText;
};

// The legacy block transfer's patience; the defaults are the tuner's, tests shorten them.
struct BlockTransferTimings
{
    uint32_t headerWaitMs = 5000;
    uint32_t byteWaitMs = 20000;
    int headerTries = 16;
    int repeatBudget = 25; // repeats of an already stored block in a row
};

// The patience of the remote-control request.
struct ModeEntryTimings
{
    uint32_t byteTimeoutMs = 6000;
    uint32_t failurePauseMs = 1000;
};

class CToolCommand
{
public:
    enum TransmitKind {
        TransmitNothing = 0,
        TransmitByte = 1,
        TransmitBytes = 2,
        TransmitXml = 3,
        TransmitXmlStream = 4
    };
    enum ReceiveKind {
        ReceiveNothing = 0,
        ReceiveByte = 1,
        ReceiveBytes = 2,
        ReceiveXml = 3,
        ReceiveXmlStream = 4,
        ReceiveBlocks = 5
    };

    CToolCommand();
    explicit CToolCommand(uint8_t byte);
    // A copy of n bytes, or n zero bytes when bytes is null.
    CToolCommand(size_t n, const uint8_t* bytes);
    // An XML request whose reply must echo the sequence number.
    explicit CToolCommand(std::string request, int sequence = 0);
    // Deletes the streams it owns.
    ~CToolCommand();

    // Two commands never share a stream: a copy would delete an owned stream twice.
    CToolCommand(const CToolCommand&) = delete;
    CToolCommand& operator=(const CToolCommand&) = delete;

    void Reset();
    void SetXml(const std::string& request);
    void SetCmdByte(size_t index, uint8_t byte);
    void ExpectByte();
    void ExpectBytes(size_t n);
    void ExpectXml();
    void SetReceiveType(int kind) { m_receiveKind = kind; }
    // The command deletes a stream it owns (CInStream::IsOwned) after its last attempt.
    void SetInStream(CInStream* stream);
    void SetOutStream(COutStream* stream);
    void SetRetries(int retries) { m_retries = retries; }
    void SetByteTimeoutMs(uint32_t ms) { m_byteTimeoutMs = ms; }
    void SetRetryPauseMs(uint32_t ms) { m_retryPauseMs = ms; }
    void SetBlockTransferTimings(const BlockTransferTimings& timings) { m_blockTimings = timings; }
    void SetSuccessNotification(uint32_t message, uintptr_t wParam, NotifyText text);
    // Entries 1 to 10.
    void SetFailureNotification(uint32_t message, uintptr_t wParam, NotifyText text);
    void SetNotification(int code, uint32_t message, uintptr_t wParam, NotifyText text);
    // Any thread: the transaction stops at once and is not retried.
    void Abort() { m_abort = true; }
    bool IsAborted() const { return m_abort; }

    int Execute(CSlipComm& link);
    int Transmit(CSlipComm& link);
    int Receive(CSlipComm& link);

    bool Succeeded() const { return m_receiveKind != ReceiveNothing && m_code == kToolSuccess; }
    int GetResultCode() const { return m_code; }
    std::string GetResultText() const;
    uint8_t GetByte() const;
    uint8_t GetByte(size_t index) const;
    const std::vector<uint8_t>& GetData() const;
    const std::string& GetXml() const;
    // The XML request as it is sent; empty for other kinds.
    const std::string& GetRequestXml() const { return m_request; }
    const CXmlDom& GetXmlDom() const;
    std::string GetReplyHex() const;
    CInStream* GetInStream() const { return m_inStream; }
    int GetRetries() const { return m_retries; }
    // The program never marks a result as one to ignore.
    bool IsResultIgnored() const { return false; }

    // Posts the entry of the result code; false when nothing was posted. Without a poster
    // (no main window) nothing is posted.
    bool PostNotification(IMainWindowPoster* poster) const;

    // The remote-control request (0x5E): 0 for an XML tool, 85 for a legacy tool, -1 when no
    // tool answered with a known byte.
    static int EnterXmlRpcMode(CSlipComm& link, const ModeEntryTimings& timings = ModeEntryTimings());
    // Ends remote control: 0 when the tool confirmed, -1 when it did not, else the failing code.
    static int ExitXmlRpcMode(CSlipComm& link, int retries);
    // The legacy tool's binary stream handshake: 11 00 00 answered by EE, 44 00 00 by BB.
    static int EnterBinaryStreamMode(CSlipComm& link, uint32_t byteTimeoutMs = 3000);

private:
    int SendByteKind(CSlipComm& link);
    int SendBytesKind(CSlipComm& link);
    int ReceiveBytesKind(CSlipComm& link);
    int ReceiveXmlReply(CSlipComm& link);
    void CheckXmlReply();
    int ReceiveBlockTransfer(CSlipComm& link);
    void CommitBlockTransfer();
    void ReleaseOwnedStreams();
    bool IsRetryDue() const;
    // The command or the link was asked to stop.
    bool IsStopped(const CSlipComm& link) const;
    // Sleeps up to ms, ending early when the link or the command is aborted.
    void PauseUnlessAborted(CSlipComm& link, uint32_t ms) const;

    int m_code = kToolNotExecuted;
    int m_transmitKind = TransmitNothing;
    int m_receiveKind = ReceiveNothing;
    std::vector<uint8_t> m_transmitBytes;
    std::vector<uint8_t> m_receiveBytes;
    std::string m_request;
    std::string m_reply;
    CXmlDom m_replyDom;
    std::string m_parseError;
    CInStream* m_inStream = nullptr;
    COutStream* m_outStream = nullptr;
    std::array<ToolNotification, kToolResultCount> m_notifications{};
    int m_sequence = 0;
    std::atomic<int> m_retries{0};
    uint32_t m_byteTimeoutMs = 6000;
    uint32_t m_retryPauseMs = 50;
    BlockTransferTimings m_blockTimings;
    std::atomic<bool> m_abort{false};
};

// Sends bytes and expects one reply byte within the time-out: 0 when it is the expected one,
// -1 when it differs, the result code when the transaction failed.
int SendBytesExpect(CSlipComm& link, const uint8_t* bytes, size_t n, uint8_t expected, uint32_t byteTimeoutMs = 3000);
int SendByteExpect(CSlipComm& link, uint8_t byte, uint8_t expected, uint32_t byteTimeoutMs = 3000);

// A legacy block's check: without CRC mode the 8-bit sum of the data equals the byte after it;
// in CRC mode the CRC-16/XMODEM of the data equals the two bytes after it, high byte first.
bool BlockChecksumOk(bool crcMode, const uint8_t* data, size_t n);
