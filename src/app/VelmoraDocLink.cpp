// The document's link to the tuner: connecting and disconnecting, the pages that tell the user
// how the link stands, taking over the tool's and the vehicle's identity, the results the
// communications thread relays, and the dialogs that show what the tool said.
#include "app/VelmoraDoc.h"

#include "app/CommLink.h"
#include "app/DocumentPrompts.h"
#include "app/FrameCommands.h"
#include "app/LinkInfoTexts.h"
#include "comm/CommMessages.h"
#include "comm/CommThread.h"
#include "comm/RpcCommand.h"
#include "comm/ToolCommand.h"
#include "data/PidRecordMgr.h"
#include "dialogs/WaitDialog.h"
#include "live/LiveDataIds.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "util/TextHelpers.h"
#include "views/StoredText.h"
#include "views/pages/InfoPageState.h"
#include "views/pages/WebView.h"
#include "views/tabs/ParamsView.h"

#include <QApplication>
#include <QTabWidget>

#include <tinyxml.h>

namespace {

// An empty element of a page.
const char* const kBlank = "&nbsp;";
// Ranks given with each info page. They rise from routine pages (5) through capture warnings (6),
// a lost link (7) and a failed live stream (8) to the disconnected page (10).
const int kPagePriority = 5;
const int kCapturePagePriority = 6;
const int kLinkLostPriority = 7;
const int kLiveDataFailPriority = 8;
const int kDisconnectedPriority = 10;

// The link states of the tuner's driver, as the status bar shows them.
const int kLinkClosed = 1;
const int kLinkTrouble = 2;
const int kLinkGood = 3;

// String-table ids that LoadResString turns into dialog captions and messages.
const unsigned kToolInfoCaption = 44;
const unsigned kVehicleInfoCaption = 43;
const unsigned kDiagnosticsCaption = 45;
const unsigned kDiagnosticsFailed = 47;
const unsigned kRequeryQuestion = 60;

// Retries the diagnostics command is given before its failure is reported.
const int kDiagnosticsRetries = 2;

CInfoPageState& Page()
{
    return GetInfoPageState();
}

// The status bar shows every other state as disconnected: no driver during a search, a closed
// or lost line.
bool IsLinkUp(int state)
{
    // Example: trouble (2) and good (3) count as up, closed (1) does not, and neither does any
    // other value the driver reports.
    return state == kLinkTrouble || state == kLinkGood;
}

} // namespace

CCommThread* CVelmoraDoc::GetCommThread() const
{
    // Null both when there is no link and when the link has no thread running.
    return m_link ? m_link->GetCommThread() : nullptr;
}

CLiveData& CVelmoraDoc::GetLiveData()
{
    // The thread comes and goes with the link: the engine queues on the one running now.
    m_liveData.SetCommThread(GetCommThread());
    return m_liveData;
}

bool CVelmoraDoc::IsKeyOn() const
{
    // An absent attribute, or vehicle info without it, gives an empty string, which counts as key
    // on. Only "1" counts as on otherwise, so "0" or "yes" is off.
    const std::string keyOn = m_vehicleInfo.XPathString("//@key_on");
    return keyOn.empty() || keyOn == "1";
}

int CVelmoraDoc::GetLinkState() const
{
    const CCommThread* thread = GetCommThread();
    // With no thread the link reads as closed, which IsLinkUp treats as down.
    return thread ? thread->GetDriverState() : kLinkClosed;
}

bool CVelmoraDoc::IsLinkReady() const
{
    const CCommThread* thread = GetCommThread();
    // Every condition must hold: a connected XML-RPC link, valid tool and vehicle info, a valid
    // vehicle id, and no PID query running.
    return thread && thread->IsConnected() && thread->IsXmlRpcMode() && thread->IsToolInfoValid() &&
           thread->IsVehicleInfoValid() && m_vehicleId.IsValid() && !IsPidQueryInProgress();
}

