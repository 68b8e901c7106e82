// The program's link code against the emulated tuner over a pseudo-terminal: the baud check,
// the mode handshakes, XML transactions with their result codes and retries, downloads, the
// legacy block transfer and the live-data stream.
#include "LegacyLog.h"
#include "ProgramLink.h"
#include "TestSupport.h"
#include "comm/FileInStream.h"
#include "comm/PacketInStream.h"
#include "comm/PacketList.h"
#include "comm/RpcCommand.h"
#include "comm/ToolCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <thread>

namespace {

const uint8_t kBaudCheck = 0x5A;
const uint8_t kBaudCheckAnswer = 0x47;

size_t CountOf(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

std::unique_ptr<CToolCommand> Request(const std::string& query, int retries = 0)
{
    CRpcCommand request;
    request.AddQuery(query);
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    command->SetRetries(retries);
    command->SetRetryPauseMs(1);
    return command;
}

// A tuner under remote control in the XML mode.
class XmlToolTest : public ::testing::Test, protected TunerLink
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(opened);
        ASSERT_EQ(CToolCommand::EnterXmlRpcMode(*link), 0);
    }
};

TEST(ToolLink, BaudCheckIsAnsweredByTheTuner)
{
    TunerLink pair;
    ASSERT_TRUE(pair.opened);
    CToolCommand check(kBaudCheck);
    check.ExpectByte();
    check.SetByteTimeoutMs(2000);
    EXPECT_EQ(check.Execute(*pair.link), kToolSuccess);
    EXPECT_EQ(check.GetByte(), kBaudCheckAnswer);
    EXPECT_EQ(check.GetReplyHex(), "47 ");
    EXPECT_EQ(pair.tuner.BaudChecks(), 1);
}

TEST(ToolLink, ModeEntryTriesAgainAfterUnknownAnswers)
{
    TunerLink pair;
    ASSERT_TRUE(pair.opened);
    ToolSimFaults faults;
    faults.junkModeAnswers = 3;
    pair.tuner.SetFaults(faults);
    EXPECT_EQ(CToolCommand::EnterXmlRpcMode(*pair.link), 0);
    EXPECT_EQ(pair.tuner.ModeRequests(), 4);
    EXPECT_EQ(pair.tuner.GetMode(), CEmulatedTuner::Mode::XmlRpc);
}

TEST(ToolLink, ModeEntryGivesUpWhenNobodyAnswers)
{
    CapturedLog log;
    TunerLink pair;
    ASSERT_TRUE(pair.opened);
    pair.tuner.Stop();
    ModeEntryTimings timings;
    timings.byteTimeoutMs = 20;
    timings.failurePauseMs = 5;
    EXPECT_EQ(CToolCommand::EnterXmlRpcMode(*pair.link, timings), -1);
    EXPECT_EQ(log.CountContaining("0x48 not found in response to BeginStreamMode"), 1u);
}

TEST_F(XmlToolTest, ATransactionReturnsTheToolsReply)
{
    std::unique_ptr<CToolCommand> command = Request("get_tool_info", 2);
    EXPECT_EQ(command->Execute(*link), kToolSuccess);
    EXPECT_TRUE(command->Succeeded());
    const CXmlDom& reply = command->GetXmlDom();
    EXPECT_EQ(reply.XPathString("//ravl_version/@part"), "4100");
    EXPECT_EQ(reply.XPathString("//ravl_version/@rpc_xml_protocol"), "1.6");
    EXPECT_EQ(command->GetResultText(), command->GetXml());
    EXPECT_EQ(tuner.QueriesSeen(), std::vector<std::string>{"get_tool_info"});

    std::unique_ptr<CToolCommand> vehicle = Request("get_vehicle_id");
    ASSERT_EQ(vehicle->Execute(*link), kToolSuccess);
    EXPECT_EQ(vehicle->GetXmlDom().XPathString("//@vin"), "1G1YY26U365112345");
    EXPECT_EQ(vehicle->GetXmlDom().XPathString("//calibration/@id"), "12612345");
}

