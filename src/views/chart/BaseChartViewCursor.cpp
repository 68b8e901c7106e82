// The chart's data cursor: it follows the document's playback position, steps over the sample
// times of the tab's parameters with the keys, and moves with clicks and drags; and the lines
// growing while the document records.
#include "views/chart/BaseChartView.h"

#include "data/ParamDescriptor.h"
#include "util/TextHelpers.h"
#include "views/PlaybackKeys.h"
#include "views/chart/ChartLegendItem.h"
#include "views/chart/ChartOverlay.h"
#include "views/chart/ChartSeriesData.h"
#include "views/chart/ChartTimeAxis.h"
#include "views/chart/ChartWnd.h"
#include "views/list/ParamListView.h"

#include <qwt_plot_marker.h>

#include <QKeyEvent>

#include <cstdlib>
#include <limits>

namespace {

// The cursor steps at most once per this many milliseconds, however fast keys repeat.
const uint32_t kStepInterval = 31;

} // namespace

// Gives the height the line is drawn at: the normalised value when the value axis is normalised,
// otherwise the raw value, so the cursor marker sits on the drawn line.
double CBaseChartView::PlottedValue(const CParamDescriptor& channel, int32_t index) const
{
    return m_valueAxisMode == NormalisedAxis ? channel.GetNormalizedValue(index) : channel.GetValue(index);
}

void CBaseChartView::PlaceCursor(double days)
{
    // The marker's height stays 0 when the cursor plot index is out of range, the plot has no
    // channel, or no sample is found at the time.
    double value = 0.0;
    if (m_cursorPlot >= 0 && m_cursorPlot < GetPlotCount()) {
        if (const CParamDescriptor* channel = m_plots[static_cast<size_t>(m_cursorPlot)].channel) {
            const int32_t index = channel->FindSampleIndex(DaysToMs(days));
            if (index >= 0)
                value = PlottedValue(*channel, index);
        }
    }
    m_cursor->setValue(days, value);
    // Only the overlay repaints; the marker is drawn there, so the lines are not drawn again.
    m_chart->GetOverlay().updateOverlay();
}

// Snaps ms to the nearest sample time among the list's parameters, passing before and after
// through as the search direction. With seek it only asks the document to move its playback
// position and returns, leaving the cursor fields untouched; otherwise it moves the marker and the
// annotations itself.
void CBaseChartView::MoveCursorTo(int32_t ms, bool seek, bool before, bool after)
{
    const CParamListView* list = GetListView();
    if (!list)
        return;
    const CParamAddressBase* address = nullptr;
    const int32_t time = list->FindNearestSampleTime(ms, before, after, &address, nullptr);
    // With no address, or one with no plot, the previous cursor plot is kept.
    const int plot = address ? FindPlotIndex(*address) : -1;
    if (plot >= 0)
        m_cursorPlot = plot;
    if (seek) {
        if (IViewHost* host = GetDataDocument())
            host->SetPlaybackPosition(time, true);
        return;
    }
    m_cursorTime = time;
    PlaceCursor(MsToDays(time));
    UpdateValueAnnotations();
}

// Reads the time back from the marker, so it follows whatever PlaceCursor or ResetCursor last set.
// Legend rows show the raw value, not the normalised one, and show 0 when a plot has no sample
// there. The time text comes from m_cursorTime instead.
void CBaseChartView::UpdateValueAnnotations()
{
    const int32_t cursorMs = DaysToMs(m_cursor->xValue());
    for (const Plot& plot : m_plots) {
        const CParamDescriptor* channel = plot.channel;
        const int32_t index = channel ? channel->FindSampleIndex(cursorMs) : -1;
        const double value = index >= 0 ? channel->GetValue(index) : 0.0;
        m_legend->SetRowValue(plot.key, QString::fromStdString(FormatSignificant(value)));
        // The parameter of the plot is the address of its log channel.
        if (const CParamAddressBase* address = channel ? channel->GetAddress() : nullptr)
            ReportReading(*address, static_cast<float>(value), CParamRowUpdate::ValueOnly, 0.0f, 0.0f);
    }
    m_legend->SetTimeText(QString::fromStdString(FormatMsTime(m_cursorTime)));
    m_chart->GetOverlay().updateOverlay();
}

