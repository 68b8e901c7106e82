// Remote control of the tool, and what the thread learns of the tool and its vehicle.
#include "comm/CommMessages.h"
#include "comm/CommThread.h"
#include "comm/RpcCommand.h"
#include "comm/ToolCommand.h"
#include "data/BinaryLogFile.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "util/TextHelpers.h"

namespace {

// The remote-procedure protocol this program speaks; older firmware is refused. The number is
// compared as the tool's firmware has always been compared: in single precision.
const char* const kRpcProtocolText = "1.4";
// The stored reply is read as a double and compared with this float widened to a double, which is
// slightly below 1.4. A tool reporting "1.4" therefore passes, and one reporting "1.3" is refused.
const float kRpcProtocolVersion = 1.4f;

// These are string-table ids handed to LoadResString. 53 is shown when the tool information fails,
// 54 when the vehicle information fails, and 52 when the get_status health check gets no reply.
const unsigned kToolInfoFailedText = 53;
const unsigned kVehicleInfoFailedText = 54;
const unsigned kConnectionInterruptedText = 52;

const char* const kNoVehicleText = "TODO - No vehicle present.";
// Written into the page's ERROR field to blank it whenever a new step begins.
const char* const kEmptyField = "&nbsp;";

// TestXmlRpcMode uses this to judge the link. Any other code, such as a receive failure, counts as
// no answer and marks the link idle.
bool IsReplyReceived(int code)
{
    // A malformed reply, a wrong sequence id or a bad status still prove that the tool answers.
    return code == kToolSuccess || code == kToolMalformedReply || code == kToolBadSequence || code == kToolBadStatus;
}

} // namespace

// Builds a one-query request and turns it into a command with the given retry count. The caller
// executes it on m_link and owns it.
std::unique_ptr<CToolCommand> CCommThread::Query(const std::string& name, int retries) const
{
    CRpcCommand request;
    request.AddQuery(name);
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    command->SetRetries(retries);
    return command;
}

// Returns the tool command's result: 0 when the tool is under remote control, or -1 when exiting
// or when something throws. m_xmlRpcMode follows every attempt, so a failed entry clears it. Only
// a success posts the mode message.
int CCommThread::EnterXmlRpcMode()
{
    return Guarded(
        "CCommThread::EnterXmlRpcMode",
        [&] {
            if (m_exitRequested)
                return -1;
            ClearError();
            SetInfoField("STATUS", "Acquiring tool remote control...");
            SetInfoField("ERROR", kEmptyField);
            const int result = CToolCommand::EnterXmlRpcMode(m_link, m_settings.timings.modeEntry);
            m_xmlRpcMode = result == 0;
            if (result == 0)
                PostMessage(CommPost::WM_XMLRPC_MODE_ENTERED, 1);
            return result;
        },
        [] { return -1; });
}

// Mirrors EnterXmlRpcMode for a tool that only streams binary data. It uses the per-byte handshake
// timing, and m_binaryStreamMode tracks the last attempt.
int CCommThread::EnterBinaryStreamMode()
{
    return Guarded(
        "CCommThread::EnterBinaryStreamMode",
        [&] {
            if (m_exitRequested)
                return -1;
            ClearError();
            const int result = CToolCommand::EnterBinaryStreamMode(m_link, m_settings.timings.binaryHandshakeByteMs);
            m_binaryStreamMode = result == 0;
            if (result == 0)
                PostMessage(CommPost::WM_BINARY_STREAM_MODE_ENTERED, 1);
            return result;
        },
        [] { return -1; });
}

// It has no exit check, so a shut-down during an exit can still tell the tool to leave remote
// control. An unconfirmed leave sets m_xmlRpcMode to true, so the thread keeps treating the tool
// as under remote control.
bool CCommThread::ExitXmlRpcMode()
{
    return Guarded(
        "CCommThread::ExitXmlRpcMode",
        [&] {
            ClearError();
            const bool confirmed = CToolCommand::ExitXmlRpcMode(m_link, 0) == 0;
            if (!confirmed)
                g_EventLog.Error(VLOG_PLACE, "CCommThread::ExitXmlRpcMode", "ExitXmlRpcMode FAILED");
            m_xmlRpcMode = !confirmed;
            return confirmed;
        },
        [] { return false; });
}

// A get_status round trip serves as a liveness check. Any reply, even a malformed one, marks the
// link good. No reply marks it idle and shows the interruption text.
bool CCommThread::TestXmlRpcMode(int retries)
{
    return Guarded(
        "CCommThread::TestXmlRpcMode",
        [&] {
            if (m_exitRequested)
                return false;
            ClearError();
            std::unique_ptr<CToolCommand> status = Query("get_status", retries);
            if (IsReplyReceived(status->Execute(m_link))) {
                SetDriverState(CDriver::LinkGood);
                return true;
            }
            g_EventLog.Info(VLOG_PLACE, "CCommThread::TestXmlRpcMode", "Not Healthy!!!!!");
            SetDriverState(CDriver::LinkIdle);
            g_EventLog.Error(VLOG_PLACE, "CCommThread::TestXmlRpcMode", status->GetResultText());
            SetInfoField("ERROR", LoadResString(kConnectionInterruptedText));
            return false;
        },
        [] { return false; });
}