bool CVelmoraDoc::CanDownload() const
{
    const CCommThread* thread = GetCommThread();
    // Unlike IsLinkReady, a binary stream link also qualifies, and so does a tool reporting no
    // vehicle. DoFileDownloadData serves both kinds of link: an RPC query or a block transfer.
    return IsStopped() && thread && thread->IsConnected() && (thread->IsXmlRpcMode() || thread->IsBinaryStreamMode()) &&
           thread->IsToolInfoValid() && (thread->IsVehicleInfoValid() || thread->IsNoVehicle()) &&
           !IsPidQueryInProgress();
}

bool CVelmoraDoc::CanRequery() const
{
    const CCommThread* thread = GetCommThread();
    // Vehicle info need not be valid, since a requery is how it is fetched again. A requery
    // already running disables it.
    return IsStopped() && thread && thread->IsConnected() && thread->IsXmlRpcMode() && thread->IsToolInfoValid() &&
           !thread->IsQueryingVehicle() && !IsPidQueryInProgress();
}

bool CVelmoraDoc::CanDisconnect() const
{
    const CCommThread* thread = GetCommThread();
    return IsStopped() && thread && thread->IsConnected() && thread->IsXmlRpcMode() && !thread->IsQueryingVehicle() &&
           !IsPidQueryInProgress();
}

bool CVelmoraDoc::CanChangeConnectionOptions() const
{
    const CCommThread* thread = GetCommThread();
    // With no thread the options can always be changed. Otherwise playback must be stopped and no
    // vehicle or PID query may be running.
    return !thread || (IsStopped() && !thread->IsQueryingVehicle() && !IsPidQueryInProgress());
}

// Fills the enabled state of each link command. False means the command is not one of the link's,
// so the caller must look elsewhere.
bool CVelmoraDoc::QueryLinkCommand(int command, CCommandState& state) const
{
    switch (command) {
    case ID_DOWNLOAD_LOG_DATA: state.enabled = CanDownload(); return true;
    case ID_REAL_TIME_DATA_MODE:
        // Real-time mode needs a ready link and either the key on or at least one PID known to be
        // supported.
        state.enabled = IsStopped() && IsLinkReady() && (IsKeyOn() || g_PidRecordMgr.AnyPidSupported());
        return true;
    case ID_REQUERY_VEHICLE_INFO: state.enabled = CanRequery(); return true;
    case ID_DISCONNECT_FROM_TOOL: state.enabled = CanDisconnect(); return true;
    // Reconnect stays enabled exactly as long as no thread runs, matching the guard in
    // OnReconnectToTool.
    case ID_RECONNECT_TO_TOOL: state.enabled = GetCommThread() == nullptr; return true;
    case ID_SHOW_TOOL_INFO: state.enabled = m_toolInfo.HasRootElement(); return true;
    case ID_SHOW_VEHICLE_INFO: state.enabled = m_vehicleInfo.HasRootElement(); return true;
    case ID_SHOW_TROUBLE_CODES: {
        const CCommThread* thread = GetCommThread();
        state.enabled = thread && thread->IsVehicleInfoValid();
        return true;
    }
    case ID_SHOW_SUPPORTED_VEHICLES: state.enabled = true; return true;
    default: return false;
    }
}

bool CVelmoraDoc::OnLinkCommand(int command)
{
    switch (command) {
    case ID_DOWNLOAD_LOG_DATA:
        // The state is checked again here, so a download never starts while CanDownload is false,
        // whatever sent the command.
        if (CanDownload())
            OnDownloadLogData();
        return true;
    case ID_REAL_TIME_DATA_MODE: OnStartRealTimeMode(); return true;
    case ID_REQUERY_VEHICLE_INFO: OnRetryVehicleInfo(); return true;
    case ID_DISCONNECT_FROM_TOOL: OnDisconnectFromTool(); return true;
    case ID_RECONNECT_TO_TOOL: OnReconnectToTool(); return true;
    case ID_SHOW_TOOL_INFO: OnViewShowToolInfo(); return true;
    case ID_SHOW_VEHICLE_INFO: OnViewShowCurrentVehicle(); return true;
    case ID_SHOW_TROUBLE_CODES: OnShowDiagnostics(); return true;
    case ID_SHOW_SUPPORTED_VEHICLES: OnShowSupportedVehicles(); return true;
    case ID_STARTUP_SUPPORTED_VEHICLES:
        // The startup variant shows the supported vehicles only when the user's option asks for
        // it.
        if (m_options.showSupportedOnStartup)
            OnShowSupportedVehicles();
        return true;
    default: return false;
    }
}

