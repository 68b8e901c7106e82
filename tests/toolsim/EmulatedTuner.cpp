/*
 * Emulates a tuner on a simulated line, served by one thread. Run reads bytes: in raw mode single
 * command bytes are answered (baud check, mode request, and two binary steps for the legacy kind),
 * and a mode request switches a non-legacy tuner to XML-RPC. In that mode a framed message is
 * received by rslip_rx into m_request through Consume, parsed, recorded and answered by Answer and
 * AnswerQuery. The reply goes out by rslip_tx, which pulls FillReply through Produce; a stream
 * reply continues with FillPackets until a halt takes effect. In binary-stream mode a NAK starts a
 * one-time block upload of the legacy log. The fault counters in m_config.faults, and the recorded
 * queries the test thread reads, are shared and guarded by m_lock.
 */
#include "EmulatedTuner.h"

#include "LegacyLog.h"
#include "comm/RslipFrame.h"
#include "comm/RslipStream.h"
#include "xml/XmlDom.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// The single bytes of the raw mode and what the tuner answers.
const uint8_t kBaudCheck = 0x5A;
const uint8_t kBaudCheckAnswer = 0x47;
const uint8_t kModeRequest = 0x5E;
const uint8_t kXmlToolAnswer = 0x48;
const uint8_t kLegacyToolAnswer = 0xA1;
const uint8_t kJunkAnswer = 0x41;
// The two binary steps are accepted only from the legacy kind, and only when followed by two zero
// bytes.
const uint8_t kBinaryStep1 = 0x11;
const uint8_t kBinaryStep1Answer = 0xEE;
const uint8_t kBinaryStep2 = 0x44;
const uint8_t kBinaryStep2Answer = 0xBB;

// ASCII control bytes used by the block upload: EOT ends the upload, ACK and NAK answer a block,
// and CAN cancels.
const uint8_t EOT = 0x04;
const uint8_t ACK = 0x06;
const uint8_t NAK = 0x15;
const uint8_t CAN = 0x18;

// The read timeout bounds how long Run takes to notice m_stop.
const int kIdlePollMs = 20;
// How long each of the two tail bytes after a binary step is awaited.
const int kCommandTailMs = 200;
// Tries per block, and also the number of EOT attempts at the end of the upload.
const int kBlockTries = 10;
// The longest request the tuner takes.
const size_t kRequestLimit = 1024 * 1024;

// A monotonic clock, so request timing is not disturbed by changes to the wall clock.
int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

uint64_t SteadyMs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

// What one RPC request is answered with; by default this is a text reply.
struct CEmulatedTuner::Reply
{
    std::string text;
    bool streams = false; // the live-data packets follow the text
    bool silent = false; // no reply at all
    bool leavesRpcMode = false;
};

// m_startMs is the zero of NowMs, so stream times count from construction.
CEmulatedTuner::CEmulatedTuner(ToolSimConfig config) : m_config(std::move(config)), m_startMs(SteadyMs())
{
    m_line.SetPace(m_config.bytesPerSecond);
}

CEmulatedTuner::~CEmulatedTuner()
{
    Stop();
}

// Without an open line no thread is started. The context is fully set up before the thread starts,
// and max_message_bytes is forced to kRequestLimit after the configured link settings are copied.
bool CEmulatedTuner::Start()
{
    if (!m_line.IsOpen())
        return false;
    rslip_init(&m_context, &TransmitHook, &ReceiveHook, this, m_config.secret);
    m_context.tx_block_hook = &TransmitBlockHook;
    m_context.purge_hook = &PurgeHook;
    m_context.abort_hook = &AbortHook;
    m_context.settings = m_config.link;
    m_context.settings.max_message_bytes = kRequestLimit;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// m_stop is set under the lock so that HoldReplyIfAsked's wait predicate sees it, and the notify
// then wakes a held or delayed reply. The context is freed only after a successful join; a second
// call finds the thread already joined and frees nothing.
void CEmulatedTuner::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_releasedSignal.notify_all();
    m_line.Stop();
    if (m_thread.joinable()) {
        m_thread.join();
        rslip_free(&m_context);
    }
}

