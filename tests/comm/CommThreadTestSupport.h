#pragma once
// The communications thread against emulated tuners on pseudo-terminals: a port list the test
// sets, fakes of the UI's two ways in that record what the thread hands them, short waits, and
// a fixture that starts tuners and a thread and ends the thread after the test.
#include "EmulatedTuner.h"
#include "ProgramLink.h"
#include "comm/CommMessages.h"
#include "comm/CommThread.h"
#include "comm/RpcCommand.h"
#include "comm/ToolCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Long enough for a loaded machine; a test that waits this long has failed.
const std::chrono::milliseconds kPatience(30000);

// Waits until the condition holds; false when it did not within the patience.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds patience = kPatience)
{
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The thread's waits in the tests: a live tuner answers well within them also on a loaded
// machine under a thread sanitizer; a silent one costs a second or so per attempt. The health
// check waits a minute, so that a fault a test orders meets the test's own request; the tests
// of the check, and of what follows from it, shorten it.
inline CommThreadSettings QuickThreadSettings()
{
    CommThreadSettings settings;
    CommThreadTimings& timings = settings.timings;
    timings.searchPauseMs = 5;
    timings.baudCheckTimeoutMs = 1000;
    timings.usbUnitExtraWaitMs = 20;
    timings.modeEntry.byteTimeoutMs = 1000;
    timings.modeEntry.failurePauseMs = 5;
    timings.binaryHandshakeByteMs = 1000;
    timings.idleStatusCheckMs = 60000;
    timings.oldProtocolPauseMs = 5;
    timings.vehicleReadyPauseMs = 1;
    timings.softErrorPauseMs = 1;
    timings.farewellLimitMs = 1000;
    timings.framing = QuickProgramFraming();
    timings.framing.byte_timeout_ms = 500;
    timings.driver = QuickDriverTimings();
    return settings;
}

// A tuner that never answers the baud check.
inline ToolSimConfig MuteTunerConfig()
{
    ToolSimConfig config = QuickTunerConfig();
    config.faults.silentBaudChecks = INT_MAX;
    return config;
}

// The machine's ports as the test sets them; it may change them while the thread runs.
class PortList
{
public:
    void Set(std::vector<SerialPortInfo> ports)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ports = std::move(ports);
    }
    // Runs on the thread at the start of every search pass, before the ports are tried.
    void OnEveryPass(std::function<void()> action)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_onPass = std::move(action);
    }
    std::vector<SerialPortInfo> List()
    {
        std::function<void()> action;
        std::vector<SerialPortInfo> ports;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_passes;
            action = m_onPass;
            ports = m_ports;
        }
        if (action)
            action();
        return ports;
    }
    int Passes() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_passes;
    }

private:
    mutable std::mutex m_lock;
    std::vector<SerialPortInfo> m_ports;
    std::function<void()> m_onPass;
    int m_passes = 0;
};

class PortListSource : public ISerialPortSource
{
public:
    explicit PortListSource(PortList& list) : m_list(list) {}
    std::vector<SerialPortInfo> ListSerialPorts() override { return m_list.List(); }

private:
    PortList& m_list;
};

struct PostedMessage
{
    uint32_t message;
    uintptr_t wParam;
    bool hasText;
    std::string text;

    bool Is(uint32_t m, uintptr_t w) const { return message == m && wParam == w; }
};

// The main window as the thread sees it.
class RecordingPoster : public IMainWindowPoster
{
public:
    bool Post(uint32_t message, uintptr_t wParam, std::unique_ptr<std::string> text) override
    {
        if (onPost)
            onPost(message, wParam);
        std::lock_guard<std::mutex> guard(m_lock);
        m_posted.push_back({message, wParam, text != nullptr, text ? *text : std::string()});
        return true;
    }
    // Runs on the posting thread as a message is posted; set before the thread starts.
    std::function<void(uint32_t message, uintptr_t wParam)> onPost;
    std::vector<PostedMessage> Posted() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_posted;
    }
    size_t Count(uint32_t message, uintptr_t wParam) const
    {
        const std::vector<PostedMessage> posted = Posted();
        return static_cast<size_t>(
            std::count_if(posted.begin(), posted.end(), [&](const PostedMessage& p) { return p.Is(message, wParam); }));
    }
    size_t Results(uintptr_t id) const { return Count(CommPost::WM_COMM_RESULT, id); }
    bool WaitForResult(uintptr_t id, size_t count = 1) const
    {
        return WaitUntil([&] { return Results(id) >= count; });
    }