void CVelmoraDoc::OnReconnectToTool()
{
    // Does nothing when a thread already runs or there is no link to start one on.
    if (GetCommThread() || !m_link)
        return;
    CInfoPageState& page = Page();
    // The priority is reset before the routine connecting page is shown with its fields blanked.
    page.ResetInfoPagePriority();
    page.ShowInfoPage("GET_INFO.HTM", kPagePriority);
    page.SetInfoPageField("ERROR", kBlank);
    page.SetInfoPageField("STATUS", kBlank);
    m_link->StartCommThread(m_options.highSpeedSerial);
}

void CVelmoraDoc::OnDisconnectFromTool()
{
    if (!GetCommThread())
        return;
    // Live data is detached before the thread stops. GetLiveData binds it again to whatever thread
    // runs next.
    m_liveData.SetCommThread(nullptr);
    m_link->StopCommThread();
    CInfoPageState& page = Page();
    page.RequestInfoTabActivation();
    page.ShowInfoPage("DISCONNECTED.HTM", kDisconnectedPriority);
    page.SetInfoPageField("ERROR", kBlank);
    page.SetInfoPageField("STATUS", kBlank);
}

void CVelmoraDoc::OnConnectionStateChanged(int state)
{
    if (IsCapturing()) {
        CInfoPageState& page = Page();
        // Only a change from up to down counts as lost. Examples: 3 to 1 shows the error page, 3
        // to 2 the warning, 2 to 3 the connected page, 1 to 3 nothing.
        const bool lost = !IsLinkUp(state) && IsLinkUp(m_lastConnectionState);
        if (lost) {
            page.RequestInfoTabActivation();
            page.ShowInfoPage("CONN_ERROR.HTM", kLinkLostPriority);
        } else if (m_lastConnectionState == kLinkGood && state == kLinkTrouble) {
            page.ShowInfoPage("CONN_WARNING.HTM", kCapturePagePriority);
        } else if (m_lastConnectionState == kLinkTrouble && state == kLinkGood) {
            page.ShowInfoPage("CONNECTED.HTM", kCapturePagePriority);
        }
    }
    // Recorded even when not capturing, so that a capture started later compares against the real
    // previous state.
    m_lastConnectionState = state;
}

void CVelmoraDoc::ShowConnectionPage()
{
    CInfoPageState& page = Page();
    page.ResetInfoPagePriority();
    const CCommThread* thread = GetCommThread();
    // The priority is reset even when there is no thread, but then no page is shown.
    if (!thread)
        return;
    // The first match wins: not connected, live source, legacy binary link, then the vehicle
    // check.
    if (!thread->IsConnected())
        page.ShowInfoPage("WELCOME.HTM", kPagePriority);
    else if (m_dataSource == SourceLive)
        page.ShowInfoPage("LIVE_DATA.HTM", kPagePriority);
    else if (thread->IsBinaryStreamMode())
        page.ShowInfoPage("CONNECTED_LEGACY.HTM", kPagePriority);
    else if (m_vehicleId.IsValid() && g_PidRecordMgr.AllPidsTested(true))
        page.ShowInfoPage("CONNECTED.HTM", kPagePriority);
    else
        page.ShowInfoPage("NO_VIN.HTM", kPagePriority);
}