// Replaces every fault counter at once, and faults already counted down start over.
void CEmulatedTuner::SetFaults(const ToolSimFaults& faults)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_config.faults = faults;
}

// Sets the flag under the lock before notifying, so the waiting predicate in HoldReplyIfAsked
// reads it set.
void CEmulatedTuner::ReleaseHeldReply()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
    }
    m_releasedSignal.notify_all();
}

// Stops the thread first, then closes the line.
void CEmulatedTuner::HangUp()
{
    Stop();
    m_line.Close();
}

// Takes one of a fault's count; false when none is left.
bool CEmulatedTuner::TakeFault(int ToolSimFaults::*count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_config.faults.*count <= 0)
        return false;
    --(m_config.faults.*count);
    return true;
}

// Returns copies made under the lock, so the test thread can read them while Run keeps appending.
std::vector<std::string> CEmulatedTuner::QueriesSeen() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_queries;
}

std::vector<std::string> CEmulatedTuner::RequestTexts() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requestTexts;
}

std::vector<int> CEmulatedTuner::BlocksSent() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_blocksSent;
}

std::vector<uint8_t> CEmulatedTuner::LegacyLogBytes() const
{
    return BuildLegacyLog(m_engine, m_config.legacySamples, 100);
}

std::string CEmulatedTuner::LogDocumentFor(const std::string& name) const
{
    return LogDocumentFor(name, m_config.logSamples);
}

std::string CEmulatedTuner::LogDocumentFor(const std::string& name, int samples) const
{
    return LogDocument("0", name, m_engine, samples);
}

// An emptyLogs fault gives a log with no samples and uses up one count. The sample count comes
// from logSampleCounts at the name's index, or logSamples otherwise: with names {A, B} and counts
// {3}, B at index 1 falls back to logSamples.
std::string CEmulatedTuner::DownloadedLog(const std::string& seq, const std::string& name)
{
    std::string error;
    bool empty = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        error = m_config.faults.logDataError;
        empty = m_config.faults.emptyLogs > 0;
        if (empty)
            --m_config.faults.emptyLogs;
    }
    const auto listed = std::find(m_config.logNames.begin(), m_config.logNames.end(), name);
    const size_t index = static_cast<size_t>(listed - m_config.logNames.begin());
    const int samples = index < m_config.logSampleCounts.size() ? m_config.logSampleCounts[index] : m_config.logSamples;
    return LogDocument(seq, name, m_engine, empty ? 0 : samples, error);
}

// Milliseconds since construction, truncated to 32 bits.
uint32_t CEmulatedTuner::NowMs() const
{
    return static_cast<uint32_t>(SteadyMs() - m_startMs);
}

void CEmulatedTuner::Run()
{
    // m_stop is checked once per byte or per idle timeout.
    while (!m_stop) {
        const int byte = m_line.ReadByte(kIdlePollMs);
        if (byte < 0)
            continue;
        // The END byte is put back so that rslip_rx sees the frame from its start.
        if (m_mode == Mode::XmlRpc && byte == RSLIP_END) {
            m_lastRequestStartNs = SteadyNs();
            m_line.Unread(static_cast<uint8_t>(byte));
            ServeRpcMessage();
        } else if (m_mode == Mode::BinaryStream && byte == NAK) {
            UploadLegacyLog();
        } else {
            HandleCommandByte(static_cast<uint8_t>(byte));
        }
    }
}

// The && means the third byte is read only when the second matches; a timeout returns -1 and fails
// the check.
bool CEmulatedTuner::CommandTailIs(uint8_t second, uint8_t third)
{
    return m_line.ReadByte(kCommandTailMs) == second && m_line.ReadByte(kCommandTailMs) == third;
}