TEST_F(XmlToolTest, RequestsCarryTheirQueriesAndArguments)
{
    CRpcCommand request;
    request.AddQuery("query_interface");
    request.ParamString("name", "file_list_directory");
    request.AddQuery("get_pid_supported");
    request.BeginBytes("pid_list");
    for (const uint16_t pid : {0x0C, 0x0D, 0x03, 0x05})
        request.AppendWord(pid);
    request.End();
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    ASSERT_EQ(command->Execute(*link), kToolSuccess);
    const CXmlDom& reply = command->GetXmlDom();
    EXPECT_EQ(reply.XPathInt("//query_interface[@name='file_list_directory']/@version"), 1);
    EXPECT_EQ(reply.XPathString("//@supported"), "000C000D0005");
    EXPECT_EQ(reply.XPathString("//@not_supported"), "0003");
}

// Replies that prove nothing arrived, or that the tool misunderstood, are retried; the last
// attempt's code stands.
TEST_F(XmlToolTest, RetriesOnTheCodesThatCallForIt)
{
    struct Case
    {
        const char* what;
        ToolSimFaults faults;
        int retries;
        int code;
        size_t attempts;
    };
    ToolSimFaults wrongSeq;
    wrongSeq.wrongSeqReplies = 1;
    ToolSimFaults noSeq;
    noSeq.missingSeqReplies = 1;
    ToolSimFaults malformed;
    malformed.malformedReplies = 1;
    ToolSimFaults deep;
    deep.deeplyNestedReplies = 1;
    ToolSimFaults silent;
    silent.silentRequests = 3;
    ToolSimFaults failing;
    failing.failingQueries = {"get_status"};
    const Case cases[] = {
        {"wrong sequence, retried", wrongSeq, 2, kToolSuccess, 2},
        {"wrong sequence, no retries", wrongSeq, 0, kToolBadSequence, 1},
        {"no sequence", noSeq, 2, kToolSuccess, 2},
        {"malformed", malformed, 1, kToolSuccess, 2},
        {"nested too deeply", deep, 1, kToolSuccess, 2},
        {"bad status", failing, 2, kToolBadStatus, 3},
        {"timed out", silent, 2, kToolReceiveFailed, 3},
    };
    for (const Case& test : cases) {
        CapturedLog log;
        tuner.SetFaults(test.faults);
        const size_t before = CountOf(tuner.QueriesSeen(), "get_status");
        std::unique_ptr<CToolCommand> command = Request("get_status", test.retries);
        EXPECT_EQ(command->Execute(*link), test.code) << test.what;
        EXPECT_EQ(CountOf(tuner.QueriesSeen(), "get_status") - before, test.attempts) << test.what;
        EXPECT_EQ(log.CountContaining("Transaction Retry: "), test.attempts - 1) << test.what;
        tuner.SetFaults(ToolSimFaults());
    }
}

TEST_F(XmlToolTest, ResultTextsNameTheFailure)
{
    ToolSimFaults faults;
    faults.failingQueries = {"get_diagnostics"};
    tuner.SetFaults(faults);
    CRpcCommand request;
    request.AddQuery("get_status");
    request.AddQuery("get_diagnostics");
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    EXPECT_EQ(command->Execute(*link), kToolBadStatus);
    EXPECT_EQ(command->GetResultText(), "Bad status reply returned from tool: Failure");

    faults = ToolSimFaults();
    faults.malformedReplies = 1;
    tuner.SetFaults(faults);
    command = Request("get_status");
    EXPECT_EQ(command->Execute(*link), kToolMalformedReply);
    EXPECT_EQ(command->GetResultText().rfind("The data returned from the tool is malformed: ", 0), 0u);
    EXPECT_GT(command->GetResultText().size(), std::string("The data returned from the tool is malformed: ").size());

    faults = ToolSimFaults();
    faults.deeplyNestedReplies = 1;
    tuner.SetFaults(faults);
    CapturedLog log;
    command = Request("get_status");
    EXPECT_EQ(command->Execute(*link), kToolMalformedReply);
    EXPECT_EQ(command->GetResultText().rfind("The data returned from the tool is malformed: ", 0), 0u);
    EXPECT_EQ(log.CountContaining("CXmlDom::SetXml, XML nested deeper than 64 levels"), 1u);
}

