// Ending the communications thread: whatever it is doing, the exit ends it within one pass, and
// a tool that still answers is told to leave remote control.
#include "CommThreadTestSupport.h"
#include "TestSupport.h"

#include <future>

namespace {

using CommPost::ID_PLAYBACK_STOP;

const uintptr_t kDone = 1001, kFailed = 1002;

// Defines one data packet, then starts the stream into the thread's packet stream.
void StartStream(CCommThread& thread)
{
    CRpcCommand define;
    define.AddQuery("bus_write_packet");
    define.BeginBytes("packet");
    for (const uint8_t byte : {0x2C, 0xEF, 0x00, 0x0C, 0x00, 0x0D})
        define.AppendByte(byte);
    define.End();
    define.AddQuery("bus_write_packet");
    define.BeginBytes("packet");
    for (const uint8_t byte : {0xAA, 0x04, 0xEF})
        define.AppendByte(byte);
    define.End();
    thread.AddCommand(define.ToToolCommand());
    CRpcCommand stream;
    stream.AddQuery("bus_stream_start");
    std::unique_ptr<CToolCommand> command = stream.ToToolCommand();
    command->SetInStream(thread.GetPacketStream());
    command->SetSuccessNotification(CommPost::WM_COMM_RESULT, kDone, NotifyText::None);
    command->SetFailureNotification(CommPost::WM_COMM_RESULT, kFailed, NotifyText::None);
    thread.AddCommand(std::move(command));
}

// Settings under which an exit that does not end a wait shows: every wait is far longer than
// the test's patience, the thread's own exit waits too.
CommThreadSettings LongWaitSettings()
{
    CommThreadSettings settings = QuickThreadSettings();
    settings.timings.framing = rslip_settings(); // the tuner's: 4 s a byte, 24 tries, 192 failures
    settings.timings.baudCheckTimeoutMs = 120000;
    settings.timings.oldProtocolPauseMs = 120000;
    settings.timings.exitWaitMs = 120000;
    return settings;
}

// The exit from each state the thread can be in. "told to leave" means the exit request reached
// the tool and it left remote control.
TEST(CommThreadExit, EndsWithinOnePassWhateverTheThreadDoes)
{
    struct Case
    {
        const char* what;
        ToolSimConfig config;
        bool usbUnit;
        std::function<void(ThreadRig&, CEmulatedTuner&)> reach;
        bool toldToLeave;
    };
    ToolSimConfig oldFirmware = QuickTunerConfig();
    oldFirmware.identity.rpcProtocol = "1.3";
    const Case cases[] = {
        {"waiting for commands", QuickTunerConfig(), false,
         [](ThreadRig& rig, CEmulatedTuner&) { ASSERT_TRUE(rig.WaitReady()); }, true},
        {"streaming", QuickTunerConfig(), false,
         [](ThreadRig& rig, CEmulatedTuner&) {
             ASSERT_TRUE(rig.WaitReady());
             StartStream(*rig.thread);
             ASSERT_TRUE(rig.poster.WaitForResult(CommPost::ID_COMM_PACKETS_READY, 3));
         },
         true},
        {"waiting for a reply the tool never sends", QuickTunerConfig(), false,
         [](ThreadRig& rig, CEmulatedTuner& tuner) {
             ASSERT_TRUE(rig.WaitReady());
             ToolSimFaults faults;
             faults.silentQueries = {{"get_diagnostics", 1}};
             tuner.SetFaults(faults);
             rig.thread->AddCommand(RequestOf("get_diagnostics", kDone, kFailed));
             ASSERT_TRUE(WaitUntil([&] { return CountOf(tuner.QueriesSeen(), "get_diagnostics") == 1; }));
         },
         true},
        {"waiting for a reply from a tool that went away", QuickTunerConfig(), false,
         [](ThreadRig& rig, CEmulatedTuner& tuner) {
             ASSERT_TRUE(rig.WaitReady());
             ToolSimFaults faults;
             faults.holdReplyTo = "get_diagnostics";
             tuner.SetFaults(faults);
             rig.thread->AddCommand(RequestOf("get_diagnostics", kDone, kFailed));
             ASSERT_TRUE(WaitUntil([&] { return tuner.IsHoldingReply(); }));
             tuner.HangUp();
         },
         false},
        {"testing a port that does not answer", MuteTunerConfig(), true,
         [](ThreadRig&, CEmulatedTuner& tuner) { ASSERT_TRUE(WaitUntil([&] { return tuner.BaudChecks() == 1; })); },
         false},
        {"showing the firmware warning", oldFirmware, false,
         [](ThreadRig& rig, CEmulatedTuner&) {
             ASSERT_TRUE(
                 WaitUntil([&] { return rig.page.ShowedStartOf("ERROR", "Your tool has firmware RPC Version 1.3"); }));
         },
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CapturedLog log;
        ThreadRig rig;
        CEmulatedTuner& tuner = rig.AddTuner(test.config, test.usbUnit);
        rig.StartThread(LongWaitSettings());
        test.reach(rig, tuner);
        auto exiting = std::async(std::launch::async, [&rig] { rig.thread->ExitThread(); });
        ASSERT_EQ(exiting.wait_for(kPatience), std::future_status::ready);
        EXPECT_EQ(log.CountContaining("CommThread::ExitThread complete."), 1u);
        EXPECT_TRUE(rig.thread->IsExiting());
        EXPECT_FALSE(rig.thread->IsConnected());
        EXPECT_FALSE(rig.thread->IsStreaming());
        EXPECT_EQ(CountOf(tuner.QueriesSeen(), "exit_rpc_loop"), test.toldToLeave ? 1u : 0u);
        if (test.toldToLeave) {
            EXPECT_EQ(tuner.GetMode(), CEmulatedTuner::Mode::Raw);
        }
    }
}

// The stream is not cut off: the tuner ends it as asked, and the stream's end is reported.
TEST_F(CommThreadTest, AnExitEndsAStreamAsTheToolEndsIt)
{
    CEmulatedTuner& tuner = AddTuner();
    StartThread();
    ASSERT_TRUE(WaitReady());
    StartStream(*thread);
    ASSERT_TRUE(poster.WaitForResult(CommPost::ID_COMM_PACKETS_READY, 3));
    thread->ExitThread();
    EXPECT_TRUE(tuner.StreamHalted());
    EXPECT_EQ(poster.Results(kDone), 1u);
    EXPECT_EQ(poster.Results(ID_PLAYBACK_STOP), 1u);
    EXPECT_EQ(tuner.HaltedFramesOutsideStreams(), 0);
}

// While the thread tells a silent tool to leave, it holds its lock; the request has its own
// limit, so a command queued meanwhile waits that long, not the framing's whole patience.
TEST_F(CommThreadTest, TheLockIsHeldNoLongerThanTheExitRequestsLimit)
{
    ToolSimConfig config = QuickTunerConfig();
    config.faults.silentQueries = {{"exit_rpc_loop", 1}};
    CEmulatedTuner& tuner = AddTuner(config);
    CommThreadSettings settings = LongWaitSettings();
    settings.timings.farewellLimitMs = 300;
    StartThread(settings);
    ASSERT_TRUE(WaitReady());
    auto exiting = std::async(std::launch::async, [this] { thread->ExitThread(); });
    ASSERT_TRUE(WaitUntil([&] { return CountOf(tuner.QueriesSeen(), "exit_rpc_loop") == 1; }));
    auto deleted = std::make_shared<std::atomic<bool>>(false);
    auto queueing = std::async(std::launch::async, [&] {
        auto command = RequestOf("get_status", kDone, kFailed);
        command->SetInStream(new DeletionWitness(deleted));
        thread->AddCommand(std::move(command));
    });
    ASSERT_EQ(queueing.wait_for(kPatience), std::future_status::ready);
    EXPECT_TRUE(deleted->load());
    ASSERT_EQ(exiting.wait_for(kPatience), std::future_status::ready);
    EXPECT_TRUE(poster.Posted().size() >= 3u);
    EXPECT_EQ(poster.Results(kDone) + poster.Results(kFailed), 0u);
}

// A thread that does not end in time: ExitThread closes the link under a transfer from its own
// thread and waits again; the exit request that held the thread ends, and so does the thread.
TEST_F(CommThreadTest, ASecondWaitFollowsTheCloseOfTheLink)
{
    CapturedLog log;
    ToolSimConfig config = QuickTunerConfig();
    config.faults.silentQueries = {{"exit_rpc_loop", 1}};
    CEmulatedTuner& tuner = AddTuner(config);
    CommThreadSettings settings = LongWaitSettings();
    settings.timings.farewellLimitMs = 120000;
    settings.timings.exitWaitMs = 2000; // the first wait ends; the second has time to spare
    StartThread(settings);
    ASSERT_TRUE(WaitReady());
    auto exiting = std::async(std::launch::async, [this] { thread->ExitThread(); });
    ASSERT_EQ(exiting.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(CountOf(tuner.QueriesSeen(), "exit_rpc_loop"), 1u);
    EXPECT_FALSE(thread->IsRunning());
    EXPECT_EQ(thread->GetDriverState(), CDriver::LinkIdle);
    EXPECT_GE(log.CountContaining("Thread join timed out."), 1u);
}

// A thread that does not end even then is let go: its object lives on until the thread ends.
TEST_F(CommThreadTest, AThreadThatWillNotEndKeepsItsObject)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> holding{false};
    ports.OnEveryPass([&] {
        holding = true;
        released.wait();
    });
    CommThreadSettings settings = QuickThreadSettings();
    settings.timings.exitWaitMs = 10;
    StartThread(settings);
    ASSERT_TRUE(WaitUntil([&] { return holding.load(); }));
    thread->ExitThread();
    EXPECT_TRUE(thread->IsRunning());
    std::weak_ptr<CCommThread> left = thread;
    thread.reset();
    EXPECT_FALSE(left.expired()) << "kept by its thread";
    release.set_value();
    EXPECT_TRUE(WaitUntil([&] { return left.expired(); })) << "freed by its thread as it ends";
}

} // namespace