// Puts the marker at the origin and time zero, then refreshes the legend and the list for time 0.
void CBaseChartView::ResetCursor()
{
    m_cursorTime = 0;
    m_cursor->setValue(0.0, 0.0);
    UpdateValueAnnotations();
}

// Throttles repeated keys: a step within kStepInterval of the last is dropped. The unsigned
// subtraction survives the tick counter wrapping: last 0xFFFFFFF0 and now 0x10 give 32, so the
// step is taken. The first call is never dropped because m_stepTaken starts false. The tick is
// recorded even when there is no list or steps is 0.
void CBaseChartView::StepCursor(int steps)
{
    const uint32_t now = m_tickCount();
    if (m_stepTaken && now - m_lastStepTick < kStepInterval)
        return;
    const CParamListView* list = GetListView();
    if (list && steps != 0) {
        int32_t time = m_cursorTime;
        const CParamAddressBase* address = nullptr;
        // Each step searches from the previous result, backwards for negative steps and forwards
        // for positive ones; the address kept is the last step's.
        for (int step = 0; step < std::abs(steps); ++step)
            time = list->FindNearestSampleTime(time, steps<0, steps> 0, &address, nullptr);
        // Set before SetCursorSample, which scrolls to m_cursorTime rather than to its argument.
        m_cursorTime = time;
        SetCursorSample(time, address);
    }
    m_lastStepTick = now;
    m_stepTaken = true;
}

// Nearest sample with no direction; End passes the largest time to reach the last sample, and Home
// passes 0 to reach the first.
void CBaseChartView::JumpCursor(int32_t ms)
{
    const CParamListView* list = GetListView();
    if (!list)
        return;
    const CParamAddressBase* address = nullptr;
    const int32_t time = list->FindNearestSampleTime(ms, false, false, &address, nullptr);
    SetCursorSample(time, address);
}

// Hands the time to the document as its playback position instead of moving the marker here. An
// address equal to kUnsetAddress is treated like none and keeps the cursor plot.
void CBaseChartView::SetCursorSample(int32_t ms, const CParamAddressBase* address)
{
    if (address && address->GetAddress64() != CParamAddressBase::kUnsetAddress) {
        const int plot = FindPlotIndex(*address);
        if (plot >= 0)
            m_cursorPlot = plot;
    }
    if (IViewHost* host = GetDataDocument())
        host->SetPlaybackPosition(ms, true);
    EnsureTimeVisible(MsToDays(m_cursorTime), false);
}

// Wraps a reading in a row update stamped with the cursor time for OnParamSelected. columns tells
// which parts of the row apply; the minimum and maximum are passed as 0 when only the value does.
void CBaseChartView::ReportReading(const CParamAddressBase& address, float value, int columns, float minimum,
                                   float maximum)
{
    CParamRowUpdate update;
    update.address = &address;
    update.columns = columns;
    update.value = value;
    update.minimum = minimum;
    update.maximum = maximum;
    update.time = m_cursorTime;
    OnParamSelected(update);
}

// Picks the channel current sample whose time is nearest ms; the strict comparison keeps the
// earlier plot on ties. For example, ms 1000 with samples at 990 and 1012 gives 990. If no channel
// has a current index, best stays ms. The differences are taken in 64 bits so extreme int32 times
// cannot overflow.
void CBaseChartView::OnPlaybackPosition(int32_t ms)
{
    m_cursorTime = ms;
    int32_t best = ms;
    bool found = false;
    ForEachChannelPlot([&](size_t, Plot&, const CParamDescriptor& channel, CParamInfoEx& entry) {
        const int32_t current = channel.GetCurrentIndex();
        if (current < 0)
            return;
        const auto time = static_cast<int32_t>(channel.GetSample(current).GetTime());
        if (!found || std::llabs(int64_t(time) - ms) < std::llabs(int64_t(best) - ms)) {
            best = time;
            found = true;
        }
        // The shown index only rises here, never falls back.
        if (entry.GetShownIndex() < current) {
            entry.SetShownIndex(current);
            entry.ClearWindow();
        }
    });
    EnsureTimeVisible(MsToDays(best), false);
    // Scrolls first, then snaps through the list with seek off. That overwrites m_cursorTime with
    // the found time; with no list, m_cursorTime stays ms and the marker does not move.
    MoveCursorTo(best, false, false, false);
}

