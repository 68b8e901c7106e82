// The chart's time window (zoom levels, scrolling, following the data), its value axis and the
// drawing of the lines for the window.
#include "views/chart/BaseChartView.h"

#include "data/ParamDescriptor.h"
#include "views/chart/ChartOverlay.h"
#include "views/chart/ChartSeriesData.h"
#include "views/chart/ChartTimeScaleDraw.h"
#include "views/chart/ChartWnd.h"

#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// The most major ticks the time axis draws; a wider window shows every n-th step.
const double kMaxMajorTicks = 60.0;
// The value axis keeps a tenth of the data's range free above and below.
const float kValuePadding = 0.1f;
// The chart length counts points in hundreds, and shrinks only by more than 200.
const int kChartLengthUnit = 100;
const int kChartLengthHysteresis = 200;

// Collects the multiples of step that fall within [lo, hi], starting from the first one at or
// above lo. For lo 0.3, hi 1.0 and step 0.25 that gives 0.5, 0.75 and 1.0. It gives none when no
// multiple lies in the range.
QList<double> TicksBetween(double lo, double hi, double step)
{
    QList<double> ticks;
    for (double k = std::ceil(lo / step); k * step <= hi; k += 1.0)
        ticks.append(k * step);
    return ticks;
}

} // namespace

const CChartTimeScaleDraw& CBaseChartView::GetTimeScaleDraw() const
{
    return *m_timeScaleDraw;
}

// Both bounds come from the bottom axis's current scale division, as SetTimeAxisRange last set it.
double CBaseChartView::GetTimeAxisMin() const
{
    return m_chart->axisScaleDiv(QwtPlot::xBottom).lowerBound();
}

double CBaseChartView::GetTimeAxisMax() const
{
    return m_chart->axisScaleDiv(QwtPlot::xBottom).upperBound();
}

// Channels with more than one sample set the earliest first time and the latest last time. A
// one-sample channel fills them in only until such a channel is seen. With a one-sample channel at
// day 2 and another channel from day 3 to day 5, the range is 3 to 5. With no samples at all, both
// stay 0.
void CBaseChartView::GetDataTimeRange(double& first, double& last) const
{
    first = last = 0.0;
    bool firstSet = false;
    bool lastSet = false;
    for (const auto& entry : m_params) {
        const CParamDescriptor* channel = ChannelOf(entry.first);
        if (!channel || channel->IsEmpty())
            continue;
        const double firstTime = MsToDays(channel->GetFirstSample()->GetTime());
        const double lastTime = MsToDays(channel->GetLastSample()->GetTime());
        if (channel->GetLastIndex() > 0) {
            if (!firstSet || firstTime < first) {
                first = firstTime;
                firstSet = true;
            }
            if (!lastSet || lastTime > last) {
                last = lastTime;
                lastSet = true;
            }
        } else {
            // A single sample gives the extent only while no longer channel has.
            if (!firstSet)
                first = firstTime;
            if (!lastSet)
                last = lastTime;
        }
    }
}

// The tick step is the zoom level's entry in TimeAxisSteps, and the labels take the level's format
// for the newest data time. The returned window is six steps, so a step of 0.01 days gives a span
// of 0.06.
double CBaseChartView::SetTimeTicks(double last)
{
    m_tickStep = TimeAxisSteps()[static_cast<size_t>(m_zoomLevel)];
    m_timeScaleDraw->SetFormat(TimeLabelFormatFor(m_zoomLevel, last));
    // The current window takes the new ticks.
    SetTimeAxisRange(GetTimeAxisMin(), GetTimeAxisMax());
    return 6 * m_tickStep;
}

void CBaseChartView::SetTimeAxisRange(double lo, double hi)
{
    // Until a level has set a step, a sixth of the level's span is used. A window of more than 60
    // steps widens the step by a whole factor. For example, 1.0 day at a 0.01-day step is 100
    // steps, and ceil(100 / 60) is 2, so 50 majors fall every 0.02 days, with minors at a fifth of
    // that.
    double step = m_tickStep > 0.0 ? m_tickStep : ZoomSpan(m_zoomLevel) / 6;
    if ((hi - lo) / step > kMaxMajorTicks)
        step *= std::ceil((hi - lo) / step / kMaxMajorTicks);
    QList<double> ticks[QwtScaleDiv::NTickTypes];
    ticks[QwtScaleDiv::MajorTick] = TicksBetween(lo, hi, step);
    ticks[QwtScaleDiv::MinorTick] = TicksBetween(lo, hi, step / 5);
    m_chart->setAxisScaleDiv(QwtPlot::xBottom, QwtScaleDiv(lo, hi, ticks));
}