void CEmulatedTuner::HandleCommandByte(uint8_t byte)
{
    const bool legacy = m_config.kind == ToolSimConfig::Kind::LegacyTool;
    // A wrong answer is taken first; when one is taken, no silent-check count is used up.
    if (byte == kBaudCheck) {
        ++m_baudChecks;
        if (TakeFault(&ToolSimFaults::wrongBaudAnswers))
            m_line.WriteByte(kJunkAnswer);
        else if (!TakeFault(&ToolSimFaults::silentBaudChecks))
            m_line.WriteByte(kBaudCheckAnswer);
    } else if (byte == kModeRequest) {
        ++m_modeRequests;
        bool junk = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            junk = m_config.faults.junkModeAnswers > 0;
            if (junk)
                --m_config.faults.junkModeAnswers;
        }
        if (junk) {
            m_line.WriteByte(kJunkAnswer);
        } else if (legacy) {
            m_line.WriteByte(kLegacyToolAnswer);
        } else {
            // The mode changes before the answer leaves: whoever has the answer sees the new mode.
            m_mode = Mode::XmlRpc;
            m_line.WriteByte(kXmlToolAnswer);
        }
    } else if (legacy && byte == kBinaryStep1 && CommandTailIs(0, 0)) {
        m_line.WriteByte(kBinaryStep1Answer);
    } else if (legacy && byte == kBinaryStep2 && CommandTailIs(0, 0)) {
        m_mode = Mode::BinaryStream;
        m_line.WriteByte(kBinaryStep2Answer);
    }
}

void CEmulatedTuner::ServeRpcMessage()
{
    // A halt the program sent belongs to the stream it ended: the acknowledgements of a new
    // message must not carry it back to the program.
    m_context.halt = false;
    m_request.clear();
    rslip_stream incoming;
    incoming.consumer = &Consume;
    incoming.user = this;
    // A nonzero result drops the request: it is not recorded or answered.
    const int received = rslip_rx(&incoming, &m_context);
    if (m_context.halt)
        ++m_haltedOutsideStreams;
    if (received != 0)
        return;
    const RpcRequest request = ParseRpcRequest(m_request);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_requestTexts.push_back(m_request);
        for (const RpcQuery& query : request.queries)
            m_queries.push_back(query.name);
    }
    HoldReplyIfAsked(request);
    DelayLogReply(request);
    const Reply reply = Answer(request);
    if (reply.leavesRpcMode)
        m_mode = Mode::Raw; // the confirmation is the last message of remote control
    if (!reply.silent)
        SendReply(reply);
}

// Holds only the first request whose first query matches holdReplyTo, because the name is cleared.
// The wait ends on ReleaseHeldReply or Stop, and m_holding shows the hold in progress.
void CEmulatedTuner::HoldReplyIfAsked(const RpcRequest& request)
{
    std::unique_lock<std::mutex> guard(m_lock);
    std::string& held = m_config.faults.holdReplyTo;
    if (held.empty() || request.queries.empty() || request.queries.front().name != held)
        return;
    held.clear();
    m_released = false;
    m_holding = true;
    m_releasedSignal.wait(guard, [this] { return m_released || m_stop; });
    m_holding = false;
}

// A tuner still busy with the log it is asked for: the program works on meanwhile.
void CEmulatedTuner::DelayLogReply(const RpcRequest& request)
{
    // The wait is cut short only by Stop's notify; otherwise it lasts the full logDelayMs.
    if (m_config.logDelayMs == 0 || request.queries.empty() || request.queries.front().name != "get_log_data")
        return;
    std::unique_lock<std::mutex> guard(m_lock);
    m_releasedSignal.wait_for(guard, std::chrono::milliseconds(m_config.logDelayMs), [this] { return m_stop.load(); });
}