void CBaseChartView::OnStepCursor(bool forward, int steps)
{
    StepCursor(forward ? steps : -steps);
    // Repaints the widget after the step.
    update();
}

// While recording: the lines take the new samples, the ranges widen to them, the window
// follows the newest data and the cursor jumps to the newest sample.
void CBaseChartView::OnLiveDataUpdate()
{
    if (!GetDataDocument())
        return;
    // grown and rescale gather the work across all channels, so the chart length and the axes are
    // updated once after the loop, not once per channel.
    bool grown = false;
    bool rescale = false;
    int cursorPlot = -1;
    int32_t cursorTime = 0;
    ForEachChannelPlot([&](size_t index, Plot& plot, const CParamDescriptor& channel, CParamInfoEx& entry) {
        const int32_t last = channel.GetLastIndex();
        if (entry.GetShownIndex() < last) {
            double minimum = 0.0;
            double maximum = 0.0;
            // Takes the minimum and maximum of only the samples not yet shown, from the shown
            // index through last.
            channel.GetMinMax(minimum, maximum, entry.GetShownIndex(), last + 1);
            grown = true;
            plot.data->Sync(&channel);
            if (entry.ExtendRange(static_cast<float>(minimum), static_cast<float>(maximum))) {
                rescale = true;
                ReportReading(*entry.GetAddress(), 0.0f, CParamRowUpdate::RangeOnly, entry.GetMin(), entry.GetMax());
            }
        }
        // Only channels whose last index is above zero compete for the cursor; the latest sample
        // wins, and on equal times the earlier plot is kept.
        if (last > 0) {
            const auto time = static_cast<int32_t>(channel.GetSample(last).GetTime());
            if (cursorPlot < 0 || time > cursorTime) {
                cursorTime = time;
                cursorPlot = static_cast<int>(index);
            }
        }
    });
    // The length takes in every channel at once, so it is worked out once per update.
    if (grown)
        UpdateChartLength();
    // m_rescalePending is set by OnLiveDataPaused, so the next update rescales even when no range
    // grew.
    if (rescale || m_rescalePending) {
        SetYAxisMode(CurrentMode);
        m_rescalePending = false;
    }
    // Marks every channel as shown only after the length and axes have taken in the new samples.
    ForEachChannelPlot([](size_t, Plot&, const CParamDescriptor& channel, CParamInfoEx& entry) {
        entry.SetShownIndex(channel.GetLastIndex());
    });
    FollowDataEnd();
    if (cursorPlot >= 0) {
        m_cursorTime = cursorTime;
        m_cursorPlot = cursorPlot;
        PlaceCursor(MsToDays(cursorTime));
        UpdateValueAnnotations();
    }
}

// Widens each entry to its channel's display range. When that widens, it reports the value
// together with the new range; otherwise it reports the value alone.
void CBaseChartView::OnLiveDataPaused()
{
    m_rescalePending = true;
    ForEachChannelPlot([this](size_t, Plot&, const CParamDescriptor& channel, CParamInfoEx& entry) {
        const auto value = static_cast<float>(channel.GetCurrentValue());
        if (entry.ExtendRange(channel.GetDisplayMin(), channel.GetDisplayMax()))
            ReportReading(*entry.GetAddress(), value, CParamRowUpdate::AllColumns, entry.GetMin(), entry.GetMax());
        else
            ReportReading(*entry.GetAddress(), value, CParamRowUpdate::ValueOnly, 0.0f, 0.0f);
    });
}