private:
    mutable std::mutex m_lock;
    std::vector<PostedMessage> m_posted;
};

// The information page as the thread writes it.
class RecordingPage : public IInfoPage
{
public:
    void SetInfoPageField(const std::string& elementId, const std::string& html) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_fields.emplace_back(elementId, html);
    }
    void ShowInfoPage(const std::string& page, int priority) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_pages.emplace_back(page, priority);
    }
    // Every text the element was given, in order.
    std::vector<std::string> Texts(const std::string& elementId) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> texts;
        for (const auto& field : m_fields) {
            if (field.first == elementId)
                texts.push_back(field.second);
        }
        return texts;
    }
    bool Showed(const std::string& elementId, const std::string& html) const
    {
        const std::vector<std::string> texts = Texts(elementId);
        return std::find(texts.begin(), texts.end(), html) != texts.end();
    }
    bool ShowedStartOf(const std::string& elementId, const std::string& start) const
    {
        const std::vector<std::string> texts = Texts(elementId);
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.compare(0, start.size(), start) == 0; });
    }
    std::vector<std::pair<std::string, int>> Pages() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_pages;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::pair<std::string, std::string>> m_fields;
    std::vector<std::pair<std::string, int>> m_pages;
};

inline size_t CountOf(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

// An XML request of one query, reporting its result with these relay ids.
inline std::unique_ptr<CToolCommand> RequestOf(const std::string& query, uintptr_t succeeded, uintptr_t failed)
{
    CRpcCommand request;
    request.AddQuery(query);
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    command->SetSuccessNotification(CommPost::WM_COMM_RESULT, succeeded, NotifyText::ReplyText);
    command->SetFailureNotification(CommPost::WM_COMM_RESULT, failed, NotifyText::None);
    return command;
}

// A reply sink that tells when its command has been deleted.
class DeletionWitness : public CInStream
{
public:
    explicit DeletionWitness(std::shared_ptr<std::atomic<bool>> deleted) : m_deleted(std::move(deleted)) {}
    ~DeletionWitness() override { *m_deleted = true; }
    int ConsumeData(const uint8_t*, size_t) override { return 0; }

private:
    std::shared_ptr<std::atomic<bool>> m_deleted;
};

// Emulated tuners, the port list, the UI fakes and the thread; the thread ends first.
class ThreadRig
{
public:
    ThreadRig() = default;
    ~ThreadRig() { StopThread(); }
    ThreadRig(const ThreadRig&) = delete;
    ThreadRig& operator=(const ThreadRig&) = delete;

    // A tuner on a pseudo-terminal of its own, listed as a serial port or as the USB unit.
    CEmulatedTuner& AddTuner(ToolSimConfig config = QuickTunerConfig(), bool usbUnit = false)
    {
        tuners.push_back(std::make_unique<CEmulatedTuner>(config));
        CEmulatedTuner& tuner = *tuners.back();
        EXPECT_TRUE(tuner.Start());
        listed.push_back({tuner.GetPortPath(), usbUnit});
        ports.Set(listed);
        return tuner;
    }

    void StartThread(CommThreadSettings settings = QuickThreadSettings())
    {
        thread =
            CCommThread::CreateThread(TestSecret(), settings, &poster, &page, std::make_unique<PortListSource>(ports));
        ASSERT_NE(thread, nullptr);
    }

    // Connected, the tool known, and the vehicle known or absent; the tool's information has
    // been posted (a legacy tool's follows its flags).
    bool WaitReady()
    {
        return WaitUntil([this] {
            return thread->IsConnected() && thread->IsToolInfoValid() && !thread->IsQueryingVehicle() &&
                   (thread->IsVehicleInfoValid() || thread->IsNoVehicle()) &&
                   poster.Results(CommPost::ID_COMM_TOOL_INFO_READY) > 0;
        });
    }

    void StopThread()
    {
        if (thread)
            thread->ExitThread();
        thread.reset();
    }

    std::vector<std::unique_ptr<CEmulatedTuner>> tuners;
    std::vector<SerialPortInfo> listed;
    PortList ports;
    RecordingPoster poster;
    RecordingPage page;
    std::shared_ptr<CCommThread> thread;
};

class CommThreadTest : public ::testing::Test, protected ThreadRig
{
};
