#pragma once
// The communications thread: the only thread that talks to the tuner. It searches the serial
// ports for a tuner, opens the framed link over the port that answers, takes remote control of
// the tool, fetches the tool's and the vehicle's information, and then executes, one at a time,
// the commands that the document and the live-data layer queue. Results reach the UI thread as
// posted messages (IMainWindowPoster), as copies of the tool and vehicle information taken under
// the thread's lock, through the information page (IInfoPage) and through state flags that the
// UI reads without a lock.
//
// Threads: the UI thread creates the thread, queues commands, reads the state and copies, and
// ends it with ExitThread; everything else runs on the thread itself. The object is shared: the
// thread keeps it alive while it runs, so an owner that lets go of a thread that would not end
// never frees what the thread still uses.
//
// The one lock guards the queue, the command being executed, the tool and vehicle information
// and the analog inputs, and is held for a whole port test and a whole shut-down of the link;
// both are bounded (the baud check's time-out, the exit request's limit), and an exit ends
// every framing wait at once, so no UI call waits long on it. It is never held while a queued
// command executes, and ExitThread does not take it before the thread has ended.
#include "comm/CommThreadSettings.h"
#include "comm/LinkSecret.h"
#include "comm/PacketInStream.h"
#include "comm/PacketList.h"
#include "comm/SlipComm.h"
#include "data/AnalogInputVector.h"
#include "data/ErrorBase.h"
#include "util/Thread.h"
#include "util/UiInterfaces.h"
#include "xml/XmlDom.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CToolCommand;

// The serial speed of the drivers the next search creates: 115200 baud when true, else 57600.
// The UI sets it before each start of the thread; the thread only reads it.
extern std::atomic<bool> g_HighSpeedSerial;

class CCommThread : public CThread, public CErrorBase
{
    struct Token
    {
    };

public:
    // Starts a thread over a link with the secret; null (logged) when it cannot run. ports lists
    // the machine's serial ports (none: udev, recognising the USB unit by the settings). poster
    // and page are the UI's ways in, either may be none; they stay valid until ExitThread.
    static std::shared_ptr<CCommThread> CreateThread(const LinkSecret& secret, const CommThreadSettings& settings,
                                                     IMainWindowPoster* poster, IInfoPage* page,
                                                     std::unique_ptr<ISerialPortSource> ports = nullptr);

    CCommThread(Token, const LinkSecret& secret, const CommThreadSettings& settings, IMainWindowPoster* poster,
                IInfoPage* page, std::unique_ptr<ISerialPortSource> ports);
    // Queued commands and the current one are deleted without execution; the link closes.
    ~CCommThread() override;

    // UI thread: ends the thread (queued commands are dropped, a stream is halted, a transaction
    // in progress ends at once, the tool is told to leave remote control) and waits for it.
    void ExitThread();

    // The queue; any thread. A command belongs to the thread from here on: it is executed and
    // deleted, or deleted at once while the thread exits.
    void AddCommand(std::unique_ptr<CToolCommand> command);
    void AddCommandAtHead(std::unique_ptr<CToolCommand> command);
    // Deletes the queued commands without executing them; the current one is not touched.
    void ClearCommands();
    // Deletes the queued live-data streams that have not begun, so that a recording stopped
    // before its stream began leaves none to run; any thread.
    void CancelQueuedStreams();
    int GetCommandCount();

    // Asks a running live-data stream to end; any thread. Without a running stream it does
    // nothing.
    void HaltPacketMode();
    // The stream that live-data commands carry as their reply sink; it lives as long as the
    // thread object and no command deletes it.
    CPacketInStream* GetPacketStream() { return &m_packetStream; }
    // Every waiting packet, oldest first (see PacketList::TakeAll).
    bool TakePackets(std::deque<LiveDataPacket>& packets);

    // Copies of the stored replies; the target is left unchanged while there is none.
    void CloneToolInfo(CXmlDom& target);
    void CloneVehicleInfo(CXmlDom& target);
    // Forgets the vehicle: the thread asks the tool for it again.
    void ClearVehicleInfo();
    // A copy taken under the lock: a reconnection rewrites the inputs.
    CAnalogInputVector GetAnalogInputs();

    // The thread's state, each a snapshot read without the lock.
    bool IsConnected() const { return m_connected; }
    bool IsXmlRpcMode() const { return m_xmlRpcMode; }
    bool IsBinaryStreamMode() const { return m_binaryStreamMode; }
    bool IsStreaming() const { return m_streaming; }
    // Live-data streams are numbered from 1 as they begin: how many began, and the number of
    // the latest that ended (0 none). A requester tells its own stream's end from a late end of
    // an earlier one by them.
    uint32_t GetStreamsBegun() const { return m_streamsBegun; }
    uint32_t GetLastStreamEnded() const { return m_lastStreamEnded; }
    bool IsToolInfoValid() const { return m_toolInfoValid; }
    bool IsVehicleInfoValid() const { return m_vehicleInfoValid; }
    bool IsQueryingVehicle() const { return m_queryingVehicle; }
    bool IsNoVehicle() const { return m_noVehicle; }
    bool IsFileListSupported() const { return m_fileListSupported; }
    bool IsExiting() const { return m_exitRequested; }
    // The link state of the current driver (CDriver::LinkState); 0 without a driver. A link
    // whose line was lost reads as idle, whatever good news the UI set before it heard.
    int GetDriverState() const;
    void SetDriverState(int state) { m_link.SetDriverState(state); }

protected:
    // The main loop.
    void Run() override;

private:
    enum class SearchPass { UsbUnitOnly, AllPorts };
    enum class ShowUi { No, Yes };
    enum class Force { No, Yes };

