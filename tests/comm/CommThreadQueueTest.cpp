// The communications thread's command queue against the emulated tuner: commands one at a
// time, the error policy, live-data streams, and replies that are not what they should be.
#include "CommThreadTestSupport.h"
#include "TestSupport.h"
#include "comm/FileInStream.h"
#include "util/StringTable.h"

namespace {

using CommPost::ID_COMM_LIVE_DATA_FAILED;
using CommPost::ID_COMM_PACKETS_READY;
using CommPost::ID_PLAYBACK_STOP;

// Relay ids the tests' commands report with: success and failure of each.
const uintptr_t kFirstDone = 1001, kFirstFailed = 1002;
const uintptr_t kSecondDone = 2001, kSecondFailed = 2002;
const uintptr_t kThirdDone = 3001, kThirdFailed = 3002;
const uintptr_t kStreamDone = 5001;

const char* const kSoftErrorText = "An error has occurred.  Please try again.";
const char* const kReceptionFailedText = "General error ocurred during data reception.";

// The relay ids posted since `from`, without the packets-ready reports.
std::vector<uintptr_t> ResultsSince(const RecordingPoster& poster, size_t from)
{
    std::vector<uintptr_t> ids;
    const std::vector<PostedMessage> posted = poster.Posted();
    for (size_t n = from; n < posted.size(); ++n) {
        if (posted[n].message == CommPost::WM_COMM_RESULT && posted[n].wParam != ID_COMM_PACKETS_READY)
            ids.push_back(posted[n].wParam);
    }
    return ids;
}

// Defines one data packet of engine values and selects it, as the live-data layer does.
std::unique_ptr<CToolCommand> DefinePackets()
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
    return request.ToToolCommand();
}

// The stream request, whose reply goes to the thread's packet stream.
std::unique_ptr<CToolCommand> StreamRequest(CCommThread& thread)
{
    CRpcCommand request;
    request.AddQuery("bus_stream_start");
    request.ParamInt("packet_count", 1);
    request.BeginBytes("packet_00");
    request.AppendByte(0x3E);
    request.End();
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    command->SetInStream(thread.GetPacketStream());
    command->SetRetries(2);
    command->SetSuccessNotification(CommPost::WM_COMM_RESULT, kStreamDone, NotifyText::None);
    command->SetFailureNotification(CommPost::WM_COMM_RESULT, ID_COMM_LIVE_DATA_FAILED, NotifyText::None);
    return command;
}

// A command that sends and expects nothing, carrying the packet stream.
std::unique_ptr<CToolCommand> QuietStreamCommand(CCommThread& thread)
{
    auto command = std::make_unique<CToolCommand>();
    command->SetInStream(thread.GetPacketStream());
    command->SetSuccessNotification(CommPost::WM_COMM_RESULT, kStreamDone, NotifyText::None);
    return command;
}

std::unique_ptr<CToolCommand> Witnessed(std::unique_ptr<CToolCommand> command,
                                        std::shared_ptr<std::atomic<bool>> deleted)
{
    command->SetInStream(new DeletionWitness(std::move(deleted)));
    return command;
}

// A download file that tells when its command has been deleted.
class WitnessedFileInStream : public CFileInStream
{
public:
    WitnessedFileInStream(const std::string& path, std::shared_ptr<std::atomic<bool>> deleted)
        : CFileInStream(path)
        , m_deleted(std::move(deleted))
    {
    }
    ~WitnessedFileInStream() override { *m_deleted = true; }

private:
    std::shared_ptr<std::atomic<bool>> m_deleted;
};

// Lets a stream run until a few packets came, then halts it as the live-data layer does.
size_t StreamAndHalt(ThreadRig& rig, CEmulatedTuner& tuner)
{
    const size_t stops = rig.poster.Results(ID_PLAYBACK_STOP);
    const size_t reports = rig.poster.Results(ID_COMM_PACKETS_READY);
    rig.thread->AddCommand(DefinePackets());
    rig.thread->AddCommand(StreamRequest(*rig.thread));
    EXPECT_TRUE(rig.poster.WaitForResult(ID_COMM_PACKETS_READY, reports + 3));
    EXPECT_TRUE(rig.thread->IsStreaming());
    rig.thread->HaltPacketMode();
    EXPECT_TRUE(rig.poster.WaitForResult(ID_PLAYBACK_STOP, stops + 1));
    EXPECT_TRUE(tuner.StreamHalted());
    size_t packets = 0;
    std::deque<LiveDataPacket> taken;
    while (rig.thread->TakePackets(taken))
        packets += taken.size();
    return packets;
}

