#pragma once
// An emulated tuner on a pseudo-terminal, for the integration tests and for trying the program
// without hardware. It answers the baud check and the remote-control request, speaks the
// framed link in the XML remote-procedure mode (requests, replies, the live-data stream and
// downloads) or, as a legacy tuner, enters the binary stream mode and uploads its log by block
// transfer. Faults can be ordered to prove the program's error handling; its time-outs are
// settings so that failures take milliseconds.
#include "EngineModel.h"
#include "LiveStream.h"
#include "ToolLine.h"
#include "ToolReplies.h"
#include "comm/LinkSecret.h"
#include "comm/RslipContext.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct ToolSimFaults
{
    int silentBaudChecks = 0; // baud checks taken but never answered
    int wrongBaudAnswers = 0; // baud checks answered with 0x41
    int junkModeAnswers = 0; // remote-control requests answered with 0x41 first
    int silentRequests = 0; // requests taken but never answered
    std::map<std::string, int> silentQueries; // requests with this query, never answered, this many times
    int wrongSeqReplies = 0; // replies that carry another sequence number
    int missingSeqReplies = 0; // replies without a sequence number
    int malformedReplies = 0; // replies whose XML is cut short
    int nonXmlReplies = 0; // replies of plain text
    int deeplyNestedReplies = 0; // replies of a few hundred KB of open tags
    std::set<std::string> failingQueries; // answered with the status failureStatus
    std::string failureStatus = "Failure";
    // The controller refuses the query at this position of every request that defines, selects
    // or starts a stream (counted from 0; -1 none): answered with failureStatus and this bus
    // response.
    int refusedStreamQuery = -1;
    std::string refusalBusResponse = "7FA1 12";
    std::set<std::string> withdrawnInterfaces; // answered with the version 0 by query_interface
    // The next reply to a request with this query waits until ReleaseHeldReply.
    std::string holdReplyTo;
    bool hangUpMidReply = false; // the next reply breaks off in its first frame and the line closes
    int idleAfterPackets = -1; // data packets before the stream has only idle ones; -1 never
    int abandonStreamAfterPackets = -1; // data packets before the tuner gives up the stream
    int lateHaltMs = 0; // how long a stream goes on after the program's halt
    std::string logDataError; // downloaded logs hold nothing but this complaint; empty none
    int emptyLogs = 0; // downloaded logs without samples
    std::set<int> corruptBlocks; // blocks (counted from 1) first sent with a bad checksum
    std::set<int> repeatedBlocks; // blocks sent once more after their acknowledgement
};

struct ToolSimConfig
{
    enum class Kind { XmlTool, LegacyTool };

    Kind kind = Kind::XmlTool;
    LinkSecret secret{};
    rslip_settings link; // the tuner's framing patience
    ToolIdentity identity;
    uint32_t streamIntervalMs = 100; // one set of packets per interval
    int logSamples = 300; // samples per parameter of a downloaded log
    // Samples per parameter of each log in turn, as logNames lists them; a log beyond the list
    // holds logSamples.
    std::vector<int> logSampleCounts;
    uint32_t logDelayMs = 0; // how long the reply of each downloaded log waits before it goes
    // The logs it holds, oldest first; "get_log_data" without a name sends the newest.
    std::vector<std::string> logNames = {"LOG0001", "LOG0002"};
    int legacySamples = 40; // samples per parameter of the legacy log
    size_t legacyBlockSize = 128;
    int blockAnswerTimeoutMs = 2000; // how long the legacy upload waits for ACK or NAK
    uint32_t bytesPerSecond = 0; // pace of the line towards the program; 0 unpaced
    ToolSimFaults faults;
};

class CEmulatedTuner
{
public:
    enum class Mode { Raw, XmlRpc, BinaryStream };

    explicit CEmulatedTuner(ToolSimConfig config);
    ~CEmulatedTuner();

    CEmulatedTuner(const CEmulatedTuner&) = delete;
    CEmulatedTuner& operator=(const CEmulatedTuner&) = delete;

    // False when no pseudo-terminal could be had.
    bool Start();
    void Stop();
    // The serial port the program opens.
    const std::string& GetPortPath() const { return m_line.GetPortPath(); }

    // Faults take effect for the requests that follow.
    void SetFaults(const ToolSimFaults& faults);
    // Ends the wait of a reply held by holdReplyTo.
    void ReleaseHeldReply();
    // As if the tuner were unplugged: it stops and its end of the line closes.
    void HangUp();