// If the body throws, the fallback returns the flag's current value rather than false. For
// example, a throw while posting after a successful read still yields true.
bool CCommThread::GetToolInfo()
{
    return Guarded(
        "CCommThread::GetToolInfo", [&] { return ReadToolInfo(); }, [this] { return m_toolInfoValid.load(); });
}

bool CCommThread::ReadToolInfo()
{
    if (m_exitRequested)
        return false;
    ClearError();
    SetInfoField("STATUS", "Acquiring tool information...");
    SetInfoField("ERROR", kEmptyField);
    // Both flags drop first, so an exit, a failed query or a throw further down leaves neither one
    // raised from an earlier connection.
    m_toolInfoValid = false;
    m_fileListSupported = false;

    std::unique_ptr<CToolCommand> query = Query("get_tool_info", 2);
    query->Execute(m_link);
    m_toolInfoValid = query->Succeeded();
    if (m_toolInfoValid) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            // The lock is taken because the UI thread copies this through CloneToolInfo.
            m_toolInfo.SetXml(query->GetXml());
        }
        // Analog inputs are read only when the tool reports a positive version for
        // get_analog_config.
        if (QueryInterface("get_analog_config"))
            ReadAnalogConfig();
        PostMessage(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_TOOL_INFO_READY);
        // This check runs after the ready message has been posted. An old protocol can still turn
        // m_toolInfoValid false, so the UI may hear of information that the thread then rejects.
        CheckProtocolVersion();
    } else if (!m_exitRequested) {
        const std::string text = LoadResString(kToolInfoFailedText);
        SetInfoField("ERROR", text);
        g_EventLog.Error(VLOG_PLACE, "CCommThread::GetToolInfo", text);
    }
    if (!m_toolInfoValid && !m_exitRequested)
        g_EventLog.Error(VLOG_PLACE, "CCommThread::GetToolInfo", "GetToolInfo ERROR");
    // The file-list query comes after the version check, so a tool refused for old firmware never
    // reports file-list support.
    if (m_toolInfoValid)
        m_fileListSupported = QueryInterface("file_list_directory");
    return m_toolInfoValid;
}

// A failure here is silent: the inputs stay as they were.
void CCommThread::ReadAnalogConfig()
{
    // This query has no retries. Any failure, a missing root or a missing analog_inputs element
    // leaves m_analogInputs unchanged.
    std::unique_ptr<CToolCommand> query = Query("get_analog_config", 0);
    query->Execute(m_link);
    if (!query->Succeeded() || !query->GetXmlDom().HasRootElement())
        return;
    const TiXmlNode* inputs = query->GetXmlDom().XPathNode("//analog_inputs");
    if (inputs && inputs->ToElement()) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // The lock is needed because GetAnalogInputs copies the vector from the UI thread.
        m_analogInputs.ReadFromXml(inputs->ToElement());
    }
}

// The thread alone writes the tool information, so it reads it without the lock.
void CCommThread::CheckProtocolVersion()
{
    // The attribute is read twice: as text for the message, and as a number for the comparison
    // against kRpcProtocolVersion.
    const std::string version = m_toolInfo.XPathString("//ravl_version/@rpc_xml_protocol");
    if (m_toolInfo.XPathDouble("//ravl_version/@rpc_xml_protocol") >= kRpcProtocolVersion)
        return;
    const std::string rest = std::string(".<BR/>This application is built for version ") + kRpcProtocolText +
                             ".<BR/>You should upgrade the lesser version before proceeding.";
    SetInfoField("ERROR", "Your tool has firmware RPC Version " + EscapeHtml(version) + rest);
    g_EventLog.Error(VLOG_PLACE, "CCommThread::GetToolInfo", "Your tool has firmware RPC Version " + version + rest);
    // The pause comes before the invalidation, so ReadToolInfo then returns false and skips the
    // file-list query.
    SleepUnlessExiting(m_settings.timings.oldProtocolPauseMs);
    m_toolInfoValid = false;
}

bool CCommThread::QueryInterface(const std::string& name)
{
    return Guarded(
        "CCommThread::QueryInterface",
        [&] {
            ClearError();
            CRpcCommand request;
            request.AddQuery("query_interface");
            request.ParamString("name", name);
            std::unique_ptr<CToolCommand> query = request.ToToolCommand();
            query->Execute(m_link);
            if (!query->Succeeded() || !query->GetXmlDom().HasRootElement())
                return false;
            // The interface name is placed inside the XPath expression, and only the entry with
            // that exact name attribute is examined.
            const TiXmlNode* node = query->GetXmlDom().XPathNode("//query_interface[@name='" + name + "']");
            const TiXmlElement* entry = node ? node->ToElement() : nullptr;
            // version stays 0 when the entry is missing or its attribute is not an integer. For
            // example, version="2" gives true, while version="0" or no attribute gives false.
            int version = 0;
            if (entry && entry->QueryIntAttribute("version", &version) != TIXML_SUCCESS)
                version = 0;
            return version > 0;
        },
        [] { return false; });
}