// What a command in the queue meets, and what the thread does about it (the edge cases of the
// queue's error policy): the relay ids posted, the page's last STATUS and ERROR texts.
TEST(CommThreadQueue, FailuresCancelTheCommandsBehindThem)
{
    struct Case
    {
        const char* what;
        ToolSimConfig::Kind kind;
        std::function<void(ThreadRig&, CEmulatedTuner&)> act;
        std::vector<uintptr_t> results;
        std::string status; // empty: the commands left the page alone
        std::string error;
    };
    const Case cases[] = {
        {"the second of three commands times out",
         ToolSimConfig::Kind::XmlTool,
         [](ThreadRig& rig, CEmulatedTuner& tuner) {
             ToolSimFaults faults;
             faults.holdReplyTo = "get_diagnostics";
             faults.silentQueries = {{"bus_filter_clear", 1}};
             tuner.SetFaults(faults);
             rig.thread->AddCommand(RequestOf("get_diagnostics", kFirstDone, kFirstFailed));
             ASSERT_TRUE(WaitUntil([&] { return tuner.IsHoldingReply(); }));
             auto third = std::make_shared<std::atomic<bool>>(false);
             rig.thread->AddCommand(RequestOf("bus_filter_clear", kSecondDone, kSecondFailed));
             rig.thread->AddCommand(Witnessed(RequestOf("file_list_directory", kThirdDone, kThirdFailed), third));
             tuner.ReleaseHeldReply();
             ASSERT_TRUE(WaitUntil([&] { return third->load(); })) << "deleted without execution";
             EXPECT_EQ(CountOf(tuner.QueriesSeen(), "file_list_directory"), 0u);
             EXPECT_EQ(rig.thread->GetCommandCount(), 0);
         },
         {kFirstDone, kSecondFailed},
         LoadResString(47),
         kReceptionFailedText},
        {"a bad status",
         ToolSimConfig::Kind::XmlTool,
         [](ThreadRig& rig, CEmulatedTuner& tuner) {
             ToolSimFaults faults;
             faults.holdReplyTo = "get_diagnostics";
             faults.failingQueries = {"get_diagnostics"};
             tuner.SetFaults(faults);
             rig.thread->AddCommand(RequestOf("get_diagnostics", kFirstDone, kFirstFailed));
             ASSERT_TRUE(WaitUntil([&] { return tuner.IsHoldingReply(); }));
             auto second = std::make_shared<std::atomic<bool>>(false);
             rig.thread->AddCommand(Witnessed(RequestOf("file_list_directory", kSecondDone, kSecondFailed), second));
             tuner.ReleaseHeldReply();
             ASSERT_TRUE(WaitUntil([&] { return second->load(); })) << "deleted without execution";
             // The link stays up and the next command runs.
             rig.thread->AddCommand(RequestOf("get_status", kThirdDone, kThirdFailed));
             ASSERT_TRUE(rig.poster.WaitForResult(kThirdDone));
             EXPECT_EQ(CountOf(tuner.QueriesSeen(), "file_list_directory"), 0u);
         },
         {kFirstFailed, kThirdDone},
         kSoftErrorText,
         "Bad status reply returned from tool: Failure"},
        {"a live-data stream",
         ToolSimConfig::Kind::XmlTool,
         [](ThreadRig& rig, CEmulatedTuner& tuner) {
             EXPECT_GT(StreamAndHalt(rig, tuner), 0u);
             EXPECT_FALSE(rig.thread->IsStreaming());
         },
         {kStreamDone, ID_PLAYBACK_STOP},
         "",
         ""},
        {"a live-data stream that breaks off",
         ToolSimConfig::Kind::XmlTool,
         [](ThreadRig& rig, CEmulatedTuner& tuner) {
             ToolSimFaults faults;
             faults.abandonStreamAfterPackets = 4;
             tuner.SetFaults(faults);
             rig.thread->AddCommand(DefinePackets());
             rig.thread->AddCommand(StreamRequest(*rig.thread));
             ASSERT_TRUE(rig.poster.WaitForResult(ID_PLAYBACK_STOP));
             EXPECT_TRUE(WaitUntil([&rig] { return !rig.thread->IsStreaming(); }));
         },
         {ID_COMM_LIVE_DATA_FAILED, ID_PLAYBACK_STOP},
         LoadResString(47),
         "General error ocurred during binary streaming mode."},
        {"a packet-stream command in the XML mode",
         ToolSimConfig::Kind::XmlTool,
         [](ThreadRig& rig, CEmulatedTuner&) {
             rig.thread->AddCommand(QuietStreamCommand(*rig.thread));
             ASSERT_TRUE(rig.poster.WaitForResult(ID_PLAYBACK_STOP));
         },
         {kStreamDone, ID_PLAYBACK_STOP},
         "",
         ""},
        {"a packet-stream command in the binary stream mode",
         ToolSimConfig::Kind::LegacyTool,
         [](ThreadRig& rig, CEmulatedTuner&) {
             rig.thread->AddCommand(QuietStreamCommand(*rig.thread));
             ASSERT_TRUE(rig.poster.WaitForResult(kStreamDone));
             rig.thread->AddCommand(QuietStreamCommand(*rig.thread));
             ASSERT_TRUE(rig.poster.WaitForResult(kStreamDone, 2));
         },
         {kStreamDone, kStreamDone},
         "",
         ""},
        {"a command queued while the thread exits",
         ToolSimConfig::Kind::XmlTool,
         [](ThreadRig& rig, CEmulatedTuner&) {
             rig.thread->ExitThread();
             auto deleted = std::make_shared<std::atomic<bool>>(false);
             rig.thread->AddCommand(Witnessed(RequestOf("get_diagnostics", kFirstDone, kFirstFailed), deleted));
             EXPECT_TRUE(deleted->load()) << "at once";
             EXPECT_EQ(rig.thread->GetCommandCount(), 0);
         },
         {},
         "",
         ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ThreadRig rig;
        CEmulatedTuner& tuner = rig.AddTuner(QuickTunerConfig(test.kind));
        rig.StartThread();
        ASSERT_TRUE(rig.WaitReady());
        const size_t from = rig.poster.Posted().size();
        const size_t statusFrom = rig.page.Texts("STATUS").size();
        test.act(rig, tuner);
        EXPECT_EQ(ResultsSince(rig.poster, from), test.results);
        const std::vector<std::string> status = rig.page.Texts("STATUS");
        if (test.status.empty()) {
            EXPECT_EQ(status.size(), statusFrom);
        } else {
            ASSERT_GT(status.size(), statusFrom);
            EXPECT_EQ(status.back(), test.status);
            EXPECT_EQ(rig.page.Texts("ERROR").back(), test.error);
        }
        // A stream's packets are all reported before its end.
        const std::vector<PostedMessage> posted = rig.poster.Posted();
        const auto stop = std::find_if(posted.begin(), posted.end(),
                                       [](const PostedMessage& p) { return p.wParam == ID_PLAYBACK_STOP; });
        EXPECT_TRUE(
            std::none_of(stop, posted.end(), [](const PostedMessage& p) { return p.wParam == ID_COMM_PACKETS_READY; }));
    }
}

// Commands run in the order they were queued, one after the other; one put at the head of the
// queue runs next.
TEST_F(CommThreadTest, CommandsRunOneAtATimeInTheirOrder)
{
    CEmulatedTuner& tuner = AddTuner();
    StartThread();
    ASSERT_TRUE(WaitReady());
    const size_t from = tuner.QueriesSeen().size();
    const size_t posts = poster.Posted().size();
    ToolSimFaults faults;
    faults.holdReplyTo = "get_diagnostics";
    tuner.SetFaults(faults);
    thread->AddCommand(RequestOf("get_diagnostics", kFirstDone, kFirstFailed));
    ASSERT_TRUE(WaitUntil([&] { return tuner.IsHoldingReply(); }));
    for (const char* query : {"file_list_directory", "get_status", "get_diagnostics"})
        thread->AddCommand(RequestOf(query, kFirstDone, kFirstFailed));
    thread->AddCommandAtHead(RequestOf("get_pid_supported", kFirstDone, kFirstFailed));
    EXPECT_EQ(thread->GetCommandCount(), 4);
    tuner.ReleaseHeldReply();
    ASSERT_TRUE(poster.WaitForResult(kFirstDone, 5));
    const std::vector<std::string> seen = tuner.QueriesSeen();
    EXPECT_EQ(std::vector<std::string>(seen.begin() + static_cast<long>(from), seen.end()),
              (std::vector<std::string>{"get_diagnostics", "get_pid_supported", "file_list_directory", "get_status",
                                        "get_diagnostics"}));
    // Each success carries its reply.
    const std::vector<PostedMessage> posted = poster.Posted();
    ASSERT_EQ(posted.size(), posts + 5);
    EXPECT_NE(posted[posts].text.find("P0420"), std::string::npos);
    EXPECT_NE(posted[posts + 2].text.find("LOG0001"), std::string::npos);
}

// A stream that brings only idle packets ends itself and reports the failed capture, without a
// text, before its end.
TEST_F(CommThreadTest, AnIdleStreamReportsTheFailedCapture)
{
    ToolSimConfig config = QuickTunerConfig();
    config.faults.idleAfterPackets = 4;
    CEmulatedTuner& tuner = AddTuner(config);
    StartThread();
    ASSERT_TRUE(WaitReady());
    thread->AddCommand(DefinePackets());
    thread->AddCommand(StreamRequest(*thread));
    ASSERT_TRUE(poster.WaitForResult(ID_PLAYBACK_STOP));
    EXPECT_TRUE(tuner.StreamHalted());
    const std::vector<PostedMessage> posted = poster.Posted();
    const auto failed = std::find_if(posted.begin(), posted.end(),
                                     [](const PostedMessage& p) { return p.wParam == ID_COMM_LIVE_DATA_FAILED; });
    ASSERT_NE(failed, posted.end());
    EXPECT_FALSE(failed->hasText);
    const auto done =
        std::find_if(posted.begin(), posted.end(), [](const PostedMessage& p) { return p.wParam == kStreamDone; });
    EXPECT_LT(failed, done);
}

// Two recordings in one session, then a query: both streams bring packets, and the halt that
// ended the first stream rides on no other frame.
TEST_F(CommThreadTest, TwoStreamsAndAQueryInOneSession)
{
    CEmulatedTuner& tuner = AddTuner();
    StartThread();
    ASSERT_TRUE(WaitReady());
    EXPECT_GT(StreamAndHalt(*this, tuner), 0u);
    EXPECT_GT(StreamAndHalt(*this, tuner), 0u);
    // The live-data layer halts again while it still sees the stream run.
    thread->HaltPacketMode();
    thread->AddCommand(RequestOf("get_diagnostics", kFirstDone, kFirstFailed));
    ASSERT_TRUE(poster.WaitForResult(kFirstDone));
    EXPECT_EQ(tuner.HaltedFramesOutsideStreams(), 0);
    EXPECT_EQ(poster.Results(ID_COMM_LIVE_DATA_FAILED), 0u);
    EXPECT_EQ(tuner.ModeRequests(), 1);
}

// Replies that are not what they should be, and a tuner that goes away in the middle of one:
// the command fails with its code, the page says so and the command queued behind it is
// cancelled; nothing waits without end.
TEST(CommThreadQueue, BadRepliesFailTheCommandWithTheirCode)
{
    struct Case
    {
        const char* what;
        ToolSimFaults faults;
        const char* status;
        const char* error; // its beginning
        bool toolGone; // the next health check finds nobody
    };
    ToolSimFaults malformed;
    malformed.malformedReplies = 1;
    ToolSimFaults nonXml;
    nonXml.nonXmlReplies = 1;
    ToolSimFaults wrongSeq;
    wrongSeq.wrongSeqReplies = 1;
    ToolSimFaults noSeq;
    noSeq.missingSeqReplies = 1;
    ToolSimFaults markup;
    markup.failingQueries = {"get_diagnostics"};
    markup.failureStatus = "<img src=x>Busy";
    ToolSimFaults hangUp;
    hangUp.hangUpMidReply = true;
    const Case cases[] = {
        {"malformed", malformed, kSoftErrorText, "The data returned from the tool is malformed: ", false},
        {"not XML", nonXml, kSoftErrorText, "The data returned from the tool is malformed: ", false},
        {"a wrong sequence id", wrongSeq, kSoftErrorText, "Bad sequence id returned from tool.", false},
        {"no sequence id", noSeq, "There was a failure communicating with the tool.", kReceptionFailedText, false},
        // The tool's words are shown as text.
        {"a bad status in markup", markup, kSoftErrorText, "Bad status reply returned from tool: &lt;img src=x&gt;Busy",
         false},
        {"the line closes mid-reply", hangUp, "There was a failure communicating with the tool.", kReceptionFailedText,
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The requester's handler may write its own texts over the thread's: the thread's come
        // first, before the failure is posted.
        std::atomic<bool> pageShownBeforePost{false};
        ThreadRig rig;
        CEmulatedTuner& tuner = rig.AddTuner();
        rig.poster.onPost = [&](uint32_t, uintptr_t id) {
            if (id == kFirstFailed)
                pageShownBeforePost = rig.page.ShowedStartOf("ERROR", test.error);
        };
        CommThreadSettings settings = QuickThreadSettings();
        settings.timings.idleStatusCheckMs = 20;
        rig.StartThread(settings);
        ASSERT_TRUE(rig.WaitReady());
        // The fault is ordered while the tuner holds the command's request, so that no health
        // check comes between and meets it instead.
        ToolSimFaults hold;
        hold.holdReplyTo = "get_diagnostics";
        tuner.SetFaults(hold);
        rig.thread->AddCommand(RequestOf("get_diagnostics", kFirstDone, kFirstFailed));
        ASSERT_TRUE(WaitUntil([&] { return tuner.IsHoldingReply(); }));
        auto behind = std::make_shared<std::atomic<bool>>(false);
        rig.thread->AddCommand(Witnessed(RequestOf("file_list_directory", kSecondDone, kSecondFailed), behind));
        tuner.SetFaults(test.faults);
        tuner.ReleaseHeldReply();
        ASSERT_TRUE(rig.poster.WaitForResult(kFirstFailed));
        // The failure is handled once the command behind it is cancelled.
        ASSERT_TRUE(WaitUntil([&] { return behind->load(); })) << "deleted without execution";
        EXPECT_EQ(CountOf(tuner.QueriesSeen(), "file_list_directory"), 0u);
        EXPECT_TRUE(rig.page.Showed("STATUS", test.status));
        EXPECT_TRUE(rig.page.ShowedStartOf("ERROR", test.error)) << testing::PrintToString(rig.page.Texts("ERROR"));
        EXPECT_TRUE(pageShownBeforePost);
        tuner.SetFaults(ToolSimFaults());
        if (test.toolGone) {
            // The next health check finds nobody: the search begins again.
            ASSERT_TRUE(WaitUntil([&] { return !rig.thread->IsConnected(); }));
            EXPECT_TRUE(rig.page.Showed("ERROR", "Connection to tool interrupted!"));
        } else {
            rig.thread->AddCommand(RequestOf("get_diagnostics", kThirdDone, kThirdFailed));
            EXPECT_TRUE(rig.poster.WaitForResult(kThirdDone));
        }
        EXPECT_EQ(rig.poster.Results(kSecondDone) + rig.poster.Results(kSecondFailed), 0u);
    }
}

// A download whose file cannot be created fails like any command; the thread goes on.
TEST_F(CommThreadTest, ADownloadThatCannotCreateItsFileFails)
{
    CapturedLog log;
    AddTuner();
    StartThread();
    ASSERT_TRUE(WaitReady());
    ScopedTempDir folder;
    CRpcCommand request;
    request.AddQuery("get_log_data");
    request.ParamString("file", "LOG0001.LOG");
    std::unique_ptr<CToolCommand> download = request.ToToolCommand();
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    auto* file = new WitnessedFileInStream(folder.Path() + "/no such folder/download.log", deleted);
    file->SetRaw(true);
    download->SetInStream(file);
    download->SetSuccessNotification(CommPost::WM_COMM_RESULT, kFirstDone, NotifyText::None);
    download->SetFailureNotification(CommPost::WM_COMM_RESULT, kFirstFailed, NotifyText::None);
    thread->AddCommand(std::move(download));
    ASSERT_TRUE(poster.WaitForResult(kFirstFailed));
    // The failure is handled, and the queue emptied, before the command is deleted.
    ASSERT_TRUE(WaitUntil([&] { return deleted->load(); }));
    EXPECT_GE(log.CountContaining("CCommThread::ExecuteNextCommand\n"), 1u);
    EXPECT_TRUE(page.Showed("ERROR", kReceptionFailedText));
    // The tuner still sends the reply that nobody took, until it gives up: the next command
    // has the retries every request of the program has.
    std::unique_ptr<CToolCommand> next = RequestOf("get_status", kSecondDone, kSecondFailed);
    next->SetRetries(5);
    thread->AddCommand(std::move(next));
    EXPECT_TRUE(poster.WaitForResult(kSecondDone));
    EXPECT_TRUE(thread->IsConnected());
}

} // namespace