// Mode 1 takes the zoom level's span and ticks from the current start. Mode 2 keeps the current
// span but starts it at the first data time. Any other mode keeps the current window.
void CBaseChartView::UpdateTimeAxis(int mode)
{
    double first = 0.0;
    double last = 0.0;
    GetDataTimeRange(first, last);
    double lo = GetTimeAxisMin();
    double span = 0.0;
    if (mode == 1) {
        span = ZoomSpan(m_zoomLevel);
        SetTimeTicks(last);
    } else {
        span = GetTimeAxisMax() - lo;
        if (mode == 2)
            lo = first;
    }
    SetTimeWindow(first, last, lo, lo + span);
}

// While the document is not stopped, a window reaching past the newest sample widens the data's
// extent to the window's end, so the scroll range covers it. Only a changed window is clamped and
// applied; an unchanged one just resyncs the bar.
void CBaseChartView::SetTimeWindow(double first, double last, double lo, double hi)
{
    const IViewHost* host = GetDataDocument();
    if (hi > last && host && !host->IsStopped())
        last = hi;
    if (lo != GetTimeAxisMin() || hi != GetTimeAxisMax())
        ApplyTimeWindow(first, last, lo, hi);
    else
        SyncScrollBar(first, last, lo, hi);
}

void CBaseChartView::ApplyTimeWindow(double first, double last, double lo, double hi)
{
    // The axis takes the clamped window before SyncScrollBar, whose redraw reads the axis bounds.
    // The cursor is placed again last, at its unchanged time, against the new window.
    ClampTimeWindow(first, last, lo, hi);
    SetTimeAxisRange(lo, hi);
    SyncScrollBar(first, last, lo, hi);
    MoveCursorTo(m_cursorTime, false, false, false);
}

void CBaseChartView::SyncScrollBar(double first, double last, double lo, double hi)
{
    // The bar shows only when data lies outside the window on some side. For data from 0 to 10000
    // ms and a window from 2000 to 4000 ms, the page is 2001 ms (both ends count) and the position
    // is 2000. With all data in view every field is 0, which hides the bar.
    const int32_t firstMs = DaysToMs(first);
    const int32_t lastMs = DaysToMs(last);
    const int32_t loMs = DaysToMs(lo);
    const int32_t hiMs = DaysToMs(hi);
    if (firstMs < loMs || hiMs < lastMs) {
        m_scrollMin = firstMs;
        m_scrollMax = lastMs;
        m_scrollPage = hiMs - loMs + 1;
        m_scrollPos = loMs;
    } else {
        m_scrollMin = m_scrollMax = m_scrollPage = m_scrollPos = 0;
    }
    ShowScrollInfo();
    const IViewHost* host = GetDataDocument();
    if (host && host->HasLogData()) {
        UpdateChartLength();
        ReplotWindow();
    }
}

// The bar's thumb stands for the window: it moves from the minimum to the maximum less the
// window, and the bar hides while the whole data is in view.
void CBaseChartView::ShowScrollInfo()
{
    // Without the blocker, setting the range and value below would emit the bar's signals.
    const QSignalBlocker blocker(m_scrollBar);
    if (m_scrollPage == 0) {
        m_scrollBar->hide();
        return;
    }
    // With the numbers above, the thumb runs from 0 to 8000, and position 8000 shows 8000 to 10000
    // ms. The maximum never drops below the minimum.
    m_scrollBar->setRange(m_scrollMin, std::max(m_scrollMin, m_scrollMax - (m_scrollPage - 1)));
    m_scrollBar->setPageStep(m_scrollPage);
    m_scrollBar->setSingleStep(std::max(m_scrollPage / 10, 1));
    m_scrollBar->setValue(m_scrollPos);
    m_scrollBar->show();
}