void CVelmoraDoc::CloneCommToolInfo()
{
    CCommThread* thread = GetCommThread();
    if (!thread)
        return;
    thread->CloneToolInfo(m_toolInfo);
    // Analog inputs, when the tool reports any, reach the log data as XML written from the
    // thread's vector.
    const CAnalogInputVector inputs = thread->GetAnalogInputs();
    if (!inputs.empty()) {
        g_EventLog.Info(VLOG_PLACE, "CVelmoraDoc::CloneCommToolInfo",
                        FormatLogText("analog_input vector length=%d", static_cast<int>(inputs.size())));
        const std::unique_ptr<TiXmlElement> element = inputs.WriteAsXml();
        if (element)
            m_logData.ReadAnalogInputs(element.get());
    }
    // Tool info observers run only when the clone produced a root element.
    if (m_toolInfo.RootElement())
        OnUpdateToolInfo();
}

void CVelmoraDoc::CloneCommVehicleInfo(bool query)
{
    CCommThread* thread = GetCommThread();
    if (!thread)
        return;
    thread->CloneVehicleInfo(m_vehicleInfo);
    // The query flag is passed through to OnUpdateVehicleInfo; ReadDownloadedFile clones with
    // false.
    if (m_vehicleInfo.RootElement())
        OnUpdateVehicleInfo(true, query);
}

void CVelmoraDoc::OnToolInfoReady()
{
    // While a log file is the source, the tool's identity from the thread is ignored, so the
    // opened log keeps its own.
    if (m_dataSource != SourceLogFile)
        CloneCommToolInfo();
}

void CVelmoraDoc::OnVehicleInfoReady()
{
    if (m_dataSource != SourceLogFile)
        CloneCommVehicleInfo(true);
}

void CVelmoraDoc::OnPacketNotify()
{
    CloseWaitDialog();
    // Any packet proves the line alive: the wait ends, and a connected link is marked good.
    if (CCommThread* thread = GetCommThread(); thread && thread->IsConnected())
        thread->SetDriverState(kLinkGood);
}

void CVelmoraDoc::OnLiveDataFailure(const std::string& reply)
{
    // The layout is marked unchanged and live streaming stops before the error page, leaving
    // playback stopped at normal speed.
    SetLayoutModified(false, false);
    UpdatePlaybackRange();
    GetLiveData().StopStreaming(m_logData, IsRecordPaused());
    m_playback.SetState(CPlaybackModel::Stopped);
    m_playback.SetSpeed(CPlaybackModel::kPlaySpeed);
    CInfoPageState& page = Page();
    // The tool's reply becomes the error text, escaped because it lands in an HTML page.
    page.SetInfoPageField("ERROR", EscapeHtml(GetLiveData().GetSteamStartErrorMessage(reply)));
    page.RequestInfoTabActivation();
    page.ShowInfoPage("LIVE_DATA_FAIL.HTM", kLiveDataFailPriority);
    CloseWaitDialog();
}

// The stream ended, as the tool ended it or because it broke off (the line was lost, or stayed
// silent past the framing's patience): the recording ends with it, its samples kept. When the
// link went down with it the page says so first.
void CVelmoraDoc::OnLiveStreamEnded()
{
    // A stream that outlived its recording's halts ends late: the recording after it goes on.
    if (!GetLiveData().HasOwnStreamEnded())
        return;
    // The error page appears only while capturing, and only when the link is no longer good.
    // OnStop then ends the recording either way.
    if (IsCapturing() && GetLinkState() != kLinkGood) {
        CInfoPageState& page = Page();
        page.RequestInfoTabActivation();
        page.ShowInfoPage("CONN_ERROR.HTM", kLinkLostPriority);
    }
    OnStop();
}

void CVelmoraDoc::OnCommRelay(int id)
{
    // Packets-ready relays go through TakeNotice and every other relay through Take with no text.
    // HandleLinkResult tells relays from replies by whether text is present.
    if (id == CommPost::ID_COMM_PACKETS_READY)
        m_linkResults.TakeNotice(id);
    else
        m_linkResults.Take({id, std::nullopt});
}

void CVelmoraDoc::OnCommResult(int id, const std::string& text)
{
    m_linkResults.Take({id, text});
}