// A request with a silenced query takes one of its silences.
bool CEmulatedTuner::IsSilenced(const RpcRequest& request)
{
    // The first query with a count left uses up one, and the whole request then goes unanswered.
    std::lock_guard<std::mutex> guard(m_lock);
    for (const RpcQuery& query : request.queries) {
        const auto silenced = m_config.faults.silentQueries.find(query.name);
        if (silenced != m_config.faults.silentQueries.end() && silenced->second > 0) {
            --silenced->second;
            return true;
        }
    }
    return false;
}

// Faults are applied in a fixed order: silenced query, silent request, malformed, non-XML, and
// deeply nested, with each of these returning at once. A wrong and a missing sequence number both
// change seq and can combine, since the wrong one is cleared if both are set. An invalid request
// is answered under seq "0".
CEmulatedTuner::Reply CEmulatedTuner::Answer(const RpcRequest& request)
{
    Reply result;
    ToolSimFaults& faults = m_config.faults;
    std::string seq = request.seq;
    if (IsSilenced(request)) {
        result.silent = true;
        return result;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // hangUpMidReply is armed for this one reply and then cleared.
        m_hangUpArmed = faults.hangUpMidReply;
        faults.hangUpMidReply = false;
        if (faults.silentRequests > 0) {
            --faults.silentRequests;
            result.silent = true;
            return result;
        }
        if (faults.malformedReplies > 0) {
            --faults.malformedReplies;
            result.text = "<ravl_rpc seq='" + seq + "'><ravl_rpc_response status='Success'>";
            return result;
        }
        if (faults.nonXmlReplies > 0) {
            --faults.nonXmlReplies;
            result.text = "OK " + seq;
            return result;
        }
        if (faults.deeplyNestedReplies > 0) {
            --faults.deeplyNestedReplies;
            result.text = "<ravl_rpc seq='" + seq + "'>";
            for (int level = 0; level < 100000; ++level)
                result.text += "<ravl_rpc_response>";
            return result;
        }
        if (faults.wrongSeqReplies > 0) {
            --faults.wrongSeqReplies;
            // For example, seq "12" becomes "19".
            seq = std::to_string(std::atoi(seq.c_str()) + 7);
        }
        if (faults.missingSeqReplies > 0) {
            --faults.missingSeqReplies;
            seq.clear();
        }
    }
    if (!request.valid) {
        CRpcReply reply("0");
        reply.AddResponse("", "Bad Request");
        result.text = reply.Text();
        return result;
    }
    CRpcReply reply(seq);
    for (size_t index = 0; index < request.queries.size(); ++index)
        AnswerQuery(request.queries[index], index, seq, reply, result);
    // A get_log_data answer already filled result.text, and that text then replaces the built
    // reply.
    if (result.text.empty())
        result.text = reply.Text();
    return result;
}

// The queries that define, select and start a stream.
bool CEmulatedTuner::IsRefused(const RpcQuery& query, size_t index)
{
    const std::string& name = query.name;
    if (name != "bus_write_packet" && name != "bus_stream_start" && name != "ld2_stream_start")
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    return m_config.faults.refusedStreamQuery >= 0 && static_cast<size_t>(m_config.faults.refusedStreamQuery) == index;
}