TEST_F(XmlToolTest, NotificationsCarryTheResult)
{
    struct Poster : IMainWindowPoster
    {
        struct Posted
        {
            uint32_t message;
            uintptr_t wParam;
            bool hasText;
            std::string text;
        };
        std::vector<Posted> posted;
        bool Post(uint32_t message, uintptr_t wParam, std::unique_ptr<std::string> text) override
        {
            posted.push_back({message, wParam, text != nullptr, text ? *text : ""});
            return true;
        }
    } poster;

    std::unique_ptr<CToolCommand> command = Request("get_diagnostics");
    command->SetSuccessNotification(0x8025, 32818, NotifyText::ReplyText);
    command->SetFailureNotification(0x8025, 32819, NotifyText::None);
    ASSERT_EQ(command->Execute(*link), kToolSuccess);
    EXPECT_FALSE(command->PostNotification(nullptr));
    EXPECT_TRUE(command->PostNotification(&poster));
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].wParam, 32818u);
    EXPECT_NE(poster.posted[0].text.find("P0420"), std::string::npos);

    ToolSimFaults faults;
    faults.failingQueries = {"get_diagnostics"};
    tuner.SetFaults(faults);
    command = Request("get_diagnostics");
    command->SetFailureNotification(0x8025, 32819, NotifyText::None);
    EXPECT_EQ(command->Execute(*link), kToolBadStatus);
    EXPECT_TRUE(command->PostNotification(&poster));
    ASSERT_EQ(poster.posted.size(), 2u);
    EXPECT_EQ(poster.posted[1].wParam, 32819u);
    EXPECT_FALSE(poster.posted[1].hasText);

    command = Request("get_status"); // no notification set for success
    ASSERT_EQ(command->Execute(*link), kToolSuccess);
    EXPECT_FALSE(command->PostNotification(&poster));
}

TEST_F(XmlToolTest, LeavingRemoteControlIsConfirmed)
{
    EXPECT_EQ(CToolCommand::ExitXmlRpcMode(*link, 0), 0);
    EXPECT_EQ(tuner.GetMode(), CEmulatedTuner::Mode::Raw);
    EXPECT_EQ(CountOf(tuner.QueriesSeen(), "exit_rpc_loop"), 1u);
}

// A download: the file list, then one log whose whole reply is the file, across many chunks.
TEST_F(XmlToolTest, DownloadsALogIntoItsFile)
{
    std::unique_ptr<CToolCommand> list = Request("file_list_directory", 2);
    ASSERT_EQ(list->Execute(*link), kToolSuccess);
    EXPECT_EQ(list->GetXmlDom().XPathInt("//file_list/@count"), 2);
    EXPECT_EQ(list->GetXmlDom().XPathString("//file_list/file/@name"), "LOG0001");

    ScopedTempDir folder;
    const std::string path = folder.Path() + "/download.log";
    CRpcCommand request;
    request.AddQuery("get_log_data");
    request.ParamString("file", "LOG0002.LOG");
    request.ParamInt("pub", 1);
    std::unique_ptr<CToolCommand> download = request.ToToolCommand();
    auto* file = new CFileInStream(path);
    file->SetRaw(true);
    download->SetInStream(file);
    download->SetRetries(2);
    ASSERT_EQ(download->Execute(*link), kToolSuccess);
    EXPECT_EQ(download->GetInStream(), nullptr); // owned: deleted after the last attempt
    const std::string content = ReadFileBytes(path);
    EXPECT_GT(content.size(), 3 * RSLIP_CHUNK_DATA_LIMIT);
    EXPECT_NE(content.find("<log_data version=\"1.0\""), std::string::npos);
    const std::string expected = tuner.LogDocumentFor("LOG0002");
    EXPECT_TRUE(content.substr(content.find("<analog_inputs")) == expected.substr(expected.find("<analog_inputs")));
}

// A retried download writes its file again from the start; the stream lives until the last
// attempt is over.
TEST_F(XmlToolTest, ARetriedDownloadKeepsItsStream)
{
    ToolSimFaults faults;
    faults.silentRequests = 1;
    tuner.SetFaults(faults);
    ScopedTempDir folder;
    const std::string path = folder.Path() + "/download.log";
    CRpcCommand request;
    request.AddQuery("get_log_data");
    request.ParamString("file", "LOG0001");
    std::unique_ptr<CToolCommand> download = request.ToToolCommand();
    auto* file = new CFileInStream(path);
    file->SetRaw(true);
    download->SetInStream(file);
    download->SetRetries(2);
    download->SetRetryPauseMs(1);
    ASSERT_EQ(download->Execute(*link), kToolSuccess);
    EXPECT_EQ(CountOf(tuner.QueriesSeen(), "get_log_data"), 2u);
    EXPECT_EQ(ReadFileBytes(path).substr(0, 9), "<ravl_rpc");
}