void CVelmoraDoc::HandleLinkResult(const CLinkResultGate::Result& result)
{
    // The same id can arrive either way: a live-data failure without text is ignored as a relay,
    // but with text it is handled as a reply.
    if (result.text)
        HandleReply(result.id, *result.text);
    else
        HandleRelay(result.id);
}

void CVelmoraDoc::HandleRelay(int id)
{
    switch (id) {
    case CommPost::ID_PLAYBACK_STOP: OnLiveStreamEnded(); break;
    case CommPost::ID_COMM_VEHICLE_INFO_READY: OnVehicleInfoReady(); break;
    case CommPost::ID_COMM_TOOL_INFO_READY: OnToolInfoReady(); break;
    // A stream gone idle changes nothing in the document: its end follows.
    case CommPost::ID_COMM_LIVE_DATA_FAILED: break;
    case CommPost::ID_COMM_PACKETS_READY: OnPacketNotify(); break;
    case CommPost::ID_COMM_DIAGNOSTICS_FAILED: OnDiagnosticsFailure(); break;
    case LivePost::ID_COMM_PID_SUPPORT_FAILED: OnPidSupportedFailure(); break;
    case LivePost::ID_COMM_PID_SUPPORT_INIT_FAILED: OnPidSupportedInitFailure(); break;
    case CommPost::ID_COMM_LOG_DOWNLOADED: OnLogDownloadSuccess(); break;
    case CommPost::ID_COMM_LOG_DOWNLOAD_FAILED: OnLogDownloadFailure(); break;
    // The menu commands that are relayed on purpose.
    case ID_SHOW_LOG_NOTES: PromptLogNotes(); break;
    case ID_DISCONNECT_FROM_TOOL: OnDisconnectFromTool(); break;
    default:
        // An unknown relay is logged and otherwise dropped.
        g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnCommRelay",
                         FormatLogText("Relayed result %d has no handler.", id));
        break;
    }
}

void CVelmoraDoc::HandleReply(int id, const std::string& text)
{
    switch (id) {
    case CommPost::ID_COMM_LIVE_DATA_FAILED: OnLiveDataFailure(text); break;
    case CommPost::ID_COMM_DIAGNOSTICS_RESULT: OnDiagnosticsResult(text); break;
    case LivePost::ID_COMM_PID_SUPPORT_RESULT: OnPidSupportedSuccess(text); break;
    case CommPost::ID_COMM_FILE_LIST_RESULT: OnFileListResult(text); break;
    case CommPost::ID_COMM_FILE_LIST_FAILED: OnFileListFailure(); break;
    default:
        g_EventLog.Error(VLOG_PLACE, "CVelmoraDoc::OnCommResult",
                         "OnCommResult called with unknown wParam message ID!");
        break;
    }
}

void CVelmoraDoc::ShowWaitDialog()
{
    // Any earlier dialog is closed first, so at most one wait dialog exists at a time.
    CloseWaitDialog();
    // Only a document on screen shows that it waits for the tool.
    if (m_paramsView)
        m_waitDialog = new CWaitDialog(m_paramsView->window());
}

void CVelmoraDoc::CloseWaitDialog()
{
    // None is left when the window went first and took its dialog with it.
    delete m_waitDialog.data();
    m_waitDialog = nullptr;
}

void CVelmoraDoc::ActivateInfoTab()
{
    ShowInfoTab();
    if (!m_paramsView)
        return;
    // The tab holding a CWebView is brought to the front. With no such tab the current tab stays.
    if (QWidget* info = m_paramsView->FindTabView(CWebView::staticMetaObject))
        m_paramsView->GetTabStrip()->setCurrentWidget(info);
}