// A failing query takes precedence over a refusal. Each branch adds exactly one response, except
// get_log_data on success, which writes the whole reply text.
void CEmulatedTuner::AnswerQuery(const RpcQuery& query, size_t index, const std::string& seq, CRpcReply& reply,
                                 Reply& result)
{
    bool failing = false;
    std::string failureStatus;
    std::string refusal;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        failing = m_config.faults.failingQueries.count(query.name) != 0;
        failureStatus = m_config.faults.failureStatus;
        refusal = m_config.faults.refusalBusResponse;
    }
    const std::string& name = query.name;
    if (failing) {
        reply.AddResponse(name, failureStatus);
    } else if (IsRefused(query, index)) {
        reply.AddResponse(name, failureStatus)->SetAttribute("bus_response", refusal);
    } else if (name == "get_tool_info") {
        AddToolInfo(reply.AddResponse(name), m_config.identity);
    } else if (name == "query_interface") {
        std::set<std::string> withdrawn;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            withdrawn = m_config.faults.withdrawnInterfaces;
        }
        AddInterfaceVersion(reply.AddResponse(name), query.Attribute("name"), withdrawn);
    } else if (name == "get_analog_config") {
        AddAnalogConfig(reply.AddResponse(name));
    } else if (name == "get_vehicle_id") {
        if (m_config.identity.vehiclePresent)
            AddVehicleId(reply.AddResponse(name), m_config.identity);
        else
            reply.AddResponse(name, "No Vehicle");
    } else if (name == "get_status") {
        AddStatus(reply.AddResponse(name));
    } else if (name == "get_pid_supported") {
        AddPidSupport(reply.AddResponse(name), query);
    } else if (name == "bus_filter_clear" || name == "bus_filter_set" || name == "bus_filter_commit") {
        reply.AddResponse(name);
    } else if (name == "bus_write_packet") {
        // A written packet is passed to the stream model, which uses it when the stream is
        // started.
        m_stream.WritePacket(HexBytes(query.Attribute("packet")));
        reply.AddResponse(name);
    } else if (name == "bus_stream_start" || name == "ld2_stream_start") {
        m_stream.StartStream(query);
        reply.AddResponse(name);
        // Tells SendReply to follow the reply text with stream packets.
        result.streams = true;
    } else if (name == "file_list_directory") {
        AddFileList(reply.AddResponse(name), m_config.logNames);
    } else if (name == "get_log_data") {
        std::string file = query.Attribute("file");
        // "A.LOG" becomes "A", while a name of four characters or fewer is kept as it is.
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".LOG") == 0)
            file.erase(file.size() - 4);
        // A program that cannot ask for the list asks without a name: it gets the newest log.
        if (file.empty() && !m_config.logNames.empty())
            file = m_config.logNames.back();
        if (std::find(m_config.logNames.begin(), m_config.logNames.end(), file) != m_config.logNames.end())
            result.text = DownloadedLog(seq, file);
        else
            reply.AddResponse(name, "File Not Found");
    } else if (name == "get_diagnostics") {
        AddDiagnostics(reply.AddResponse(name));
    } else if (name == "exit_rpc_loop") {
        reply.AddResponse(name);
        result.leavesRpcMode = true;
    } else {
        reply.AddResponse(name, "Unknown Query");
    }
}

// Resets the per-reply state before rslip_tx pulls bytes. m_reply points at the caller's Reply
// only while rslip_tx runs, and a stream reply restarts the stream clock and clears the halted
// mark.
void CEmulatedTuner::SendReply(const Reply& reply)
{
    m_context.halt = false;
    m_reply = &reply;
    m_pendingPackets.clear();
    m_dataPacketsThisStream = 0;
    m_haltSeenMs = 0;
    if (reply.streams) {
        m_stream.Restart(NowMs());
        m_streamHalted = false;
        ++m_streamsBegun;
    }
    rslip_stream outgoing;
    outgoing.producer = &Produce;
    outgoing.user = this;
    rslip_tx(&outgoing, &m_context);
    // A halt received during a plain reply is counted as outside a stream.
    if (!reply.streams && m_context.halt)
        ++m_haltedOutsideStreams;
    m_reply = nullptr;
}

// offset is the position within the whole message. A stream reply puts one zero byte after the
// text, counted in textEnd. For example, with 10 text bytes and room 8, the first call gives 8
// bytes, the second gives 2 plus the zero, and offset 11 then moves on to packets.
int CEmulatedTuner::FillReply(uint8_t* buffer, size_t room, size_t offset)
{
    const std::string& text = m_reply->text;
    const size_t textEnd = text.size() + (m_reply->streams ? 1 : 0);
    if (offset < textEnd) {
        size_t count = std::min(room, text.size() - std::min(offset, text.size()));
        std::memcpy(buffer, text.data() + offset, count);
        // When the text exactly fills a buffer, the zero byte goes out as the only byte of the
        // next call.
        if (m_reply->streams && offset + count == text.size() && count < room)
            buffer[count++] = 0;
        return static_cast<int>(count);
    }
    return m_reply->streams ? FillPackets(buffer, room) : 0;
}