// The fallback lowers m_queryingVehicle, so a throw mid-query never leaves the UI believing a
// vehicle query is still running.
bool CCommThread::GetVehicleInfo()
{
    return Guarded(
        "CCommThread::GetVehicleInfo", [&] { return ReadVehicleInfo(); },
        [this] {
            m_queryingVehicle = false;
            return m_vehicleInfoValid.load();
        });
}

bool CCommThread::ReadVehicleInfo()
{
    if (m_exitRequested)
        return false;
    ClearError();
    // Raised for the UI's IsQueryingVehicle, and lowered on every return path below.
    m_queryingVehicle = true;
    SetInfoField("STATUS", "Acquiring vehicle information...");
    SetInfoField("ERROR", kEmptyField);
    m_vehicleInfoValid = false;

    std::unique_ptr<CToolCommand> query = Query("get_vehicle_id", 2);
    const int code = query->Execute(m_link);
    // An exit during the query returns at once and leaves m_noVehicle and the page as they were.
    if (m_exitRequested) {
        m_queryingVehicle = false;
        return false;
    }
    // Even a success code still needs Succeeded before the information counts as valid.
    if (code == kToolSuccess) {
        m_vehicleInfoValid = query->Succeeded();
        m_noVehicle = false;
    } else if (code == kToolBadStatus) {
        m_noVehicle = true; // the tool has no vehicle
    } else {
        // The tool did not answer: it is told to leave remote control whatever the flags say.
        ShutDown(ShowUi::Yes, Force::Yes);
    }
    // On success the reply is stored under the lock, the link is marked good, and the thread
    // pauses before going on. An exit cuts the pause short.
    if (m_vehicleInfoValid) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_vehicleInfo.SetXml(query->GetXml());
        }
        PostMessage(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_VEHICLE_INFO_READY);
        SetDriverState(CDriver::LinkGood);
        SleepUnlessExiting(m_settings.timings.vehicleReadyPauseMs);
    } else if (m_noVehicle) {
        SetInfoField("ERROR", kNoVehicleText);
    } else {
        SetInfoField("ERROR", LoadResString(kVehicleInfoFailedText));
        g_EventLog.Error(VLOG_PLACE, "CCommThread::GetVehicleInfo", "GetVehicleInfo ERROR");
    }
    m_queryingVehicle = false;
    return m_vehicleInfoValid;
}

// A legacy tool has nothing to tell: built-in descriptions stand in for its answers.
void CCommThread::SetLegacyToolVehicleInfo()
{
    // It is used when no remote-procedure answers are available. Both documents come from
    // CBinaryLogFile's defaults, and both flags are raised under the lock along with them.
    g_EventLog.Info(VLOG_PLACE, "CCommThread::SetLegacyToolVehicleInfo",
                    "Using dummy tool and vehicle info for binary stream tool.");
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_toolInfo.SetXml(CBinaryLogFile::GetDefaultToolInfoXml());
        m_vehicleInfo.SetXml(CBinaryLogFile::GetDefaultVehicleInfoXml());
        m_toolInfoValid = true;
        m_vehicleInfoValid = true;
    }
    PostMessage(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_VEHICLE_INFO_READY);
    PostMessage(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_TOOL_INFO_READY);
}

// This is called on the UI thread. When nothing is stored yet, the stored text is empty and the
// target keeps its old content.
void CCommThread::CloneToolInfo(CXmlDom& target)
{
    Guarded(
        "CCommThread::CloneToolInfo",
        [&] {
            ClearError();
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            const std::string text = m_toolInfo.GetXml();
            if (!text.empty())
                target.SetXml(text);
        },
        [] {});
}

void CCommThread::CloneVehicleInfo(CXmlDom& target)
{
    Guarded(
        "CCommThread::CloneVehicleInfo",
        [&] {
            ClearError();
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            const std::string text = m_vehicleInfo.GetXml();
            if (!text.empty())
                target.SetXml(text);
        },
        [] {});
}

// The flags are cleared under the lock, and then the thread's wait is ended so it asks the tool
// for the vehicle again without waiting for a time-out.
void CCommThread::ClearVehicleInfo()
{
    Guarded(
        "CCommThread::ClearVehicleInfo",
        [&] {
            ClearError();
            {
                std::lock_guard<std::recursive_mutex> lock(m_lock);
                m_vehicleInfoValid = false;
                m_noVehicle = false;
            }
            WakeForWork();
        },
        [] {});
}

// Returns a copy by value taken under the lock, or an empty vector if the copy throws.
CAnalogInputVector CCommThread::GetAnalogInputs()
{
    return Guarded(
        "CCommThread::GetAnalogInputs",
        [&] {
            ClearError();
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            return m_analogInputs;
        },
        [] { return CAnalogInputVector(); });
}