// Each line is cut as a view cuts a shown text: the tool and the vehicle name themselves, and a
// line of megabytes a log gave would take the window minutes to lay out.
void CVelmoraDoc::ShowInformation(unsigned captionId, const std::string& text)
{
    const QString decoded = CStoredText::Decode(text);
    QString shown;
    // A newline goes before every line except the first, so empty lines survive. Example: "A\n\nB"
    // splits at positions 0, 2 and 3, giving "A", "\n" and "\nB", which rebuild "A\n\nB".
    for (const QStringRef& line : decoded.splitRef(QLatin1Char('\n'))) {
        if (!shown.isEmpty() || line.position() > 0)
            shown += QLatin1Char('\n');
        shown += CStoredText::Shown(line.toString());
    }
    m_prompts.ShowInformation(QString::fromStdString(LoadResString(captionId)), shown);
}

void CVelmoraDoc::OnViewShowToolInfo()
{
    ShowInformation(kToolInfoCaption, ToolInfoText(m_toolInfo));
}

void CVelmoraDoc::OnViewShowCurrentVehicle()
{
    try {
        // Building the vehicle text is guarded; a failure there is logged instead of shown.
        ShowInformation(kVehicleInfoCaption, VehicleInfoText(m_vehicleInfo));
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnViewShowCurrentVehicle");
    }
}

void CVelmoraDoc::OnShowDiagnostics()
{
    // The wait dialog opens before the command is queued. OnDiagnosticsResult or
    // OnDiagnosticsFailure closes it.
    ShowWaitDialog();
    CRpcCommand request;
    request.AddQuery("get_diagnostics");
    std::unique_ptr<CToolCommand> command = request.ToToolCommand();
    command->SetSuccessNotification(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_DIAGNOSTICS_RESULT,
                                    NotifyText::ReplyText);
    // Sent without text, the failure is handled among the relays, while the result with its reply
    // text is handled among the replies.
    command->SetFailureNotification(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_DIAGNOSTICS_FAILED, NotifyText::None);
    command->SetRetries(kDiagnosticsRetries);
    if (CCommThread* thread = GetCommThread())
        thread->AddCommand(std::move(command));
}

void CVelmoraDoc::OnDiagnosticsResult(const std::string& reply)
{
    CloseWaitDialog();
    ShowInformation(kDiagnosticsCaption, DiagnosticsText(reply));
}

void CVelmoraDoc::OnDiagnosticsFailure()
{
    CloseWaitDialog();
    ShowInformation(kDiagnosticsCaption, LoadResString(kDiagnosticsFailed));
}

void CVelmoraDoc::OnShowSupportedVehicles()
{
    m_prompts.ShowPage(QStringLiteral("SUPPORTED.HTM"));
}

void CVelmoraDoc::OnInfrequentPidsToggled()
{
    const CCommThread* thread = GetCommThread();
    // The question is asked only on a connected XML-RPC link, the only kind OnRetryVehicleInfo
    // serves here.
    if (!thread || !thread->IsConnected() || !thread->IsXmlRpcMode())
        return;
    if (m_prompts.AskYesNo(QString::fromStdString(LoadResString(kRequeryQuestion)), IDocumentPrompts::Information))
        OnRetryVehicleInfo();
}

void CVelmoraDoc::SaveStaticParamLayout(bool freeze)
{
    if (!m_paramsView)
        return;
    try {
        // A freezing caller leaves updates off; LoadStaticParamLayout(true) is what turns them
        // back on.
        if (freeze)
            m_paramsView->setUpdatesEnabled(false);
        // The previous layout is discarded first, so a view that writes no XML leaves the stored
        // layout empty rather than stale.
        m_staticLayout.Clear();
        if (TiXmlElement* layout = m_paramsView->WriteAsXml())
            m_staticLayout.LinkEndChild(layout);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::SaveStaticParamLayout");
    }
}

void CVelmoraDoc::LoadStaticParamLayout(bool release)
{
    if (!m_paramsView)
        return;
    try {
        // Reads back whatever SaveStaticParamLayout last stored, restoring the dashboard after a
        // download replaces the records.
        m_paramsView->ReadFromXml(m_staticLayout.RootElement());
        if (release)
            m_paramsView->setUpdatesEnabled(true);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::LoadStaticParamLayout");
    }
}
