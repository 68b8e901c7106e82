// The document's playback and recording: a position in milliseconds of log time that the views
// follow, moved by a 50 ms tick, and the tuner's stream taken into the log on the same tick.
#include "app/VelmoraDoc.h"

#include "app/DocumentPrompts.h"
#include "app/FrameCommands.h"
#include "app/LiveRecording.h"
#include "data/ParamDescriptor.h"
#include "data/PidRecord.h"
#include "data/PidRecordMgr.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "util/TextHelpers.h"
#include "views/chart/ParamChartView.h"
#include "views/pages/InfoPageState.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeView.h"

#include <QApplication>

#include <utility>

namespace {

// A tick runs only when more than this many milliseconds passed since the last one.
const uint32_t kTickThrottleMs = 30;

const int kPlaySpeed = CPlaybackModel::kPlaySpeed;
const int kFastForwardSpeed = CPlaybackModel::kFastForwardSpeed;
const int kRewindSpeed = CPlaybackModel::kRewindSpeed;

// Shift makes the step keys move the data cursor four samples at a time.
const int kShiftSteps = 4;

// The message boxes when the tabs hold no parameter, or more than the stream carries.
const unsigned kNoParamsSelected = 36;
const unsigned kTooManyParams = 37;

QString TimeText(int64_t ms)
{
    return QString::fromStdString(FormatMsTime(ms));
}

} // namespace

void CVelmoraDoc::SetPlaybackPosition(int positionMs, bool notify)
{
    m_logData.SeekToTime(positionMs);
    m_playback.SetPosition(positionMs);
    SetStatusText(QStringLiteral("Playback Position: ") + TimeText(positionMs));
    if (notify)
        SendToAllTabs(ViewMsg::PlaybackPosition{positionMs});
}

void CVelmoraDoc::GetPlaybackRange(uint32_t& first, uint32_t& last) const
{
    first = 0;
    last = 0;
    if (!m_paramsView)
        return;
    bool found = false;
    for (int32_t index = 0; index < m_logData.GetChannelCount(); ++index) {
        const CParamDescriptor* channel = m_logData.GetChannel(index);
        if (!channel || !channel->GetAddress() || channel->IsEmpty() ||
            !m_paramsView->IsParamInAnyTab(*channel->GetAddress()))
            continue;
        const uint32_t channelFirst = channel->GetFirstSample()->GetTime();
        const uint32_t channelLast = channel->GetLastSample()->GetTime();
        if (!found || channelFirst < first)
            first = channelFirst;
        if (!found || channelLast > last)
            last = channelLast;
        found = true;
    }
}

void CVelmoraDoc::UpdatePlaybackRange(uint32_t* first, uint32_t* last, bool seek)
{
    uint32_t rangeFirst = 0;
    uint32_t rangeLast = 0;
    GetPlaybackRange(rangeFirst, rangeLast);
    m_playback.SetRange(rangeFirst, rangeLast);
    if (first)
        *first = rangeFirst;
    if (last)
        *last = rangeLast;
    if (seek)
        SetPlaybackPosition(static_cast<int>(rangeFirst), true);
}

void CVelmoraDoc::OnTimer()
{
    const uint32_t now = m_playback.Now();
    if (now - m_playback.GetLastTimerTick() <= kTickThrottleMs)
        return;
    try {
        switch (m_playback.GetState()) {
        case CPlaybackModel::Playing: AdvancePlayback(now); break;
        case CPlaybackModel::Recording: TakeLivePackets(false); break;
        case CPlaybackModel::RecordPaused: TakeLivePackets(true); break;
        default:
            // A later start or resume counts its time from here.
            m_playback.SetLastStepTick(now);
            break;
        }
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnTimer");
    }
    m_playback.SetLastTimerTick(m_playback.Now());
}

void CVelmoraDoc::AdvancePlayback(uint32_t now)
{
    const int speed = m_playback.GetSpeed();
    // The elapsed ticks are unsigned, so the difference stays right across the clock's wrap.
    int position = GetPlaybackPosition() + static_cast<int>(now - m_playback.GetLastStepTick()) * speed;
    if (speed > 0 && position >= m_playback.GetRangeMax()) {
        position = m_playback.GetRangeMax();
        StopPlayback();
    } else if (speed < 0 && position <= m_playback.GetRangeMin()) {
        position = m_playback.GetRangeMin();
        StopPlayback();
    }
    m_playback.SetLastStepTick(now);
    SetPlaybackPosition(position, true);
}