    // The loop (CommThread.cpp).
    void RunPass(SearchPass& pass, uint32_t& lastActivity);
    void Search(SearchPass pass);
    void TakeRemoteControl();
    void ServeCommands(uint32_t& lastActivity);
    bool IsReady() const;
    void ForgetConnection();
    void ShutDown(ShowUi showUi, Force force);
    void SleepUnlessExiting(uint32_t ms);
    // Waits until a command is queued, the vehicle is to be asked for, the thread is to exit, or
    // ms have passed (UINT32_MAX: no time-out).
    void WaitForWork(uint32_t ms);
    void WakeForWork();
    void Enqueue(std::unique_ptr<CToolCommand> command, bool atHead, const char* method);
    void SetStreaming(bool streaming);
    void HaltRunningStream();
    void AbortCurrentCommand();
    // Under the lock; the command being executed, or none.
    void SetCurrentCommand(std::unique_ptr<CToolCommand> command);

    // The search (CommThreadSearch.cpp).
    void EnumerateSerialPorts();
    bool TestNewConnection(SearchPass pass);
    void TestPort(const SerialPortInfo& port, SearchPass pass);
    std::unique_ptr<CDriver> MakeDriver(const SerialPortInfo& port, SearchPass pass) const;
    bool TestOpenConnection();

    // Remote control and the tool's and vehicle's information (CommThreadRpc.cpp).
    int EnterXmlRpcMode();
    int EnterBinaryStreamMode();
    bool ExitXmlRpcMode();
    bool TestXmlRpcMode(int retries);
    bool GetToolInfo();
    bool ReadToolInfo();
    void ReadAnalogConfig();
    void CheckProtocolVersion();
    bool GetVehicleInfo();
    bool ReadVehicleInfo();
    void SetLegacyToolVehicleInfo();
    bool QueryInterface(const std::string& name);
    std::unique_ptr<CToolCommand> Query(const std::string& name, int retries) const;

    // The queue (CommThreadQueue.cpp).
    bool ExecuteNextCommand();
    int ExecuteCommand(CToolCommand& command);
    void ShowFailureOnPage(const CToolCommand& command, int code);
    void HandleResult(CToolCommand& command, int code);
    void PacketNotify();
    void PacketIdle();

    // The UI's ways in; after ExitThread there are none.
    bool PostMessage(uint32_t message, uintptr_t wParam);
    void PostNotification(const CToolCommand& command);
    void SetInfoField(const std::string& elementId, const std::string& html);
    void ShowPage(const std::string& page, int priority);
    void DetachUi();

    // Every operation's failure convention: a thrown text becomes the error text (the method, a
    // line break, the text) and an Error line, any other exception "Unknown exception during"
    // and the method; the operation then returns failure().
    template <typename Body, typename Failure>
    auto Guarded(const char* method, Body body, Failure failure) -> decltype(body());
    void RecordFailure(const char* method, const std::string& text);
    void RecordUnknownFailure(const char* method);

    CommThreadSettings m_settings;
    std::unique_ptr<ISerialPortSource> m_portSource;
    std::vector<SerialPortInfo> m_ports;
    size_t m_portIndex = 0;

    mutable std::recursive_mutex m_lock;
    std::atomic<bool> m_exitRequested{false};
    // Raised by ExitThread: ends every framing wait of the link at once.
    std::atomic<bool> m_stopWaits{false};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_xmlRpcMode{false};
    std::atomic<bool> m_binaryStreamMode{false};
    std::atomic<bool> m_streaming{false};
    std::atomic<uint32_t> m_streamsBegun{0};
    std::atomic<uint32_t> m_lastStreamEnded{0};
    std::atomic<bool> m_toolInfoValid{false};
    std::atomic<bool> m_vehicleInfoValid{false};
    std::atomic<bool> m_queryingVehicle{false};
    std::atomic<bool> m_noVehicle{false};
    std::atomic<bool> m_fileListSupported{false};

    CSlipComm m_link;
    std::deque<std::unique_ptr<CToolCommand>> m_queue;
    std::unique_ptr<CToolCommand> m_current;
    // Besides the lock, guards the current command against its deletion while an exit aborts it,
    // so that the exit needs not wait for the lock.
    std::mutex m_currentLock;
    PacketList m_packets;
    CPacketInStream m_packetStream;
    CXmlDom m_toolInfo;
    CXmlDom m_vehicleInfo;
    CAnalogInputVector m_analogInputs;

    std::mutex m_uiLock;
    IMainWindowPoster* m_poster;
    IInfoPage* m_page;

    // The thread's waits, which a queued command, a forgotten vehicle or the exit end.
    std::mutex m_wakeLock;
    std::condition_variable m_wakeSignal;
    bool m_workArrived = false;
};

template <typename Body, typename Failure>
auto CCommThread::Guarded(const char* method, Body body, Failure failure) -> decltype(body())
{
    try {
        return body();
    } catch (const std::string& text) {
        RecordFailure(method, text);
    } catch (const std::exception& error) {
        RecordFailure(method, error.what());
    } catch (...) {
        RecordUnknownFailure(method);
    }
    return failure();
}
