#pragma once
// A chart of the recorded values of a set of parameters over time, one line per parameter, with
// a legend at the right edge of the plot area, one data cursor, the chart's colours and axis
// settings and its part of the dashboard layout ("param_view"). The time axis zooms through 22
// levels and scrolls with a scroll bar in milliseconds; the value axis is linear, logarithmic
// or normalised (every line within its own range, 0 to 1). The cursor follows the document's
// playback position, the keys and the mouse. The chart tab's chart derives from it.
//
// The view is split over several files by concern: BaseChartView.cpp (parameters, legend,
// properties, layout), BaseChartViewAxes.cpp (time window, zoom, scrolling, value axis, drawing)
// and BaseChartViewCursor.cpp (data cursor, playback, live data, mouse and keys).
#include "data/ColorRef.h"
#include "data/LogDataObserver.h"
#include "data/ParamInfoMap.h"
#include "views/ParamViewBase.h"
#include "views/chart/ChartTimeAxis.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CChartLegendItem;
class CChartSeriesData;
class CChartTimeScaleDraw;
class CChartWnd;
class QMenu;
class QScrollBar;
class QwtPlotCurve;
class QwtPlotGrid;
class QwtPlotMarker;

class CBaseChartView : public QWidget, public CParamViewBase, public CLogDataObserver
{
    Q_OBJECT

public:
    enum ValueAxisMode { CurrentMode = 0, LinearAxis = 1, LogarithmicAxis = 2, NormalisedAxis = 3 };
    // The chart toolbar (WM_GET_TOOLBAR_ID).
    static const int kToolBarId = 4;
    static const COLORREF kDefaultBackgroundColor = MakeColorRef(0, 0, 0);
    static const COLORREF kDefaultTextColor = MakeColorRef(255, 255, 255);
    static const COLORREF kDefaultGridColor = MakeColorRef(112, 112, 112);
    // A chart shows at most this many parameters, as a gauge tab holds at most 256 gauges: a
    // layout's parameters beyond them are left out.
    static constexpr int kMaxParams = 256;

    ~CBaseChartView() override;

    void ClearParams() override;
    TiXmlElement* WriteAsXml() override;
    bool ReadFromXml(const TiXmlElement* element) override;
    void HandleViewMessage(const ViewMessage& message) override;
    int GetToolBarId() const override { return kToolBarId; }
    bool OnCommand(int command) override;
    bool QueryCommand(int command, CCommandState& state) const override;

    // The time of the data cursor in milliseconds; the document resumes playback there.
    int GetCursorTime() const override { return m_cursorTime; }

    // Where the chart reports what it learns: the list that shows its parameters' readings.
    virtual CParamListView* GetListView() const;
    // Hands a parameter's readings to its list row.
    virtual void OnParamSelected(const CParamRowUpdate& update) = 0;
    // 48 for a chart tab's menu, 49 for an embedded chart's.
    virtual int GetContextMenuId() const = 0;
    // One use more or less of a parameter in whatever holds the chart.
    virtual void AddParam(const CParamAddressBase& address) = 0;
    virtual void RemoveParam(const CParamAddressBase& address) = 0;

    // Calls of the graph window.
    void TrackZoomFinished();
    void ShowContextMenu(const QPoint& globalPosition);
    void OnPlotAreaMouseDown(Qt::MouseButton button, double x);
    void OnPlotAreaMouseMove(Qt::MouseButtons buttons, double x);
    void OnGraphKeyDown(QKeyEvent& event);
    // The time axis shows [lo, hi] (days), with the ticks of the zoom level.
    void SetTimeAxisRange(double lo, double hi);