void CVelmoraDoc::TakeLivePackets(bool liveOnly)
{
    if (!m_liveRecording || !m_liveRecording->ProcessPendingPackets(m_logData, liveOnly))
        return;
    ShowRunningTime(liveOnly);
    // Recorded samples are the user's data: from the first one on, clearing, opening or
    // closing asks to save them.
    if (!liveOnly && HasLogData() && !m_modified)
        SetLayoutModified(true, false);
    if (liveOnly)
        SendToAllTabs(ViewMsg::LiveDataPaused{});
    else
        SendToAllTabs(ViewMsg::LiveDataUpdate{});
}

void CVelmoraDoc::Play()
{
    try {
        if (!IsStopped() || !m_paramsView)
            return;
        uint32_t first = 0;
        uint32_t last = 0;
        UpdatePlaybackRange(&first, &last, false);
        if (first >= last || !m_logData.HasSamples())
            return;
        m_playback.SetLastStepTick(m_playback.Now());
        // Playing starts where the slider shows the position.
        int position = m_playback.GetShownPosition();
        m_playback.SetSpeed(kPlaySpeed);
        // At the end already: play the log again from its start.
        if (static_cast<int64_t>(position) >= last || position >= m_playback.GetRangeMax())
            position = static_cast<int>(first);
        m_playback.SetPosition(position);
        m_playback.SetState(CPlaybackModel::Playing);
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::Play");
    }
}

void CVelmoraDoc::Resume()
{
    if (!IsPlayPaused())
        return;
    m_playback.SetState(CPlaybackModel::Playing);
    // Playback goes on from where the user put the active chart's data cursor.
    const int cursorTime = GetChartCursorTime();
    if (cursorTime != -1)
        SetPlaybackPosition(cursorTime, true);
}

void CVelmoraDoc::Pause()
{
    if (IsPlaying())
        m_playback.SetState(CPlaybackModel::PlayPaused);
    else if (IsRecording())
        m_playback.SetState(CPlaybackModel::RecordPaused);
}

void CVelmoraDoc::StopPlayback()
{
    if (IsStopped())
        return;
    if (IsCapturing())
        StopRecording();
    else
        m_playback.SetState(CPlaybackModel::Stopped);
}

bool CVelmoraDoc::CanRunAtSpeed(int speed) const
{
    if (IsCapturing() || !m_logData.HasSamples())
        return false;
    return IsStopped() || IsPlayPaused() || (IsPlaying() && m_playback.GetSpeed() != speed);
}

bool CVelmoraDoc::CanStep() const
{
    return (IsStopped() || IsPlayPaused()) && m_logData.HasSamples();
}

void CVelmoraDoc::OnPlay()
{
    if (!CanRunAtSpeed(kPlaySpeed))
        return;
    m_playback.SetSpeed(kPlaySpeed);
    if (IsStopped())
        Play();
    else if (IsPlayPaused())
        Resume();
}

void CVelmoraDoc::OnPause()
{
    if (IsPlayingOrRecording())
        Pause();
}

void CVelmoraDoc::OnStop()
{
    StopPlayback();
}

void CVelmoraDoc::OnFastForward()
{
    RunAtSpeed(kFastForwardSpeed);
}

void CVelmoraDoc::OnRewind()
{
    RunAtSpeed(kRewindSpeed);
}

void CVelmoraDoc::RunAtSpeed(int speed)
{
    if (!CanRunAtSpeed(speed))
        return;
    if (IsStopped()) {
        // While stopped the position only jumps to the end (forward) or the start (backward).
        if (speed > 0) {
            uint32_t last = static_cast<uint32_t>(GetPlaybackPosition());
            UpdatePlaybackRange(nullptr, &last, false);
            SetPlaybackPosition(static_cast<int>(last), true);
        } else {
            SetPlaybackPosition(0, true);
        }
        return;
    }
    // Playing goes on at the new speed; paused resumes at it.
    if (IsPlayPaused())
        Resume();
    m_playback.SetSpeed(speed);
}