// The first halt seen starts the lateHaltMs clock; with lateHaltMs 0 the halt takes effect at
// once.
bool CEmulatedTuner::HaltTakesEffect()
{
    if (!m_context.halt)
        return false;
    if (m_haltSeenMs == 0)
        m_haltSeenMs = SteadyMs();
    std::lock_guard<std::mutex> guard(m_lock);
    return SteadyMs() - m_haltSeenMs >= static_cast<uint64_t>(m_config.faults.lateHaltMs);
}

// Packets are made one interval at a time: when none are pending, it waits streamIntervalMs (cut
// short by a stop or a halt), then builds the next interval, marked idle once idleAfterPackets
// data packets have gone out. Returning -1 abandons the stream.
int CEmulatedTuner::FillPackets(uint8_t* buffer, size_t room)
{
    if (HaltTakesEffect()) {
        m_streamHalted = true; // the program asked the stream to end
        return 0;
    }
    if (m_stop)
        return 0;
    int idleAfter = -1;
    int abandonAfter = -1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        idleAfter = m_config.faults.idleAfterPackets;
        abandonAfter = m_config.faults.abandonStreamAfterPackets;
    }
    if (abandonAfter >= 0 && m_dataPacketsThisStream >= abandonAfter)
        return -1; // the tuner gives the stream up
    if (m_pendingPackets.empty()) {
        const uint64_t due = SteadyMs() + m_config.streamIntervalMs;
        while (SteadyMs() < due && !m_stop && !HaltTakesEffect())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool idle = idleAfter >= 0 && m_dataPacketsThisStream >= idleAfter;
        m_pendingPackets = m_stream.Interval(NowMs(), m_engine, idle);
        // Count the packets of this interval by walking their headers.
        for (size_t at = 0; at + 4 <= m_pendingPackets.size(); at += 4 + m_pendingPackets[at + 3]) {
            ++m_streamPackets;
            if (m_pendingPackets[at] != 0xAA)
                ++m_dataPacketsThisStream;
        }
    }
    // At most room bytes go out; the rest stay pending for the next call.
    const size_t count = std::min(room, m_pendingPackets.size());
    std::memcpy(buffer, m_pendingPackets.data(), count);
    m_pendingPackets.erase(m_pendingPackets.begin(), m_pendingPackets.begin() + static_cast<long>(count));
    return static_cast<int>(count);
}

// Runs once per tuner. Blocks are numbered from 1, with the number wrapping at 256 in its byte. A
// corrupt block is spoiled on its first try only. CAN ends the upload, and a block still not
// acknowledged after kBlockTries ends it too. A repeated block is sent a second time after its
// ACK, and EOT is tried up to kBlockTries times.
void CEmulatedTuner::UploadLegacyLog()
{
    if (m_uploadDone)
        return;
    m_uploadDone = true;
    const size_t blockSize = m_config.legacyBlockSize;
    const std::vector<uint8_t> data = PadToBlocks(LegacyLogBytes(), blockSize);
    std::set<int> corrupt;
    std::set<int> repeated;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        corrupt = m_config.faults.corruptBlocks;
        repeated = m_config.faults.repeatedBlocks;
    }
    // Clears input left on the line before the first block.
    m_line.DropInput(); // the receiver's further requests to start
    const int blocks = static_cast<int>(data.size() / blockSize);
    for (int index = 1; index <= blocks && !m_stop; ++index) {
        const uint8_t number = static_cast<uint8_t>(index);
        const uint8_t* content = data.data() + static_cast<size_t>(index - 1) * blockSize;
        bool acknowledged = false;
        for (int tries = 0; tries < kBlockTries && !acknowledged && !m_stop; ++tries) {
            const bool spoil = tries == 0 && corrupt.count(index) != 0;
            const std::vector<uint8_t> block = FrameBlock(number, content, blockSize, spoil);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_blocksSent.push_back(index);
            }
            m_line.Write(block.data(), block.size());
            const int answer = WaitBlockAnswer();
            if (answer == CAN)
                return;
            acknowledged = answer == ACK;
        }
        if (!acknowledged)
            return;
        if (repeated.count(index)) {
            // As if the acknowledgement had been lost on the line: the same block once more.
            const std::vector<uint8_t> block = FrameBlock(number, content, blockSize, false);
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_blocksSent.push_back(index);
            }
            m_line.Write(block.data(), block.size());
            if (WaitBlockAnswer() != ACK)
                return;
        }
    }
    for (int tries = 0; tries < kBlockTries && !m_stop; ++tries) {
        m_line.WriteByte(EOT);
        if (WaitBlockAnswer() == ACK)
            return;
    }
}

