#include "comm/CommThread.h"

#include "comm/CommMessages.h"
#include "comm/ToolCommand.h"
#include "comm/UdevSerialPortSource.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "util/TickCount.h"

#include <chrono>

std::atomic<bool> g_HighSpeedSerial{true};

namespace {

const char* const kWelcomePage = "WELCOME.HTM";
const int kWelcomePriority = 5;
const unsigned kOldToolText = 50;
const unsigned kShuttingDownText = 51;

// The exit request of a shut-down: it runs to its own limit and is not cut short by the exit
// that may have caused it, so that the tool leaves remote control whenever it still answers.
class FarewellScope
{
public:
    FarewellScope(CSlipComm& link, const std::atomic<bool>* stopFlag, uint32_t limitMs)
        : m_link(link)
        , m_stopFlag(stopFlag)
    {
        m_link.SetStopFlag(nullptr);
        m_link.SetTimeLimit(limitMs);
    }
    ~FarewellScope()
    {
        m_link.ClearTimeLimit();
        m_link.SetStopFlag(m_stopFlag);
    }

private:
    CSlipComm& m_link;
    const std::atomic<bool>* m_stopFlag;
};

} // namespace

std::shared_ptr<CCommThread> CCommThread::CreateThread(const LinkSecret& secret, const CommThreadSettings& settings,
                                                       IMainWindowPoster* poster, IInfoPage* page,
                                                       std::unique_ptr<ISerialPortSource> ports)
{
    try {
        auto thread = std::make_shared<CCommThread>(Token(), secret, settings, poster, page, std::move(ports));
        if (thread->Start())
            return thread;
        g_EventLog.Error(VLOG_PLACE, "CCommThread::CreateThread",
                         "Could not create communications thread in CCommThread::CreateThread()");
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CCommThread::CreateThread");
    }
    return nullptr;
}

CCommThread::CCommThread(Token, const LinkSecret& secret, const CommThreadSettings& settings, IMainWindowPoster* poster,
                         IInfoPage* page, std::unique_ptr<ISerialPortSource> ports)
    : m_settings(settings)
    , m_portSource(ports ? std::move(ports) : std::make_unique<CUdevSerialPortSource>(settings.usbUnit))
    , m_link(secret, nullptr, settings.timings.framing)
    , m_packets([this] { PacketNotify(); }, [this] { PacketIdle(); })
    , m_packetStream(&m_packets, m_link.GetContext())
    , m_poster(poster)
    , m_page(page)
{
    m_packetStream.SetOwned(false);
    m_link.SetStopFlag(&m_stopWaits);
}

CCommThread::~CCommThread()
{
    ClearError();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_queue.clear();
    SetCurrentCommand(nullptr);
}

int CCommThread::GetDriverState() const
{
    const int state = m_link.GetDriverState();
    return state == CDriver::LinkGood && !m_link.IsOpen() ? CDriver::LinkIdle : state;
}

void CCommThread::SetCurrentCommand(std::unique_ptr<CToolCommand> command)
{
    std::lock_guard<std::mutex> lock(m_currentLock);
    m_current = std::move(command);
}

void CCommThread::Run()
{
    ClearError();
    // The Windows program raised this thread's priority; on Linux that needs the system's
    // permission, and the link keeps up at normal priority.
    uint32_t lastActivity = GetTickCount();
    SearchPass pass = SearchPass::UsbUnitOnly;
    bool leftByException = false;
    while (!m_exitRequested) {
        try {
            RunPass(pass, lastActivity);
        } catch (...) {
            if (m_exitRequested) {
                leftByException = true;
                break;
            }
            g_EventLog.Error(VLOG_PLACE, "CCommThread::Run",
                             "Something nasty happened and we weren't trying to bail out.");
            g_EventLog.UnknownException(VLOG_PLACE, "CCommThread::Run");
            ForgetConnection();
        }
    }
    if (!leftByException)
        ShutDown(ShowUi::No, Force::No);
}