    // The chart's state as its toolbar, legend and layout show it.
    CChartWnd* GetChartWnd() const { return m_chart; }
    QScrollBar* GetScrollBar() const { return m_scrollBar; }
    const CChartLegendItem& GetLegend() const { return *m_legend; }
    const QwtPlotMarker& GetCursorMarker() const { return *m_cursor; }
    const CChartTimeScaleDraw& GetTimeScaleDraw() const;
    int GetZoomLevel() const { return m_zoomLevel; }
    int GetValueAxisMode() const { return m_valueAxisMode; }
    int GetChartLength() const { return m_chartLength; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetGridColor() const { return m_gridColor; }
    int GetXAxisView() const { return m_xAxisView; }
    int GetYAxisView() const { return m_yAxisView; }
    bool IsTimeShown() const { return m_showTime; }
    // The time axis's range in days.
    double GetTimeAxisMin() const;
    double GetTimeAxisMax() const;
    int GetPlotCount() const { return static_cast<int>(m_plots.size()); }
    // The line of a plotted parameter, or none.
    QwtPlotCurve* FindPlot(const CParamAddressBase& address) const;
    // The line drawn thick, or none.
    const QwtPlotCurve* GetHighlightedPlot() const;
    const CParamInfoMap& GetParamMap() const { return m_params; }
    // Every parameter the chart shows, once each (WM_GET_CHART_PARAMS).
    void CollectParams(std::map<const CParamAddressBase*, uint8_t>& params) const;

    // The clock of the cursor steps' rate limit (a tick count in milliseconds).
    void SetTickSource(std::function<uint32_t()> tickCount) { m_tickCount = std::move(tickCount); }

protected:
    explicit CBaseChartView(QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    // The entries a kind of chart adds at the end of its context menu.
    virtual void AddOwnMenuEntries(QMenu& /*menu*/) {}

private:
    // The log's channels come and go with the log.
    void OnChannelsReset() override;
    void OnChannelAdded(CParamDescriptor& channel) override;

    // One line of the graph, in the order the lines were added.
    struct Plot
    {
        uint64_t key; // the parameter's 64-bit address: the plot's name
        QwtPlotCurve* curve;
        CChartSeriesData* data; // owned by the curve
        CParamInfoMap::Entries::value_type* entry; // the parameter's entry in m_params
        CParamDescriptor* channel; // the log's channel of it, while the log keeps it
    };
    // Parameters, legend, properties and layout (BaseChartView.cpp).
    void CreateGraph();
    void ResetDefaults();
    void ClearGraph();
    void OnAddParam(const CParamAddressBase& address);
    bool AddPlot(const CParamAddressBase& address);
    void ShowAddedPlots(bool firstParams);
    // The samples of the channel the chart shows: all of them while the document is stopped.
    int32_t ShownSampleCount(const CParamDescriptor& channel) const;
    void ReadLayoutParams(const TiXmlElement& element);
    void OnRemoveParam(const CParamAddressBase& address);
    void OnSelectParam(const CParamAddressBase& address);
    void SelectPlot(const CParamAddressBase* address);
    void UnselectPlot();
    void OnParamPropsChanged(const CParamAddressBase& address);
    // The chart properties dialog: the chart's colours, axes and legend, and its parameters'
    // colours, which every view that shows those parameters takes.
    void OnChartProperties();
    void ApplyChartProperties();
    void UpdateLegendVisibility();
    void UpdateColumns();
    int FindPlotIndex(uint64_t key) const;
    int FindPlotIndex(const CParamAddressBase& address) const;
    // The log's channel of a plotted parameter, or none.
    const CParamDescriptor* ChannelOf(const CParamAddressKey& key) const;
    // Every plot, in index order, whose parameter has a log channel.
    using PlotVisitor =
        std::function<void(size_t index, Plot& plot, const CParamDescriptor& channel, CParamInfoEx& entry)>;
    void ForEachChannelPlot(const PlotVisitor& visit);

    // Time window, zoom, scrolling, value axis and drawing (BaseChartViewAxes.cpp).
    void GetDataTimeRange(double& first, double& last) const;
    double SetTimeTicks(double last);
    void UpdateTimeAxis(int mode);
    void SetTimeWindow(double first, double last, double lo, double hi);
    void ApplyTimeWindow(double first, double last, double lo, double hi);
    void SyncScrollBar(double first, double last, double lo, double hi);
    void ShowScrollInfo();
    void OnScrollAction(int action);
    void ScrollToPosition(int32_t position);
    void EnsureTimeVisible(double x, bool clicked);
    void FollowDataEnd();
    void Zoom(double x, bool reset, bool in);
    void SetZoomLevel(int level, double x);
    void SetYAxisMode(int mode);
    void UpdateAxes(int timeMode, int valueMode);
    void GetValueRange(float& minimum, float& maximum) const;
    void UpdateChartLength();
    void ReplotWindow();
    void ApplyValueModeToPlots();

    // Data cursor, playback, live data, mouse and keys (BaseChartViewCursor.cpp).
    void MoveCursorTo(int32_t ms, bool seek, bool before, bool after);
    // The cursor at a time (days), at the height of its line's sample nearest that time.
    void PlaceCursor(double days);
    // The legend's values and the list's value column at the cursor.
    void UpdateValueAnnotations();
    void ResetCursor();
    void StepCursor(int steps);
    void JumpCursor(int32_t ms);
    void SetCursorSample(int32_t ms, const CParamAddressBase* address);
    void ReportReading(const CParamAddressBase& address, float value, int columns, float minimum, float maximum);
    double PlottedValue(const CParamDescriptor& channel, int32_t index) const;
    void OnPlaybackPosition(int32_t ms);
    void OnStepCursor(bool forward, int steps);
    void OnLiveDataUpdate();
    void OnLiveDataPaused();
    void OnUnitsChanged();
    void OnResetParamCursor();
    // A key of the chart's own table; false for any other.
    bool HandleChartKey(int code, bool shift);
    void HandleKey(QKeyEvent& event);

    CParamInfoMap m_params;
    CChartWnd* m_chart;
    QScrollBar* m_scrollBar;
    CChartTimeScaleDraw* m_timeScaleDraw; // owned by the time axis
    QwtPlotGrid* m_grid; // owned by the graph
    std::unique_ptr<CChartLegendItem> m_legend;
    std::unique_ptr<QwtPlotMarker> m_cursor;
    std::vector<Plot> m_plots;
    uint64_t m_highlighted = 0;
    bool m_plotHighlighted = false;
    int m_cursorPlot = -1;
    int m_zoomLevel = kDefaultZoomLevel;
    double m_tickStep = 0.0;
    COLORREF m_backgroundColor = kDefaultBackgroundColor;
    COLORREF m_textColor = kDefaultTextColor;
    COLORREF m_gridColor = kDefaultGridColor;
    int m_xAxisView = 1;
    int m_yAxisView = 1;
    bool m_showLegend = true;
    bool m_showTime = true;
    int m_chartLength = 0;
    int m_valueAxisMode = NormalisedAxis;
    int32_t m_cursorTime = 0;
    bool m_rescalePending = false;
    // The horizontal scroll bar's state in milliseconds, as the window last set it: the
    // position runs from minimum to maximum − (page − 1); a page of 0 hides the bar.
    int32_t m_scrollMin = 0;
    int32_t m_scrollMax = 0;
    int32_t m_scrollPage = 0;
    int32_t m_scrollPos = 0;
    std::function<uint32_t()> m_tickCount;
    uint32_t m_lastStepTick = 0;
    bool m_stepTaken = false;
};