// Bytes other than ACK, NAK and CAN are skipped, and a timeout or a stop returns -1.
int CEmulatedTuner::WaitBlockAnswer()
{
    const uint64_t end = SteadyMs() + static_cast<uint64_t>(m_config.blockAnswerTimeoutMs);
    while (!m_stop) {
        const uint64_t now = SteadyMs();
        if (now >= end)
            return -1;
        const int byte = m_line.ReadByte(static_cast<int>(end - now));
        if (byte == ACK || byte == NAK || byte == CAN)
            return byte;
    }
    return -1;
}

// The hooks return 0 on success and -1 on failure to rslip.
int CEmulatedTuner::TransmitHook(rslip_context* context, uint8_t byte)
{
    return static_cast<CEmulatedTuner*>(context->user)->m_line.WriteByte(byte) ? 0 : -1;
}

// The hang-up fault fires only while a reply is being sent: half the bytes go out, then the tuner
// stops and closes the line.
int CEmulatedTuner::TransmitBlockHook(rslip_context* context, const uint8_t* bytes, size_t count)
{
    CEmulatedTuner& tuner = *static_cast<CEmulatedTuner*>(context->user);
    if (tuner.m_reply && tuner.m_hangUpArmed) {
        // Unplugged while the reply goes out: half a frame, then nothing.
        tuner.m_hangUpArmed = false;
        tuner.m_line.Write(bytes, count / 2);
        tuner.m_stop = true;
        tuner.m_line.Close();
        return -1;
    }
    return tuner.m_line.Write(bytes, count) ? 0 : -1;
}

int CEmulatedTuner::ReceiveHook(rslip_context* context, int timeoutMs)
{
    return static_cast<CEmulatedTuner*>(context->user)->m_line.ReadByte(timeoutMs);
}

void CEmulatedTuner::PurgeHook(rslip_context* context)
{
    static_cast<CEmulatedTuner*>(context->user)->m_line.DropInput();
}

// Lets rslip give up a transfer once Stop has been called.
bool CEmulatedTuner::AbortHook(rslip_context* context)
{
    return static_cast<CEmulatedTuner*>(context->user)->m_stop;
}

int CEmulatedTuner::Produce(rslip_stream* stream, uint8_t* buffer, size_t room, size_t offset)
{
    return static_cast<CEmulatedTuner*>(stream->user)->FillReply(buffer, room, offset);
}

// Returning -1 once the request would pass kRequestLimit makes rslip_rx fail, so ServeRpcMessage
// drops the request.
int CEmulatedTuner::Consume(rslip_stream* stream, const uint8_t* data, size_t length, size_t)
{
    CEmulatedTuner& tuner = *static_cast<CEmulatedTuner*>(stream->user);
    if (tuner.m_request.size() + length > kRequestLimit)
        return -1;
    tuner.m_request.append(reinterpret_cast<const char*>(data), length);
    return 0;
}