void CBaseChartView::OnScrollAction(int action)
{
    int32_t position = 0;
    switch (action) {
    // Line steps move a tenth of the page and page steps a whole page. The 0 of to-minimum and the
    // m_scrollMax of to-maximum are brought into range by ScrollToPosition.
    case QAbstractSlider::SliderSingleStepSub: position = m_scrollPos - m_scrollPage / 10; break;
    case QAbstractSlider::SliderSingleStepAdd: position = m_scrollPos + m_scrollPage / 10; break;
    case QAbstractSlider::SliderPageStepSub: position = m_scrollPos - m_scrollPage; break;
    case QAbstractSlider::SliderPageStepAdd: position = m_scrollPos + m_scrollPage; break;
    case QAbstractSlider::SliderMove: position = m_scrollBar->sliderPosition(); break;
    case QAbstractSlider::SliderToMinimum: position = 0; break;
    case QAbstractSlider::SliderToMaximum: position = m_scrollMax; break;
    default: return;
    }
    ScrollToPosition(position);
    MoveCursorTo(m_cursorTime, false, false, false);
    // The bar applies the action after this call: it takes the position chosen here.
    m_scrollBar->setSliderPosition(m_scrollPos);
}

// Positions clamp to [minimum, maximum − (page − 1)]. With a page of 2001 ms and a maximum of
// 10000, a request for 9500 becomes 8000. An unchanged position does nothing.
void CBaseChartView::ScrollToPosition(int32_t position)
{
    const int32_t pageRest = std::max(m_scrollPage - 1, 0);
    if (position < m_scrollMin)
        position = m_scrollMin;
    else
        position = std::min(position, m_scrollMax - pageRest);
    if (position == m_scrollPos)
        return;
    m_scrollPos = position;
    ShowScrollInfo();
    // The window's end is summed in 64 bits before conversion. The lines are not redrawn here
    // while the document records.
    SetTimeAxisRange(MsToDays(position), MsToDays(int64_t(position) + pageRest));
    const IViewHost* host = GetDataDocument();
    if (!host || !host->IsRecording())
        ReplotWindow();
}

void CBaseChartView::EnsureTimeVisible(double x, bool clicked)
{
    if (m_scrollPage == 0)
        return;
    if (clicked) {
        // A click within a millionth of a day of either edge scrolls a hundredth of the page that
        // way, which is 20 ms for a page of 2001 ms.
        const double margin = 1e-6;
        int32_t position = m_scrollPos;
        if (x <= GetTimeAxisMin() + margin)
            position = m_scrollPos - m_scrollPage / 100;
        else if (x >= GetTimeAxisMax() - margin)
            position = m_scrollPage / 100 + m_scrollPos;
        ScrollToPosition(position);
        return;
    }
    double first = 0.0;
    double last = 0.0;
    GetDataTimeRange(first, last);
    double lo = GetTimeAxisMin();
    const double span = GetTimeAxisMax() - lo;
    // Otherwise the time is kept a tenth of the window inside each edge. With the window at 0 to 1
    // day, a time of 0.95 moves the start to 0.95 − 0.9 = 0.05. The start never goes before the
    // first data time.
    const double margin = span * 0.1;
    if (x > lo + span - margin)
        lo = x - (span - margin);
    else if (x < lo + margin)
        lo = x - margin;
    lo = std::max(lo, first);
    // A time already in view moves only the cursor: the lines are not drawn again.
    if (lo == GetTimeAxisMin())
        return;
    // The data's end is stretched to the window's end so that the clamp keeps the window.
    if (lo + span > last)
        last = lo + span;
    ApplyTimeWindow(first, last, lo, lo + span);
}

// The newest sample stands at 90 % of the window.
void CBaseChartView::FollowDataEnd()
{
    double first = 0.0;
    double last = 0.0;
    GetDataTimeRange(first, last);
    const double span = GetTimeAxisMax() - GetTimeAxisMin();
    const double shown = span * 0.9;
    // For a 1-day window and data ending at day 5, the window becomes 4.1 to 5.1 and the data's
    // end stretches to 5.1. Data shorter than 0.9 of the window starts the window at 0, raised to
    // the first data time.
    double lo = shown < last ? last - shown : 0.0;
    lo = std::max(lo, first);
    const double hi = lo + span;
    if (hi > last)
        last = hi;
    ApplyTimeWindow(first, last, lo, hi);
}

