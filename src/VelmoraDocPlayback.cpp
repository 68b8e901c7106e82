// The document's playback: a position in milliseconds of log time that the views follow.
#include "VelmoraDoc.h"

#include "FrameCommands.h"
#include "MainFrame.h"
#include "PlaybackSliderCtrl.h"
#include "StatusBarText.h"
#include "data/ParamDescriptor.h"
#include "util/TextHelpers.h"
#include "views/ParamsView.h"

// Seeks the log data before recording the position, then shows the position as formatted time in
// the status bar. It sends WM_PLAYBACK_POSITION to every params tab only when notify is set and a
// params view exists. The slider is moved through SetPosUnlessDragging, so a drag in progress
// keeps its place.
void CVelmoraDoc::SetPlaybackPosition(int positionMs, bool notify)
{
    m_logData.SeekToTime(positionMs);
    m_playbackPosition = positionMs;
    SetStatusBarText(QStringLiteral("Playback Position: ") + QString::fromStdString(FormatMsTime(positionMs)));
    if (notify && m_paramsView)
        m_paramsView->SendToAllTabs(WM_PLAYBACK_POSITION, static_cast<uintptr_t>(positionMs), 0);
    if (CPlaybackSliderCtrl* slider = GetPlaybackSlider())
        slider->SetPosUnlessDragging(positionMs);
}

// Gives the earliest first sample time and the latest last sample time over the channels shown in
// some tab. Both bounds are 0 when there is no params view or no channel qualifies. Example:
// channels spanning 100 to 900 and 50 to 700 give first 50 and last 900.
void CVelmoraDoc::GetPlaybackRange(uint32_t& first, uint32_t& last) const
{
    first = 0;
    last = 0;
    if (!m_paramsView)
        return;
    // The first qualifying channel sets both bounds outright; otherwise the starting 0 would win
    // every comparison for first.
    bool found = false;
    for (int32_t index = 0; index < m_logData.GetChannelCount(); ++index) {
        const CParamDescriptor* channel = m_logData.GetChannel(index);
        // Channels without an address or without samples are skipped before GetFirstSample and
        // GetLastSample are dereferenced.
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

// Without a slider it returns at once and leaves the outputs untouched. Otherwise the slider takes
// the new range but keeps its position, each non-null pointer receives its bound, and seek moves
// playback to the range's start with notification.
void CVelmoraDoc::UpdatePlaybackRange(uint32_t* first, uint32_t* last, bool seek)
{
    CPlaybackSliderCtrl* slider = GetPlaybackSlider();
    if (!slider)
        return;
    uint32_t rangeFirst = 0;
    uint32_t rangeLast = 0;
    GetPlaybackRange(rangeFirst, rangeLast);
    slider->SetRangeKeepPos(rangeFirst, rangeLast);
    if (first)
        *first = rangeFirst;
    if (last)
        *last = rangeLast;
    if (seek)
        SetPlaybackPosition(static_cast<int>(rangeFirst), true);
}

void CVelmoraDoc::StopPlayback()
{
    // The speed goes back to 1 along with the state.
    m_playState = Stopped;
    m_playbackSpeed = 1;
}

void CVelmoraDoc::OnTimer() {}
void CVelmoraDoc::OnPlay() {}
void CVelmoraDoc::OnPause() {}
void CVelmoraDoc::OnStop() {}
void CVelmoraDoc::OnRecord() {}
void CVelmoraDoc::OnConnect() {}
void CVelmoraDoc::OnFastForward() {}
void CVelmoraDoc::OnRewind() {}
void CVelmoraDoc::StepForward(int) {}
void CVelmoraDoc::StepBackward(int) {}
void CVelmoraDoc::OnSliderScroll() {}
bool CVelmoraDoc::OnPlaybackKey(int, bool) { return false; }
int CVelmoraDoc::GetChartCursorTime() const { return -1; }
bool CVelmoraDoc::IsCommandEnabled(int) const { return true; }
