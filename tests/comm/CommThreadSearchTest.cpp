// The communications thread's search for a tuner among the ports the test lists: alternating
// passes, the baud check, the user's devices first, losing the tuner and finding it again.
#include "CommThreadTestSupport.h"
#include "TestSupport.h"

#include <atomic>
#include <future>
#include <map>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

using CommPost::ID_COMM_TOOL_INFO_READY;

// What the program did with its ports, as the system records it: an open or a write of a device
// is queued the moment it happens, so the counts are exact whenever they are taken, however late
// a tuner reads what was written.
class PortActivity
{
public:
    struct Counts
    {
        int opened = 0;
        int written = 0;
        bool operator==(const Counts& other) const { return opened == other.opened && written == other.written; }
    };

    PortActivity() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~PortActivity()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PortActivity(const PortActivity&) = delete;
    PortActivity& operator=(const PortActivity&) = delete;

    bool Watch(const std::string& path)
    {
        const int watch = ::inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_MODIFY);
        if (watch < 0)
            return false;
        m_paths[watch] = path;
        return true;
    }
    // Everything done with the port so far.
    Counts Of(const std::string& path)
    {
        TakeEvents();
        return m_counts[path];
    }

private:
    void TakeEvents()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                Counts& counts = m_counts[m_paths[event->wd]];
                counts.opened += (event->mask & IN_OPEN) ? 1 : 0;
                counts.written += (event->mask & IN_MODIFY) ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int m_fd;
    std::map<int, std::string> m_paths;
    std::map<std::string, Counts> m_counts;
};

void PrintTo(const PortActivity::Counts& counts, std::ostream* out)
{
    *out << "opened " << counts.opened << ", written " << counts.written;
}

// A pass over the USB unit alone, then one over every port, and so on: at the start of pass k
// the unit's port has been opened and sent the baud check k times, the other port k / 2 times.
TEST_F(CommThreadTest, PassesAlternateBetweenTheUsbUnitAndAllPorts)
{
    const std::string serial = AddTuner(MuteTunerConfig()).GetPortPath();
    const std::string unit = AddTuner(MuteTunerConfig(), true).GetPortPath();
    PortActivity activity;
    ASSERT_TRUE(activity.Watch(serial));
    ASSERT_TRUE(activity.Watch(unit));
    std::mutex lock;
    std::vector<std::pair<PortActivity::Counts, PortActivity::Counts>> tried; // (unit, serial) at each pass
    ports.OnEveryPass([&] {
        std::lock_guard<std::mutex> guard(lock);
        tried.emplace_back(activity.Of(unit), activity.Of(serial));
    });
    CommThreadSettings settings = QuickThreadSettings();
    settings.timings.baudCheckTimeoutMs = 10;
    StartThread(settings);
    ASSERT_TRUE(WaitUntil([this] { return ports.Passes() >= 7; }));
    StopThread();
    std::lock_guard<std::mutex> guard(lock);
    for (int pass = 0; pass < 7; ++pass) {
        const PortActivity::Counts unitTried{pass, pass};
        const PortActivity::Counts serialTried{pass / 2, pass / 2};
        EXPECT_EQ(tried[static_cast<size_t>(pass)], std::make_pair(unitTried, serialTried)) << "pass " << pass;
    }
    // The unit is the second port: every pass that tries it says that the ports are scanned.
    EXPECT_GE(page.Texts("ERROR").size(), 6u);
    EXPECT_TRUE(page.Showed("ERROR", "Scanning Serial Ports"));
}

// One port listed: "Scanning Serial Ports" is never shown.
TEST_F(CommThreadTest, ASinglePortIsNotCalledAScan)
{
    AddTuner(MuteTunerConfig());
    CommThreadSettings settings = QuickThreadSettings();
    settings.timings.baudCheckTimeoutMs = 10;
    StartThread(settings);
    ASSERT_TRUE(WaitUntil([this] { return ports.Passes() >= 4; }));
    StopThread();
    EXPECT_TRUE(page.Texts("ERROR").empty());
    EXPECT_TRUE(page.Showed("STATUS", "Searching for a connected tool..."));
}