// One pass of the loop: the first step the state calls for, then the pause.
void CCommThread::RunPass(SearchPass& pass, uint32_t& lastActivity)
{
    if (!m_connected) {
        Search(pass);
        pass = pass == SearchPass::UsbUnitOnly ? SearchPass::AllPorts : SearchPass::UsbUnitOnly;
    } else if (!m_xmlRpcMode && !m_binaryStreamMode) {
        TakeRemoteControl();
    } else if (!m_toolInfoValid) {
        // A step that failed because the thread exits leaves the shut-down to the loop's end.
        if (!GetToolInfo() && !IsExiting())
            ShutDown(ShowUi::Yes, Force::No);
    } else if (!m_vehicleInfoValid && !m_noVehicle) {
        GetVehicleInfo();
        lastActivity = GetTickCount();
    } else {
        ServeCommands(lastActivity);
        return;
    }
    SleepUnlessExiting(m_streaming || m_xmlRpcMode ? 1 : m_settings.timings.searchPauseMs);
}

void CCommThread::Search(SearchPass pass)
{
    m_ports.clear();
    EnumerateSerialPorts();
    m_toolInfoValid = false;
    m_vehicleInfoValid = false;
    TestNewConnection(pass);
}

void CCommThread::TakeRemoteControl()
{
    int result = EnterXmlRpcMode();
    if (result == kLegacyToolMode) {
        result = EnterBinaryStreamMode();
        if (result == 0)
            SetLegacyToolVehicleInfo();
    }
    if (result == -1 && !IsExiting()) {
        const std::string text = LoadResString(kOldToolText);
        SetInfoField("ERROR", text);
        g_EventLog.Error(VLOG_PLACE, "CCommThread::Run", text);
        ShutDown(ShowUi::Yes, Force::No);
    }
}

// The ready state: the queue, and the health check when the tool has been idle. Instead of
// looking every millisecond, the thread waits until a command comes or the check is due.
void CCommThread::ServeCommands(uint32_t& lastActivity)
{
    const uint32_t idleLimit = m_settings.timings.idleStatusCheckMs;
    if (ExecuteNextCommand()) {
        lastActivity = GetTickCount();
    } else if (m_xmlRpcMode && GetTickCount() - lastActivity > idleLimit) {
        if (!TestXmlRpcMode(2) && !IsExiting())
            ShutDown(ShowUi::Yes, Force::No);
        lastActivity = GetTickCount();
    }
    if (!IsReady()) {
        SleepUnlessExiting(m_settings.timings.searchPauseMs);
        return;
    }
    if (!m_xmlRpcMode) {
        WaitForWork(UINT32_MAX); // a legacy tool is not checked
        return;
    }
    const uint32_t idle = GetTickCount() - lastActivity;
    WaitForWork(idle > idleLimit ? 0 : idleLimit - idle + 1);
}

bool CCommThread::IsReady() const
{
    return m_connected && (m_xmlRpcMode || m_binaryStreamMode) && m_toolInfoValid &&
           (m_vehicleInfoValid || m_noVehicle);
}

// After an exception that escaped a pass: the next pass searches again.
void CCommThread::ForgetConnection()
{
    m_fileListSupported = false;
    m_vehicleInfoValid = false;
    m_toolInfoValid = false;
    m_binaryStreamMode = false;
    SetStreaming(false);
    m_xmlRpcMode = false;
    m_connected = false;
}

void CCommThread::ShutDown(ShowUi showUi, Force force)
{
    Guarded(
        "CCommThread::ShutDown",
        [&] {
            ClearError();
            {
                std::lock_guard<std::recursive_mutex> lock(m_lock);
                if ((m_connected && m_xmlRpcMode) || force == Force::Yes) {
                    const std::string text = LoadResString(kShuttingDownText);
                    if (showUi == ShowUi::Yes)
                        SetInfoField("STATUS", text);
                    g_EventLog.Warning(VLOG_PLACE, "CCommThread::ShutDown", text);
                    FarewellScope farewell(m_link, &m_stopWaits, m_settings.timings.farewellLimitMs);
                    ExitXmlRpcMode();
                }
                m_link.Close();
                m_xmlRpcMode = false;
                m_connected = false;
            }
            if (showUi == ShowUi::Yes)
                ShowPage(kWelcomePage, kWelcomePriority);
        },
        [] {});
}