void CVelmoraDoc::StepForward(int steps)
{
    StepCursor(true, steps);
}

void CVelmoraDoc::StepBackward(int steps)
{
    StepCursor(false, steps);
}

void CVelmoraDoc::StepCursor(bool forward, int steps)
{
    if (!CanStep() || !m_paramsView)
        return;
    if (CParamTabView* tab = m_paramsView->GetActiveTabView())
        tab->SendToParamView(ViewMsg::StepCursor{forward, steps});
}

void CVelmoraDoc::OnSliderScroll(int positionMs)
{
    if (IsCapturing())
        return;
    SetPlaybackPosition(positionMs, true);
}

int CVelmoraDoc::GetChartCursorTime() const
{
    CParamTabView* tab = m_paramsView ? m_paramsView->GetActiveTabView() : nullptr;
    const auto* chart = tab ? qobject_cast<const CParamChartView*>(tab->GetParamView()) : nullptr;
    return chart ? chart->GetCursorTime() : -1;
}

bool CVelmoraDoc::IsLinkReadyForLiveData() const
{
    const ILiveRecording* live = m_liveRecording;
    return live && live->IsConnected() && live->IsXmlRpcMode() && live->IsToolInfoValid() &&
           live->IsVehicleInfoValid() && !live->IsPidQueryInProgress();
}

// The log names its vehicle by VIN or calibration id, so that the recording can be found again.
bool CVelmoraDoc::CanRecordLog() const
{
    const CVehicleIdentifier& vehicle = m_logData.GetVehicleIdentifier();
    return IsLinkReadyForLiveData() && m_dataSource == SourceLive &&
           (vehicle.GetVin().IsValid() || !vehicle.GetCalId().empty());
}

// The buttons follow the connected vehicle; recording itself asks the log's.
bool CVelmoraDoc::CanEnableRecord() const
{
    return IsLinkReadyForLiveData() && m_dataSource == SourceLive && m_vehicleId.IsValid();
}

bool CVelmoraDoc::CanStartRealTimeMode() const
{
    return IsStopped() && IsLinkReadyForLiveData() && m_vehicleId.IsValid() && g_PidRecordMgr.AnyPidSupported();
}

void CVelmoraDoc::ShowLiveDashboard()
{
    if (!(m_options.loadDefaultDashboard && LoadDefaultDashboard()))
        LoadStaticParamLayout(true);
}

void CVelmoraDoc::ShowLiveDashboardAfterSupport()
{
    if (!m_dashboardAwaitsSupport || IsPidQueryInProgress())
        return;
    m_dashboardAwaitsSupport = false;
    if (m_dataSource != SourceLive)
        return;
    ShowLiveDashboard();
    // The stream and the status bar follow the dashboard's parameters.
    OnParamSelectionChanged();
}

void CVelmoraDoc::OnStartRealTimeMode()
{
    if (CheckRecordingLock(false))
        return;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        StopPlayback();
        SaveStaticParamLayout(true);
        // Only real data changes ask to be saved.
        const bool dataModified = m_dataModified;
        if (!dataModified)
            SetModifiedFlag(false);
        if (!OnNewDocument()) {
            if (m_paramsView)
                m_paramsView->setUpdatesEnabled(true);
            QApplication::restoreOverrideCursor();
            return;
        }
        bool liveSourceSet = false;
        if (m_dataSource == SourceNone) {
            CloneCommVehicleInfo(true);
            UpdatePIDsFromVehicleData();
            // A dashboard shows only what the tree holds: while the tool is asked what the
            // vehicle supports, the dashboard waits for its answers.
            m_dashboardAwaitsSupport = IsPidQueryInProgress();
            if (m_dashboardAwaitsSupport) {
                if (m_paramsView)
                    m_paramsView->setUpdatesEnabled(true);
            } else {
                ShowLiveDashboard();
            }
            m_dataSource = SourceLive;
            liveSourceSet = true;
        }
        // The status bar tells how much of the stream the kept dashboard's parameters fill.
        OnParamSelectionChanged();
        if (!dataModified || liveSourceSet) {
            CInfoPageState& page = GetInfoPageState();
            page.ResetInfoPagePriority();
            page.SetInfoPageField("STATUS", "Live Data Mode");
            page.SetInfoPageField("ERROR", "&nbsp;");
            page.ShowInfoPage("LIVE_DATA.HTM", 5);
        }
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::OnStartRealTimeMode");
    }
    QApplication::restoreOverrideCursor();
}