// Defines one data packet of four engine values, starts the stream with an analog input and
// receives packets until the program halts the stream.
class LiveStreamTest : public XmlToolTest
{
protected:
    LiveStreamTest() { stream.SetOwned(false); }

    void DefinePackets()
    {
        CRpcCommand request;
        request.AddQuery("bus_write_packet");
        request.BeginBytes("packet");
        for (const uint8_t byte : {0x2C, 0xEF, 0x00, 0x0C, 0x00, 0x0D, 0x00, 0x05, 0x00, 0x04})
            request.AppendByte(byte);
        request.End();
        request.AddQuery("bus_write_packet");
        request.BeginBytes("packet");
        for (const uint8_t byte : {0xAA, 0x04, 0xEF})
            request.AppendByte(byte);
        request.End();
        request.ParamInt("validate_response", 0);
        ASSERT_EQ(request.ToToolCommand()->Execute(*link), kToolSuccess);
    }

    std::unique_ptr<CToolCommand> StreamRequest()
    {
        CRpcCommand request;
        request.AddQuery("bus_stream_start");
        request.ParamInt("repeat_interval_ms", 400);
        request.ParamInt("packet_count", 2);
        request.BeginBytes("packet_00");
        request.AppendByte(0x3E);
        request.End();
        request.BeginBytes("packet_01");
        request.AppendByte(0x40);
        request.AppendDWord(0x4FFFFFFE); // analog input 0
        request.End();
        std::unique_ptr<CToolCommand> command = request.ToToolCommand();
        command->SetInStream(&stream);
        command->SetRetries(2);
        return command;
    }

    // Defines the packets and runs the stream against a tuner with these faults.
    int StreamWith(const ToolSimFaults& faults)
    {
        tuner.SetFaults(faults);
        DefinePackets();
        return StreamRequest()->Execute(*link);
    }

    int notifications = 0;
    std::atomic<int> idleReports{0};
    PacketList packets{[this] { ++notifications; }, [this] { ++idleReports; }};
    CPacketInStream stream{&packets, link->GetContext()};
};