void CCommThread::ExitThread()
{
    Guarded(
        "CCommThread::ExitThread",
        [&] {
            ClearError();
            // From here on a queued command is deleted instead of queued, and none is started.
            m_exitRequested = true;
            WakeForWork();
            HaltRunningStream();
            m_stopWaits = true;
            AbortCurrentCommand();
            // Nothing here waits for the thread's lock before the join: the thread may hold it
            // for its exit request to the tool.
            const uint32_t waitMs = m_settings.timings.exitWaitMs;
            if (!Join(waitMs)) {
                // The close ends the transfer in progress first and waits for it, so nothing the
                // thread uses is freed under it.
                m_link.Close();
                Join(waitMs);
            }
            // A thread that still runs is left to end on its own; it keeps its object, whose
            // destructor deletes the queue.
            if (Terminate())
                ClearCommands();
            DetachUi();
            g_EventLog.Info(VLOG_PLACE, "CCommThread::ExitThread", "CommThread::ExitThread complete.");
        },
        [] {});
}

void CCommThread::AbortCurrentCommand()
{
    std::lock_guard<std::mutex> lock(m_currentLock);
    if (m_current) {
        m_current->Abort();
        m_current->SetRetries(0);
    }
}

// A stream that runs when the exit comes is halted as the live-data layer halts it, so that the
// tuner leaves the stream and hears the exit request; only one that goes on is cut short.
void CCommThread::HaltRunningStream()
{
    const CommThreadTimings& timings = m_settings.timings;
    for (int tries = 0; tries < timings.streamHaltTries && m_streaming; ++tries) {
        HaltPacketMode();
        std::unique_lock<std::mutex> lock(m_wakeLock);
        m_wakeSignal.wait_for(lock, std::chrono::milliseconds(timings.streamHaltIntervalMs),
                              [this] { return !m_streaming; });
    }
}

void CCommThread::SetStreaming(bool streaming)
{
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_streaming = streaming;
    }
    m_wakeSignal.notify_all();
}

void CCommThread::SleepUnlessExiting(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_wakeLock);
    m_wakeSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_exitRequested.load(); });
}

void CCommThread::WaitForWork(uint32_t ms)
{
    std::unique_lock<std::mutex> lock(m_wakeLock);
    const auto woken = [this] { return m_workArrived || m_exitRequested; };
    if (ms == UINT32_MAX)
        m_wakeSignal.wait(lock, woken);
    else
        m_wakeSignal.wait_for(lock, std::chrono::milliseconds(ms), woken);
    m_workArrived = false;
}

void CCommThread::WakeForWork()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_workArrived = true;
    }
    m_wakeSignal.notify_all();
}

bool CCommThread::PostMessage(uint32_t message, uintptr_t wParam)
{
    std::lock_guard<std::mutex> lock(m_uiLock);
    return m_poster && m_poster->Post(message, wParam, nullptr);
}

void CCommThread::PostNotification(const CToolCommand& command)
{
    std::lock_guard<std::mutex> lock(m_uiLock);
    command.PostNotification(m_poster);
}

void CCommThread::SetInfoField(const std::string& elementId, const std::string& html)
{
    std::lock_guard<std::mutex> lock(m_uiLock);
    if (m_page)
        m_page->SetInfoPageField(elementId, html);
}

void CCommThread::ShowPage(const std::string& page, int priority)
{
    std::lock_guard<std::mutex> lock(m_uiLock);
    if (m_page)
        m_page->ShowInfoPage(page, priority);
}

void CCommThread::DetachUi()
{
    std::lock_guard<std::mutex> lock(m_uiLock);
    m_poster = nullptr;
    m_page = nullptr;
}

void CCommThread::RecordFailure(const char* method, const std::string& text)
{
    const std::string error = std::string(method) + "\n" + text;
    SetError(error);
    g_EventLog.Error(VLOG_PLACE, method, error);
}

void CCommThread::RecordUnknownFailure(const char* method)
{
    const std::string error = std::string("Unknown exception during\n") + method;
    SetError(error);
    g_EventLog.Error(VLOG_PLACE, method, error);
}