void CVelmoraDoc::OnRecord()
{
    if (IsRecordPaused()) {
        m_playback.SetState(CPlaybackModel::Recording);
        return;
    }
    if (!IsStopped() || !CanRecordLog())
        return;
    if (m_logData.HasSamples())
        OnStartRealTimeMode();
    Record();
}

void CVelmoraDoc::OnConnect()
{
    OnRecord();
    if (IsRecording())
        Pause();
}

void CVelmoraDoc::Record()
{
    try {
        if (!IsStopped() || m_logData.HasSamples() || m_dataSource != SourceLive || !m_liveRecording)
            return;
        const double percentUsed = SetLiveDataParams();
        if (percentUsed <= 0.0) {
            m_prompts.Message(QString::fromStdString(LoadResString(kNoParamsSelected)), IDocumentPrompts::Stop);
            return;
        }
        if (percentUsed > 100.0)
            m_prompts.Message(QString::fromStdString(LoadResString(kTooManyParams)), IDocumentPrompts::Exclamation);
        SetLayoutModified(true, false);
        RemoveTreeItemsNotStreamed();
        if (m_liveRecording->StartStreaming()) {
            m_playback.SetState(CPlaybackModel::Recording);
            ShowWaitDialog();
        }
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::Record");
    }
}

// While recording, the tree offers only what the stream carries; the groups stay.
void CVelmoraDoc::RemoveTreeItemsNotStreamed()
{
    if (!m_paramTree || !m_liveRecording)
        return;
    const ILiveRecording& live = *m_liveRecording;
    const auto streamed = [&live](const CParamAddressBase& address) { return live.HoldsParam(address); };
    m_paramTree->setUpdatesEnabled(false);
    for (const auto& [isDmr, isExternal] : {std::pair(false, false), std::pair(true, false), std::pair(false, true)}) {
        if (QTreeWidgetItem* group = m_paramTree->GetGroupItem(isDmr, isExternal))
            m_paramTree->RemoveItemsNotIn(streamed, group, true);
    }
    m_paramTree->setUpdatesEnabled(true);
}

void CVelmoraDoc::OnParamSelectionChanged()
{
    if (m_dataSource != SourceLive || m_logData.HasSamples())
        return;
    const double percentUsed = SetLiveDataParams();
    SetStatusText(QString::asprintf("%0.0f%% of live data parameter capacity used.", percentUsed));
}

double CVelmoraDoc::SetLiveDataParams()
{
    if (!m_liveRecording)
        return 0.0;
    try {
        m_liveRecording->ClearParams();
        m_liveRecording->SetParamType(0);
        std::vector<const CParamAddressBase*> params;
        if (m_paramsView)
            m_paramsView->CollectTabParams(params);
        for (const CParamAddressBase* address : params) {
            if (!address)
                continue;
            m_logData.FindOrAddParam(*address);
            AddLiveParam(address);
        }
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraDoc::SetLiveDataParams");
    }
    return m_liveRecording->GetCapacityUsedPercent();
}

// The stream carries a parameter by its record's byte size; a parameter without a record
// cannot be streamed and is left out.
void CVelmoraDoc::AddLiveParam(const CParamAddressBase* address)
{
    const CPidRecord* record = address ? address->GetPidRecord() : nullptr;
    if (!record || !m_liveRecording)
        return;
    if (m_liveRecording->AddParam(*address, record->GetSize()))
        m_logData.FindOrAddParam(*address);
}

void CVelmoraDoc::ShowRunningTime(bool paused)
{
    if (!m_liveRecording)
        return;
    QString text = QStringLiteral("Running Time: ") + TimeText(m_liveRecording->GetRunningTime());
    if (paused)
        text += QStringLiteral(" PAUSED");
    SetStatusText(text);
}