// A port whose tuner answers the baud check wrongly, or not at all, is left; the next search
// finds it when it answers.
TEST(CommThreadSearch, TheBaudCheckTakesOnlyTheRightAnswer)
{
    struct Case
    {
        const char* what;
        ToolSimFaults faults;
        size_t badResponseLines;
    };
    ToolSimFaults wrong;
    wrong.wrongBaudAnswers = 2;
    ToolSimFaults silent;
    silent.silentBaudChecks = 2;
    const Case cases[] = {
        {"a wrong answer", wrong, 2},
        {"no answer", silent, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        CapturedLog log;
        ThreadRig rig;
        ToolSimConfig config = QuickTunerConfig();
        config.faults = test.faults;
        CEmulatedTuner& tuner = rig.AddTuner(config);
        rig.StartThread();
        ASSERT_TRUE(rig.WaitReady());
        EXPECT_EQ(tuner.BaudChecks(), 3);
        EXPECT_EQ(log.CountContaining("Baud Check bad response: 41 "), test.badResponseLines);
        EXPECT_EQ(rig.thread->GetDriverState(), CDriver::LinkGood);
    }
}

// Without a single port the thread goes on searching, tries nothing, and stops at once.
TEST_F(CommThreadTest, WithoutPortsItSearchesOnAndStopsAtOnce)
{
    StartThread();
    ASSERT_TRUE(WaitUntil([this] { return ports.Passes() >= 3; }));
    EXPECT_FALSE(thread->IsConnected());
    EXPECT_EQ(thread->GetDriverState(), CDriver::LinkNew);
    StopThread();
    EXPECT_TRUE(poster.Posted().empty());
    EXPECT_TRUE(page.Texts("STATUS").empty());
}

// The user's devices (a Bluetooth port, a pseudo-terminal) are tried before the system's.
TEST_F(CommThreadTest, TheUsersDevicesAreTriedFirst)
{
    CEmulatedTuner& system = AddTuner(MuteTunerConfig());
    CEmulatedTuner tuner(QuickTunerConfig());
    ASSERT_TRUE(tuner.Start());
    CommThreadSettings settings = QuickThreadSettings();
    settings.extraDevicePaths = {tuner.GetPortPath()};
    StartThread(settings);
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(system.BaudChecks(), 0);
    EXPECT_EQ(tuner.BaudChecks(), 1);
    StopThread();
}

// The tuner goes away in the XML mode: the next health check fails, the thread shows it, leaves
// the port and searches; a tuner that comes back on a new port is found and read again.
TEST_F(CommThreadTest, ALostXmlToolIsSearchedForAndFoundAgain)
{
    CapturedLog log;
    CEmulatedTuner& first = AddTuner();
    CommThreadSettings settings = QuickThreadSettings();
    settings.timings.idleStatusCheckMs = 20;
    StartThread(settings);
    ASSERT_TRUE(WaitReady());
    // The UI reads the analog inputs whenever it likes, also while a reconnection writes them.
    RepeatingThread reader([this] {
        const CAnalogInputVector inputs = thread->GetAnalogInputs();
        EXPECT_TRUE(inputs.empty() || inputs.size() == 2u);
    });
    first.HangUp();
    ASSERT_TRUE(WaitUntil([this] { return !thread->IsConnected(); }));
    EXPECT_TRUE(page.Showed("ERROR", "Connection to tool interrupted!"));
    EXPECT_EQ(log.CountContaining("Not Healthy!!!!!"), 1u);
    const int passes = ports.Passes();
    ASSERT_TRUE(WaitUntil([&] { return ports.Passes() > passes + 2; })) << "it searches";

    listed.clear();
    CEmulatedTuner& second = AddTuner();
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(CountOf(second.QueriesSeen(), "get_tool_info"), 1u);
    EXPECT_EQ(poster.Results(ID_COMM_TOOL_INFO_READY), 2u);
    EXPECT_GT(reader.Stop(), 0u);
    EXPECT_EQ(thread->GetAnalogInputs().size(), 2u);
}

// A legacy tool is never asked whether it is still there: its line may close, and the thread
// stays connected; the commands that need it fail.
TEST_F(CommThreadTest, ALegacyToolStaysConnectedWhenItsLineCloses)
{
    CEmulatedTuner& tuner = AddTuner(QuickTunerConfig(ToolSimConfig::Kind::LegacyTool));
    CommThreadSettings settings = QuickThreadSettings();
    settings.timings.idleStatusCheckMs = 20;
    StartThread(settings);
    ASSERT_TRUE(WaitReady());
    const int passes = ports.Passes();
    tuner.HangUp();

    const uintptr_t kDone = 4001, kFailed = 4002;
    auto check = std::make_unique<CToolCommand>(uint8_t(0x5A));
    check->ExpectByte();
    check->SetByteTimeoutMs(50);
    check->SetSuccessNotification(CommPost::WM_COMM_RESULT, kDone, NotifyText::None);
    check->SetFailureNotification(CommPost::WM_COMM_RESULT, kFailed, NotifyText::None);
    thread->AddCommand(std::move(check));
    ASSERT_TRUE(poster.WaitForResult(kFailed));
    EXPECT_TRUE(thread->IsConnected());
    EXPECT_TRUE(thread->IsBinaryStreamMode());
    EXPECT_EQ(ports.Passes(), passes);
}

} // namespace