// The values convert anew: the lines are read again, the ranges and the list's columns follow
// and the window returns to the data start.
void CBaseChartView::OnUnitsChanged()
{
    if (!GetDataDocument())
        return;
    int cursorPlot = -1;
    double cursorDays = 0.0;
    // The cursor goes to the first sample of the first channel plot, or to 0 when that channel is
    // empty. Ranges are set anew rather than widened, and each plot's data is invalidated so it is
    // read again.
    ForEachChannelPlot([&](size_t index, Plot& plot, const CParamDescriptor& channel, CParamInfoEx& entry) {
        if (cursorPlot < 0) {
            cursorPlot = static_cast<int>(index);
            cursorDays = channel.IsEmpty() ? 0.0 : MsToDays(channel.GetFirstSample()->GetTime());
        }
        entry.SetRange(channel.GetDisplayMin(), channel.GetDisplayMax());
        ReportReading(*entry.GetAddress(), 0.0f, CParamRowUpdate::RangeOnly, entry.GetMin(), entry.GetMax());
        entry.SetShownIndex(channel.GetLastIndex());
        entry.ClearWindow();
        plot.data->Invalidate();
    });
    UpdateLegendVisibility();
    UpdateAxes(2, CurrentMode);
    // Becomes -1 when there are no channel plots, which leaves the marker at height 0.
    m_cursorPlot = cursorPlot;
    PlaceCursor(cursorDays);
    UpdateValueAnnotations();
}

// Sets each shown index back to 0 and invalidates every plot's data, then puts the cursor at the
// origin.
void CBaseChartView::OnResetParamCursor()
{
    for (Plot& plot : m_plots)
        plot.data->Invalidate();
    for (auto& entry : m_params) {
        entry.second.SetShownIndex(0);
        entry.second.ClearWindow();
    }
    UpdateLegendVisibility();
    FollowDataEnd();
    ResetCursor();
}

// Acts only on the left button while a document is open. In data cursor mode it does nothing
// unless playback is stopped; it then scrolls to x and seeks the document to the nearest sample.
// Zoom modes zoom at x instead.
void CBaseChartView::OnPlotAreaMouseDown(Qt::MouseButton button, double x)
{
    const IViewHost* host = GetDataDocument();
    if (button != Qt::LeftButton || !host)
        return;
    const int mode = m_chart->GetCursorMode();
    if (mode == CChartWnd::DataCursorMode && host->IsStopped()) {
        EnsureTimeVisible(x, true);
        MoveCursorTo(DaysToMs(x), true, false, false);
    } else if (mode == CChartWnd::ZoomInMode || mode == CChartWnd::ZoomOutMode) {
        Zoom(x, false, mode == CChartWnd::ZoomInMode);
    }
}

void CBaseChartView::OnPlotAreaMouseMove(Qt::MouseButtons buttons, double x)
{
    // Dragging repeats a click only in data cursor mode, so a drag in a zoom mode does not zoom
    // again on every move.
    if ((buttons & Qt::LeftButton) && m_chart->GetCursorMode() == CChartWnd::DataCursorMode)
        OnPlotAreaMouseDown(Qt::LeftButton, x);
}

// Returns whether the key was used. Shift makes a step four samples long.
bool CBaseChartView::HandleChartKey(int code, bool shift)
{
    switch (code) {
    case 33: // Page Up
    case 37: // Left
    case 45: // '-'
    case 95: // '_'
    case 189: // the minus key
        StepCursor(shift ? -4 : -1);
        return true;
    case 34: // Page Down
    case 39: // Right
    case 43: // '+'
    case 61: // '='
    case 187: // the plus key
        StepCursor(shift ? 4 : 1);
        return true;
    case 35: // End: the last sample
        JumpCursor(std::numeric_limits<int32_t>::max());
        return true;
    case 36: // Home: the first sample
        JumpCursor(0);
        return true;
    case 38: // Up
        OnCommand(ID_ZOOM_OUT);
        return true;
    case 40: // Down
        OnCommand(ID_ZOOM_IN);
        return true;
    default: return false;
    }
}

void CBaseChartView::HandleKey(QKeyEvent& event)
{
    const int code = CharacterOrKeyCode(event);
    const bool shift = IsShiftDown(event);
    IViewHost* host = GetDataDocument();
    // Chart keys come first; the document's playback keys get only the keys the chart does not
    // handle.
    if (HandleChartKey(code, shift) || (host && host->OnPlaybackKey(code, shift)))
        event.accept();
    else
        event.ignore();
}

void CBaseChartView::OnGraphKeyDown(QKeyEvent& event)
{
    // Same handling as keyPressEvent, but with no fallback to QWidget; the caller reads the
    // event's accepted flag.
    HandleKey(event);
}

void CBaseChartView::keyPressEvent(QKeyEvent* event)
{
    HandleKey(*event);
    // Unused keys go on to the QWidget handler.
    if (!event->isAccepted())
        QWidget::keyPressEvent(event);
}