void CVelmoraDoc::StopRecording()
{
    CloseWaitDialog();
    const bool liveOnly = IsRecordPaused();
    if (m_liveRecording)
        m_liveRecording->StopStreaming(m_logData, liveOnly);
    // The recording's time stays on show, no longer paused.
    if (liveOnly)
        ShowRunningTime(false);
    // After the stream's last packets, so that the slider covers every recorded sample. The
    // views show the newest samples; the slider stands there too, so that the position is the
    // one they show (Play then starts again from the beginning).
    uint32_t last = 0;
    UpdatePlaybackRange(nullptr, &last, false);
    m_logData.SeekToTime(static_cast<int32_t>(last));
    m_playback.SetPosition(static_cast<int>(last));
    m_playback.SetState(CPlaybackModel::Stopped);
    m_playback.SetSpeed(kPlaySpeed);
    CInfoPageState& page = GetInfoPageState();
    if (!m_logData.HasSamples()) {
        page.ResetInfoPagePriority();
        page.SetInfoPageField("STATUS", "Live Data Halted");
        page.SetInfoPageField("ERROR", "No data was recorded.");
        page.ShowInfoPage("LIVE_DATA.HTM", 5);
        return;
    }
    // Marked before the save, so that a cancelled save still leaves the recording to be saved
    // and a completed one leaves the document clean.
    SetLayoutModified(true, false);
    if (m_options.promptSaveAfterRecord)
        DoSave(QString());
    page.ShowInfoPage("PLAY_BACK.HTM", 5);
}

bool CVelmoraDoc::OnPlaybackKey(int code, bool shift)
{
    const int steps = shift ? kShiftSteps : 1;
    switch (code) {
    case 32: // Space
        if (IsRecordPaused())
            OnRecord();
        else if (IsRecording())
            Pause();
        else if (IsStopped())
            OnConnect();
        return true;
    case 33: // Page Up
    case 37: // Left
    case 45: // "-"
    case 95: // "_"
    case 189: // minus key
        StepBackward(steps);
        return true;
    case 34: // Page Down
    case 39: // Right
    case 43: // "+"
    case 61: // "="
    case 187: // plus key
        StepForward(steps);
        return true;
    case 35: // End
    case 70: // "F"
    case 102: // "f"
        OnFastForward();
        return true;
    case 36: // Home
    case 87: // "W"
    case 119: // "w"
        OnRewind();
        return true;
    case 67: // "C"
    case 99: // "c"
        OnConnect();
        return true;
    case 68: // "D"
    case 100: // "d"
        if (CanStartRealTimeMode())
            OnStartRealTimeMode();
        return true;
    case 80: // "P"
    case 112: // "p", and F1 as a key code
        if (IsRecording() || (IsPlaying() && m_playback.GetSpeed() == kPlaySpeed))
            Pause();
        else
            OnPlay();
        return true;
    case 82: // "R"
    case 114: // "r"
        OnRecord();
        return true;
    case 83: // "S"
    case 115: // "s"
        OnStop();
        return true;
    default: return false;
    }
}

bool CVelmoraDoc::IsCommandEnabled(int command) const
{
    switch (command) {
    case ID_PLAYBACK_PLAY: return CanRunAtSpeed(kPlaySpeed);
    case ID_PLAYBACK_PAUSE: return IsPlayingOrRecording();
    case ID_PLAYBACK_STOP: return !IsStopped();
    case ID_PLAYBACK_RECORD: return (IsStopped() || IsRecordPaused()) && CanEnableRecord();
    case ID_PLAYBACK_CONNECT: return IsStopped() && CanEnableRecord();
    case ID_PLAYBACK_FAST_FORWARD: return CanRunAtSpeed(kFastForwardSpeed);
    case ID_PLAYBACK_REWIND: return CanRunAtSpeed(kRewindSpeed);
    case ID_PLAYBACK_STEP_FORWARD:
    case ID_PLAYBACK_STEP_BACK: return CanStep();
    case ID_PLAYBACK_SLIDER: return !IsCapturing() && m_logData.HasSamples();
    default: return true;
    }
}
