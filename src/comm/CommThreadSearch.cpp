// The search for a tuner: the ports of one pass, a driver per port tried, the baud check.
#include "comm/CommThread.h"

#include "comm/KelsaDriver.h"
#include "comm/ToolCommand.h"
#include "util/EventLog.h"

namespace {

const uint8_t kBaudCheck = 0x5A; // "Z"
const uint8_t kBaudCheckAnswer = 0x47; // "G"

} // namespace

void CCommThread::EnumerateSerialPorts()
{
    Guarded(
        "CCommThread::EnumerateSerialPorts",
        [&] {
            ClearError();
            const std::vector<SerialPortInfo> system = m_portSource->ListSerialPorts();
            for (const SerialPortInfo& port : PortsToTry(m_settings.extraDevicePaths, system))
                m_ports.push_back(port);
        },
        [] {});
}

// One pass over the ports. A pass for the USB unit only skips every other port; passes over
// all ports try the user's devices first.
bool CCommThread::TestNewConnection(SearchPass pass)
{
    return Guarded(
        "CCommThread::TestNewConnection",
        [&] {
            m_portIndex = 0;
            ClearError();
            for (; m_portIndex < m_ports.size(); ++m_portIndex) {
                if (m_exitRequested)
                    return false;
                SetInfoField("STATUS", "Searching for a connected tool...");
                TestPort(m_ports[m_portIndex], pass);
                if (m_connected)
                    break;
                SleepUnlessExiting(m_settings.timings.portPauseMs);
            }
            return m_connected.load();
        },
        [this] { return m_connected.load(); });
}

// The whole test of one port holds the lock; the baud check's time-out bounds it, and an exit
// ends it at once.
void CCommThread::TestPort(const SerialPortInfo& port, SearchPass pass)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::unique_ptr<CDriver> driver = MakeDriver(port, pass);
    if (!driver)
        return;
    m_link.SetDriver(std::move(driver));
    if (m_portIndex == 1)
        SetInfoField("ERROR", "Scanning Serial Ports");
    if (m_link.Open() == 0) {
        m_link.ClearRx();
        m_link.Flush();
        m_connected = TestOpenConnection();
    }
    if (!m_connected)
        m_link.SetDriver(nullptr);
    m_link.SetDriverState(m_connected ? CDriver::LinkGood : CDriver::LinkIdle);
}

std::unique_ptr<CDriver> CCommThread::MakeDriver(const SerialPortInfo& port, SearchPass pass) const
{
    const CommThreadTimings& timings = m_settings.timings;
    if (port.isUsbUnit)
        return std::make_unique<CKelsaDriver>(port.devicePath, g_HighSpeedSerial, timings.driver,
                                              timings.usbUnitExtraWaitMs);
    if (pass == SearchPass::AllPorts)
        return std::make_unique<CBufferedSerialDriver>(port.devicePath, g_HighSpeedSerial, timings.driver);
    return nullptr;
}

// The tool answers "Z" with "G" at the link's speed.
bool CCommThread::TestOpenConnection()
{
    if (m_exitRequested)
        return false;
    CToolCommand check(kBaudCheck);
    check.ExpectByte();
    check.SetByteTimeoutMs(m_settings.timings.baudCheckTimeoutMs);
    check.SetRetries(0);
    if (check.Execute(m_link) != kToolSuccess)
        return false;
    if (check.GetByte() == kBaudCheckAnswer)
        return true;
    g_EventLog.Error(VLOG_PLACE, "CCommThread::TestOpenConnection", "Baud Check bad response: " + check.GetReplyHex());
    return false;
}