void CBaseChartView::Zoom(double x, bool reset, bool in)
{
    // Zooming in raises the level by one and zooming out lowers it by one; ClampZoomLevel keeps
    // the result among the levels.
    const int level = reset ? kDefaultZoomLevel : m_zoomLevel + (in ? 1 : -1);
    SetZoomLevel(level, x);
}

void CBaseChartView::SetZoomLevel(int level, double x)
{
    // The level is stored first because SetTimeTicks reads it. The previous start is read before
    // the new ticks are applied. ZoomWindow then derives the window about x from the level's span,
    // that start and the first data time.
    m_zoomLevel = ClampZoomLevel(level);
    const double previousLo = GetTimeAxisMin();
    double first = 0.0;
    double last = 0.0;
    GetDataTimeRange(first, last);
    const double span = SetTimeTicks(last);
    double lo = 0.0;
    double hi = 0.0;
    ZoomWindow(x, span, previousLo, first, lo, hi);
    SetTimeWindow(first, last, lo, hi);
}

void CBaseChartView::TrackZoomFinished()
{
    // A cursor left outside the zoomed window moves to its middle. For a window of 1.0 to 1.5 days
    // that is 1.25 days, truncated to whole milliseconds.
    const double lo = GetTimeAxisMin();
    const double hi = GetTimeAxisMax();
    const double cursor = MsToDays(m_cursorTime);
    if (cursor < lo || cursor > hi) {
        m_cursorTime = static_cast<int32_t>(std::trunc((lo + hi) / 2 * kMsPerDay));
        MoveCursorTo(m_cursorTime, false, false, false);
    }
    // The level follows the window's width and its ticks are set. The graph then returns to the
    // data cursor, and mode 0 keeps the window while resyncing the bar and the lines.
    m_zoomLevel = TrackZoomLevel(hi - lo);
    double first = 0.0;
    double last = 0.0;
    GetDataTimeRange(first, last);
    SetTimeTicks(last);
    m_chart->SetCursorMode(CChartWnd::DataCursorMode);
    UpdateTimeAxis(0);
}

// Takes the union of the display ranges of every parameter with a channel, empty channels
// included. Both stay 0 when there is none.
void CBaseChartView::GetValueRange(float& minimum, float& maximum) const
{
    minimum = maximum = 0.0f;
    bool found = false;
    for (const auto& entry : m_params) {
        const CParamDescriptor* channel = ChannelOf(entry.first);
        if (!channel)
            continue;
        minimum = found ? std::min(minimum, channel->GetDisplayMin()) : channel->GetDisplayMin();
        maximum = found ? std::max(maximum, channel->GetDisplayMax()) : channel->GetDisplayMax();
        found = true;
    }
}

void CBaseChartView::SetYAxisMode(int mode)
{
    if (mode == CurrentMode)
        mode = m_valueAxisMode;
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (GetDataDocument())
        GetValueRange(minimum, maximum);
    // Ten per cent of the range pads each side. A flat range pads by ten per cent of its value, so
    // 50 to 50 becomes 45 to 55. A range of 0 to 0 stays flat, and the linear axis then falls back
    // to 0 to 10.
    float pad = (maximum - minimum) * kValuePadding;
    if (pad == 0.0f)
        pad = maximum * kValuePadding;
    minimum -= pad;
    maximum += pad;

    const bool logarithmic = mode == LogarithmicAxis;
    // The scale engine is replaced only when switching into or out of the logarithmic mode.
    const bool isLogarithmic = dynamic_cast<const QwtLogScaleEngine*>(m_chart->axisScaleEngine(QwtPlot::yLeft));
    if (logarithmic != isLogarithmic) {
        if (logarithmic)
            m_chart->setAxisScaleEngine(QwtPlot::yLeft, new QwtLogScaleEngine);
        else
            m_chart->setAxisScaleEngine(QwtPlot::yLeft, new QwtLinearScaleEngine);
    }
    const bool modeChanged = mode != m_valueAxisMode;
    m_valueAxisMode = mode;
    // The series take the new mode before the lines are drawn again.
    ApplyValueModeToPlots();
    if (logarithmic) {
        // The logarithmic axis scales itself and is also hidden for an axis view of 2. Normalised
        // lines span 0 to 1 and are shown with 0.05 spare at each end.
        m_chart->enableAxis(QwtPlot::yLeft, m_yAxisView != 0 && m_yAxisView != 2);
        m_chart->setAxisAutoScale(QwtPlot::yLeft, true);
    } else {
        m_chart->enableAxis(QwtPlot::yLeft, m_yAxisView != 0);
        if (mode == NormalisedAxis)
            m_chart->setAxisScale(QwtPlot::yLeft, -0.05f, 1.05f);
        else if (minimum == maximum)
            m_chart->setAxisScale(QwtPlot::yLeft, 0.0, 10.0);
        else
            m_chart->setAxisScale(QwtPlot::yLeft, minimum, maximum);
    }
    ReplotWindow();
    // The toolbar ticks the value-axis mode, which the context menu changes as well.
    if (modeChanged)
        NotifyCommandStateChanged();
}