TEST_F(LiveStreamTest, PacketsArriveUntilTheProgramHaltsTheStream)
{
    DefinePackets();
    std::unique_ptr<CToolCommand> command = StreamRequest();
    // The UI side: halts the stream from its own thread once enough packets came.
    auto halting = std::async(std::launch::async, [this] {
        for (int waited = 0; packets.GetCount() < 20 && waited < 5000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stream.Halt();
    });
    EXPECT_EQ(command->Execute(*link), kToolSuccess);
    halting.wait();
    EXPECT_TRUE(tuner.StreamHalted());
    EXPECT_GT(notifications, 0);
    EXPECT_EQ(idleReports, 0);

    int engineAt = 0;
    int analogAt = 0;
    LiveDataPacket packet;
    for (int n = 0; packets.Pop(packet); ++n) {
        if (packet.length == 6 && packet.data[0] == 0x4F) {
            ++analogAt;
            const int reading = packet.data[4] << 8 | packet.data[5];
            EXPECT_LE(reading, 1023);
            continue;
        }
        // The whole bus frame: the packet id and 7 data bytes, the values zero-padded.
        ASSERT_EQ(packet.length, 1 + 7) << DumpPacket(packet);
        EXPECT_EQ(packet.data[0], 0xEF);
        EXPECT_EQ(packet.data[6], 0);
        EXPECT_EQ(packet.data[7], 0);
        const double rpm = (packet.data[1] << 8 | packet.data[2]) / 4.0;
        const int coolant = packet.data[4] - 40;
        EXPECT_GE(rpm, 700.0);
        EXPECT_LE(rpm, 6500.0);
        EXPECT_GE(coolant, 15);
        EXPECT_LE(coolant, 95);
        ++engineAt;
    }
    EXPECT_GE(engineAt, 10);
    EXPECT_GE(analogAt, 10);
    EXPECT_EQ(command->GetInStream(), nullptr); // detached, not deleted: the stream is not owned
}

TEST_F(LiveStreamTest, IdlePacketsEndTheStream)
{
    ToolSimFaults faults;
    faults.idleAfterPackets = 6;
    EXPECT_EQ(StreamWith(faults), kToolSuccess);
    EXPECT_TRUE(stream.IsIdle());
    EXPECT_EQ(idleReports, 1);
    EXPECT_TRUE(tuner.StreamHalted());
}

// A stream that breaks inside its payload fails with its own code and is not retried.
TEST_F(LiveStreamTest, AStreamBrokenInsideThePayloadIsNotRetried)
{
    ToolSimFaults faults;
    faults.abandonStreamAfterPackets = 4;
    EXPECT_EQ(StreamWith(faults), kToolStreamFailed);
    EXPECT_EQ(CountOf(tuner.QueriesSeen(), "bus_stream_start"), 1u);
}

// A command that waits for a reply the tuner never sends, with the framing's own patience
// (which would last minutes), executing on its own thread.
class WaitingCommandTest : public ::testing::Test, protected TunerLink
{
protected:
    WaitingCommandTest() : TunerLink(QuickTunerConfig(), rslip_settings()) {}

    void SetUp() override
    {
        ASSERT_TRUE(opened);
        ASSERT_EQ(CToolCommand::EnterXmlRpcMode(*link), 0);
        ToolSimFaults faults;
        faults.silentRequests = 1;
        tuner.SetFaults(faults);
        running = std::async(std::launch::async, [this] { return command->Execute(*link); });
        while (tuner.QueriesSeen().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The command's code, once it has ended.
    int Ended()
    {
        EXPECT_EQ(running.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        return running.get();
    }

    // A stop ends the command at the step it reached, which the code and the log tell alike;
    // it is never retried.
    void ExpectEndedAtOneStep(int code)
    {
        EXPECT_EQ(log.CountContaining(StepLineOf(code)), 1u) << code;
        EXPECT_EQ(log.CountContaining("Transaction Retry"), 0u);
        EXPECT_EQ(CountOf(tuner.QueriesSeen(), "get_vehicle_id"), 1u);
    }

    static std::string StepLineOf(int code)
    {
        switch (code) {
        case kToolTransmitFailed: // the end of the request was cut short
        case kToolNotExecuted: return "Command exit signalled."; // the request went out, no reply was awaited
        case kToolLinkClosed: return "Receive attempted with closed communicator.";
        case kToolReceiveFailed: return "RSLIP Receive Failed";
        default: return "no step ends with the code " + std::to_string(code);
        }
    }

    CapturedLog log;
    std::unique_ptr<CToolCommand> command = Request("get_vehicle_id", 2);
    std::future<int> running;
};

// An exit request aborts the command: the wait ends at once, and there is no retry. The abort
// meets the command while it ends its request, between the request and the reply, or while it
// waits for the reply.
TEST_F(WaitingCommandTest, AbortEndsItAtOnce)
{
    command->Abort();
    const int code = Ended();
    EXPECT_NE(code, kToolLinkClosed);
    ExpectEndedAtOneStep(code);
    // The link is not left aborted: the next command runs. Bytes of the aborted exchange may
    // still be on their way, so it gets the retries every request of the program has.
    EXPECT_EQ(Request("get_status", 2)->Execute(*link), kToolSuccess);
}

// The UI thread reads the link state and may close the link while a command waits.
TEST_F(WaitingCommandTest, CloseFromAnotherThreadEndsIt)
{
    RepeatingThread stateReader([this] { link->GetDriverState(); });
    // Close while the other thread is reading, not before it began.
    while (!stateReader.HasRun())
        std::this_thread::yield();
    link->Close();
    ExpectEndedAtOneStep(Ended());
    EXPECT_GT(stateReader.Stop(), 0u);
    EXPECT_EQ(link->GetDriverState(), CDriver::LinkIdle);
    EXPECT_EQ(Request("get_status")->Execute(*link), kToolLinkClosed);
}

// A legacy tuner: the mode request is answered as a legacy tool, the binary stream handshake
// follows, and the log comes by block transfer.
class LegacyToolTest : public ::testing::Test, protected TunerLink
{
protected:
    LegacyToolTest() : TunerLink(QuickTunerConfig(ToolSimConfig::Kind::LegacyTool)) {}

    void SetUp() override
    {
        ASSERT_TRUE(opened);
        ASSERT_EQ(CToolCommand::EnterXmlRpcMode(*link), 85);
        ASSERT_EQ(CToolCommand::EnterBinaryStreamMode(*link), 0);
        ASSERT_EQ(tuner.GetMode(), CEmulatedTuner::Mode::BinaryStream);
    }

    int Download(const std::string& path)
    {
        CToolCommand transfer(0, nullptr);
        transfer.SetReceiveType(CToolCommand::ReceiveBlocks);
        transfer.SetInStream(new CFileInStream(path));
        BlockTransferTimings timings;
        timings.headerWaitMs = 300;
        timings.byteWaitMs = 300;
        transfer.SetBlockTransferTimings(timings);
        return transfer.Execute(*link);
    }
};

TEST_F(LegacyToolTest, ABadBlockIsSentAgainAndARepeatIsNotStored)
{
    ToolSimFaults faults;
    faults.corruptBlocks = {3};
    faults.repeatedBlocks = {5};
    tuner.SetFaults(faults);
    ScopedTempDir folder;
    const std::string path = folder.Path() + "/download.log";
    ASSERT_EQ(Download(path), kToolSuccess);

    const std::vector<uint8_t> log = PadToBlocks(tuner.LegacyLogBytes(), 128);
    const std::string stored = ReadFileBytes(path);
    EXPECT_EQ(stored, std::string(log.begin(), log.end()));
    const size_t blocks = log.size() / 128;
    ASSERT_GT(blocks, 10u);
    std::vector<int> expected;
    for (int n = 1; n <= static_cast<int>(blocks); ++n) {
        expected.push_back(n);
        if (n == 3 || n == 5)
            expected.push_back(n);
    }
    EXPECT_EQ(tuner.BlocksSent(), expected);
}

TEST(ToolLink, LongLegacyBlocksTravelToo)
{
    ScopedTempDir folder;
    TunerLink longBlocks([] {
        ToolSimConfig config = QuickTunerConfig(ToolSimConfig::Kind::LegacyTool);
        config.legacyBlockSize = 1024;
        config.legacySamples = 200;
        return config;
    }());
    ASSERT_TRUE(longBlocks.opened);
    ASSERT_EQ(CToolCommand::EnterXmlRpcMode(*longBlocks.link), 85);
    ASSERT_EQ(CToolCommand::EnterBinaryStreamMode(*longBlocks.link), 0);
    CToolCommand transfer(0, nullptr);
    transfer.SetReceiveType(CToolCommand::ReceiveBlocks);
    transfer.SetInStream(new CFileInStream(folder.Path() + "/download.log"));
    ASSERT_EQ(transfer.Execute(*longBlocks.link), kToolSuccess);
    const std::vector<uint8_t> log = PadToBlocks(longBlocks.tuner.LegacyLogBytes(), 1024);
    EXPECT_EQ(ReadFileBytes(folder.Path() + "/download.log"), std::string(log.begin(), log.end()));
}

// A tuner that never starts its upload: the receiver gives up and cancels, and the download
// file of an earlier upload stays as it was.
TEST(ToolLink, BlockTransferGivesUpWithoutAHeader)
{
    TunerLink pair;
    ASSERT_TRUE(pair.opened);
    ScopedTempDir folder;
    const std::string path = folder.Path() + "/download.log";
    std::ofstream(path, std::ios::binary) << "the previous log";
    CToolCommand transfer(0, nullptr);
    transfer.SetReceiveType(CToolCommand::ReceiveBlocks);
    transfer.SetInStream(new CFileInStream(path));
    BlockTransferTimings timings;
    timings.headerWaitMs = 5;
    timings.headerTries = 4;
    transfer.SetBlockTransferTimings(timings);
    EXPECT_EQ(transfer.Execute(*pair.link), kToolReceiveFailed);
    EXPECT_EQ(FileNamesIn(folder.Path()), std::vector<std::string>{"download.log"});
    EXPECT_EQ(ReadFileBytes(path), "the previous log");
}

} // namespace