    // What the tuner has seen and done so far (any thread).
    std::vector<std::string> QueriesSeen() const;
    std::vector<std::string> RequestTexts() const;
    std::vector<int> BlocksSent() const; // block numbers in the order they went out
    int BaudChecks() const { return m_baudChecks; }
    int ModeRequests() const { return m_modeRequests; }
    int StreamPacketsSent() const { return m_streamPackets; }
    bool StreamHalted() const { return m_streamHalted; }
    int StreamsBegun() const { return m_streamsBegun; }
    // Frames with the halt bit that came while a request arrived or while a reply without a
    // stream went out: the program's halt belongs to a stream's end only.
    int HaltedFramesOutsideStreams() const { return m_haltedOutsideStreams; }
    bool IsHoldingReply() const { return m_holding; }
    // When the first byte of the latest request arrived, in nanoseconds of the steady clock.
    int64_t LastRequestStartNs() const { return m_lastRequestStartNs; }
    Mode GetMode() const { return m_mode; }
    std::vector<uint8_t> LegacyLogBytes() const;
    std::string LogDocumentFor(const std::string& name) const;
    // The same log holding that many samples a parameter.
    std::string LogDocumentFor(const std::string& name, int samples) const;

private:
    struct Reply;

    void Run();
    void HandleCommandByte(uint8_t byte);
    bool CommandTailIs(uint8_t second, uint8_t third);
    void ServeRpcMessage();
    Reply Answer(const RpcRequest& request);
    void AnswerQuery(const RpcQuery& query, size_t index, const std::string& seq, CRpcReply& reply, Reply& result);
    bool IsRefused(const RpcQuery& query, size_t index);
    void SendReply(const Reply& reply);
    void HoldReplyIfAsked(const RpcRequest& request);
    void DelayLogReply(const RpcRequest& request);
    bool IsSilenced(const RpcRequest& request);
    bool TakeFault(int ToolSimFaults::*count);
    int FillReply(uint8_t* buffer, size_t room, size_t offset);
    int FillPackets(uint8_t* buffer, size_t room);
    // The program asked the running stream to end, and the tuner's delay for that has passed.
    bool HaltTakesEffect();
    std::string DownloadedLog(const std::string& seq, const std::string& name);
    void UploadLegacyLog();
    int WaitBlockAnswer();
    uint32_t NowMs() const;

    static int TransmitHook(rslip_context* context, uint8_t byte);
    static int TransmitBlockHook(rslip_context* context, const uint8_t* bytes, size_t count);
    static int ReceiveHook(rslip_context* context, int timeoutMs);
    static void PurgeHook(rslip_context* context);
    static bool AbortHook(rslip_context* context);
    static int Produce(struct rslip_stream* stream, uint8_t* buffer, size_t room, size_t offset);
    static int Consume(struct rslip_stream* stream, const uint8_t* data, size_t length, size_t offset);

    ToolSimConfig m_config;
    CToolLine m_line;
    CEngineModel m_engine;
    CLiveStream m_stream;
    rslip_context m_context;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<Mode> m_mode{Mode::Raw};
    const uint64_t m_startMs;
    bool m_uploadDone = false;

    // The message being received and the reply being sent.
    std::string m_request;
    const Reply* m_reply = nullptr;
    std::vector<uint8_t> m_pendingPackets;
    int m_dataPacketsThisStream = 0;
    uint64_t m_haltSeenMs = 0; // when the running stream's halt first came; 0 not yet

    mutable std::mutex m_lock; // guards the faults and the observations
    std::vector<std::string> m_queries;
    std::vector<std::string> m_requestTexts;
    std::vector<int> m_blocksSent;
    std::atomic<int> m_baudChecks{0};
    std::atomic<int> m_modeRequests{0};
    std::atomic<int> m_streamPackets{0};
    std::atomic<bool> m_streamHalted{false};
    std::atomic<int> m_streamsBegun{0};
    std::atomic<int> m_haltedOutsideStreams{0};
    std::atomic<int64_t> m_lastRequestStartNs{0};
    std::atomic<bool> m_holding{false};
    bool m_released = false; // under m_lock
    std::condition_variable m_releasedSignal;
    bool m_hangUpArmed = false; // the reply being sent breaks off
};