void CBaseChartView::ApplyValueModeToPlots()
{
    // The stored mode is never CurrentMode, because SetYAxisMode replaces it first.
    CChartSeriesData::ValueMode valueMode = CChartSeriesData::ValueMode::Linear;
    if (m_valueAxisMode == LogarithmicAxis)
        valueMode = CChartSeriesData::ValueMode::Logarithmic;
    else if (m_valueAxisMode == NormalisedAxis)
        valueMode = CChartSeriesData::ValueMode::Normalised;
    for (Plot& plot : m_plots)
        plot.data->SetValueMode(valueMode);
}

void CBaseChartView::UpdateAxes(int timeMode, int valueMode)
{
    // The time window is set first, so the redraw that ends SetYAxisMode draws the new window.
    UpdateTimeAxis(timeMode);
    SetYAxisMode(valueMode);
}

// How many points of each line the window holds, in hundreds; it grows at once and shrinks
// only by more than 200, so that a recording does not resize it on every tick.
void CBaseChartView::UpdateChartLength()
{
    // Each channel with more than one sample needs its count scaled by the window over its own
    // duration. For example, 10000 samples over 1 day need 2500 in a 0.25-day window. The largest
    // need, at least 100, rounds up to hundreds, so 2501 becomes 2600. A length of 2700 then
    // stays, while 2900 shrinks to 2600.
    const double window = GetTimeAxisMax() - GetTimeAxisMin();
    int need = kChartLengthUnit;
    for (const auto& entry : m_params) {
        const CParamDescriptor* channel = ChannelOf(entry.first);
        if (!channel || channel->GetCount() <= 1)
            continue;
        const double t0 = MsToDays(channel->GetFirstSample()->GetTime());
        const double t1 = MsToDays(channel->GetLastSample()->GetTime());
        if (t0 < t1)
            need = std::max(need, static_cast<int>(channel->GetCount() * window / (t1 - t0)));
    }
    const int length = (need + kChartLengthUnit - 1) / kChartLengthUnit * kChartLengthUnit;
    if (m_chartLength < length || m_chartLength > length + kChartLengthHysteresis)
        m_chartLength = length;
}

// Every line draws its samples of the window (and one beyond each edge), reduced to the
// plot's pixel columns.
void CBaseChartView::ReplotWindow()
{
    // For each channel, the samples found before the window's start and after its end bound the
    // entry's window, but only when they are in order. Each series then takes the channel and the
    // window, and one replot draws them all.
    const double lo = GetTimeAxisMin();
    const double hi = GetTimeAxisMax();
    const int32_t loMs = DaysToMs(lo);
    const int32_t hiMs = DaysToMs(hi);
    ForEachChannelPlot([&](size_t, Plot& plot, const CParamDescriptor& channel, CParamInfoEx& entry) {
        const int32_t a = channel.FindSampleIndex(loMs, CParamDescriptor::Before);
        const int32_t b = channel.FindSampleIndex(hiMs, CParamDescriptor::After);
        if (a < b) {
            entry.SetWindow(a, static_cast<float>(MsToDays(channel.GetSample(a).GetTime())), b,
                            static_cast<float>(MsToDays(channel.GetSample(b).GetTime())));
        }
        plot.data->Sync(&channel);
        plot.data->SetWindow(lo, hi);
    });
    m_chart->replot();
}
