/*
 * Tests the chart view of a parameter tab by building one tab that holds a chart, plotting
 * channels into it and then driving it with commands, view messages, key presses and mouse events
 * on its canvas. Each check reads back what the chart shows: its axes, legend rows, cursor, scroll
 * bar, toolbar actions, list rows and written layout. The chart reads its clock through the tick
 * source the fixture installs, so m_tick decides which repeated steps it lets through. Times cross
 * between the tests' milliseconds and the chart's axis units through MsToDays and DaysToMs. The
 * layout tests also attach a tree view, whose parameters decide which of a layout's parameters the
 * chart keeps.
 */
#include "views/chart/ParamChartView.h"
#include "ViewTestSupport.h"
#include "data/DisplayUnits.h"
#include "views/chart/ChartLegendItem.h"
#include "views/chart/ChartTimeAxis.h"
#include "views/chart/ChartTimeScaleDraw.h"
#include "views/chart/ChartWnd.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamToolsView.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlDom.h"

#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_marker.h>
#include <qwt_scale_div.h>
#include <qwt_scale_engine.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolBar>

#include <tinyxml.h>

#include <functional>
#include <map>
#include <vector>

namespace {

// Fixture that gives each test one tab holding a chart view, plus helpers to build sample series,
// plot parameters, round-trip the chart's layout XML, read its axes in milliseconds and send it
// keyboard and mouse input.
class ParamChartViewTest : public ViewTest
{
protected:
    ParamChartViewTest()
    {
        // The tests add channels of kRpm and kCoolant without a record of their own, so they rely
        // on the records made here before the tab exists.
        AddEngineRecords();
        m_tab = m_view.AddViewTab(&CParamChartView::staticMetaObject);
        // The tab is created from the chart's meta object, so its parameter view is expected to be
        // a CParamChartView; no test checks for a null result here before using m_chart.
        m_chart = dynamic_cast<CParamChartView*>(m_tab->GetParamView());
        // The lambda reads m_tick at each call rather than copying it, so a test that raises
        // m_tick moves the chart's clock forward; KeysStepTheCursor relies on this to pass the 31
        // ms step limit.
        m_chart->SetTickSource([this] { return m_tick; });
    }

    // count samples, one every stepMs from firstMs, with the values of the function.
    static Samples Series(int count, uint32_t stepMs, const std::function<uint8_t(int)>& value, uint32_t firstMs = 0)
    {
        // Sample times are firstMs + index * stepMs; for example Series(3, 100, Ramp, 1030) gives
        // (1030, 0), (1130, 1), (1230, 2).
        Samples samples;
        for (int index = 0; index < count; ++index)
            samples.emplace_back(firstMs + static_cast<uint32_t>(index) * stepMs, value(index));
        return samples;
    }
    // Wraps at 200 so any index fits in a uint8_t raw value: index 250 gives 50.
    static uint8_t Ramp(int index) { return static_cast<uint8_t>(index % 200); }

    // ASSERT_TRUE in a void helper ends only this helper on failure; the failure is still
    // recorded, but the calling test keeps running.
    void Plot(uint32_t pid) { ASSERT_TRUE(m_tab->AddGauge(Address(pid).get())); }

    std::string ChartXml() const
    {
        // WriteAsXml hands over a new element; the unique_ptr frees it once it has been turned
        // into text.
        const std::unique_ptr<TiXmlElement> element(m_chart->WriteAsXml());
        return NodeToString(element.get());
    }

    bool ReadChart(const std::string& text)
    {
        CXmlDom dom;
        // A parse failure is only reported, together with the text, and ReadFromXml still runs on
        // whatever root the dom then holds, so a test sees both the parse failure and the chart's
        // answer.
        EXPECT_TRUE(dom.SetXml(text)) << text;
        return m_chart->ReadFromXml(dom.RootElement());
    }

    // The chart keeps its time axis in days; these helpers convert the window's ends to
    // milliseconds so expectations can be written as whole times.
    int32_t AxisMinMs() const { return DaysToMs(m_chart->GetTimeAxisMin()); }
    int32_t AxisMaxMs() const { return DaysToMs(m_chart->GetTimeAxisMax()); }
    // Reads the left value axis as Qwt currently scales it, which is what the linear, logarithmic
    // and normalised checks compare.
    QwtInterval ValueAxis() const { return m_chart->GetChartWnd()->axisInterval(QwtPlot::yLeft); }

    // A key as the keyboard delivers it; true when some view took it.
    bool PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        // sendEvent delivers the event at once, so isAccepted below tells whether the chart, or a
        // handler it passed the key to, took it.
        QCoreApplication::sendEvent(m_chart, &event);
        // Each key moves the clock 31 ms on, so consecutive key presses are never refused by the
        // chart's limit of one cursor step per 31 ms.
        m_tick += 31;
        return event.isAccepted();
    }

    void SendMouse(QEvent::Type type, Qt::MouseButton button, int x)
    {
        QWidget* canvas = m_chart->GetChartWnd()->canvas();
        // Only x matters to the tests; y is the canvas's middle so the point always lies inside
        // the plot area.
        const QPoint position(x, canvas->height() / 2);
        // A release carries no held buttons, while a press or move carries the one button,
        // matching what a real mouse reports.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, position, canvas->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &event);
    }

    CParamTabView* m_tab = nullptr;
    CParamChartView* m_chart = nullptr;
    // The clock starts at a non-zero tick.
    uint32_t m_tick = 1000;
};

} // namespace

// A chart's layout names its parameters; the chart shows the tree's own of them.
class ChartLayoutTest : public ParamChartViewTest
{
protected:
    // Attaching the tree to the tab's view is what lets ReadFromXml check each layout parameter
    // against the tree's own parameters.
    ChartLayoutTest() { m_tree.SetParamsView(&m_view); }
    // The tree is a member of this class and is destroyed before the base fixture's view, so it is
    // detached from that view first.
    ~ChartLayoutTest() override { m_tree.SetParamsView(nullptr); }

    static std::string ParamElement(uint32_t pid)
    {
        // Name and acronym are left empty; the round-trip test shows the chart writes the tree's
        // names back instead.
        return "<param pid_address=\"" + std::to_string(pid) + "\" name=\"\" acronym=\"\" />";
    }

    CParamTreeView m_tree;
};

TEST_F(ChartLayoutTest, TheLayoutElementComesBackByteForByte)
{
    // Two channels whose parameters the tree then takes in through UpdateParamsFromLogData; only
    // these two may appear in the chart.
    AddChannel(kRpm, {{0, 80}, {100, 90}});
    AddChannel(kCoolant, {{0, 40}, {100, 41}});
    m_tree.UpdateParamsFromLogData();
    const std::string layout =
        "<param_view bg_color=\"255\" text_color=\"65280\" grid_color=\"1\" show_time=\"0\" x_axis_view=\"0\" "
        "y_axis_view=\"2\"><param pid_address=\"5\" name=\"Coolant temperature\" acronym=\"Coo\" />"
        "<param pid_address=\"12\" name=\"Engine speed\" acronym=\"Eng\" /></param_view>";
    ASSERT_TRUE(ReadChart(layout));
    // The written layout must equal the read one exactly, attribute order and parameter order (pid
    // 5 before 12) included.
    EXPECT_EQ(ChartXml(), layout);

    // bg_color 255 comes back as MakeColorRef(255, 0, 0) and a red canvas, so the attribute's
    // lowest byte is the red part.
    EXPECT_EQ(m_chart->GetBackgroundColor(), MakeColorRef(255, 0, 0));
    EXPECT_EQ(m_chart->GetChartWnd()->canvasBackground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(m_chart->GetLegend().IsTimeShown());
    EXPECT_TRUE(m_chart->GetLegend().AreRowsShown());
    EXPECT_FALSE(m_chart->GetChartWnd()->axisEnabled(QwtPlot::xBottom));
    EXPECT_TRUE(m_chart->GetChartWnd()->axisEnabled(QwtPlot::yLeft)) << "view 2 shows the axis unless logarithmic";
    int32_t uses = 0;
    EXPECT_TRUE(m_tab->GetParamRefCount(Address(kRpm).get(), uses));
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(m_tab->GetParamListView()->GetRowCount(), 2);
    ASSERT_EQ(m_chart->GetLegend().GetRowCount(), 2);
    EXPECT_EQ(m_chart->GetLegend().GetRowLabel(0), "Coolant temperature");

    // An element without attributes reads as 0 for every one of them, yet the parameters already
    // plotted are kept.
    ASSERT_TRUE(ReadChart("<param_view />"));
    EXPECT_EQ(ChartXml(), "<param_view bg_color=\"0\" text_color=\"0\" grid_color=\"0\" show_time=\"0\" "
                          "x_axis_view=\"0\" y_axis_view=\"0\">"
                          "<param pid_address=\"5\" name=\"Coolant temperature\" acronym=\"Coo\" />"
                          "<param pid_address=\"12\" name=\"Engine speed\" acronym=\"Eng\" /></param_view>")
        << "no attributes: black everything, hidden axes, no time rows; the plots stay";
    EXPECT_FALSE(m_chart->GetChartWnd()->axisEnabled(QwtPlot::yLeft));
    // A root of another name is refused, and the background read before stays at 0.
    EXPECT_FALSE(ReadChart("<chart_view bg_color=\"7\" />"));
    EXPECT_EQ(m_chart->GetBackgroundColor(), 0u);

    m_chart->ClearParams();
    // After ClearParams the defaults differ from the all-zero attributes of an empty element:
    // white text, time shown and both axes in view 1.
    EXPECT_EQ(ChartXml(), "<param_view bg_color=\"0\" text_color=\"16777215\" grid_color=\"7368816\" show_time=\"1\" "
                          "x_axis_view=\"1\" y_axis_view=\"1\" />");
}

// A parameter the tree does not hold, whether or not a record or a channel of it exists, is
// left out: no line, no list row and no channel added to the log. So is a parameter named twice.
TEST_F(ChartLayoutTest, OnlyTheParametersTheTreeHoldsAreShown)
{
    // kRecordOnly has a record before the tree update but no channel; kLogOnly gets record and
    // channel only after the update, so the tree lacks it; kUnknown has neither.
    const uint32_t kRecordOnly = 77, kUnknown = 4000, kLogOnly = 78;
    AddChannel(kRpm, {{0, 80}, {100, 90}});
    AddChannel(kCoolant, {{0, 40}, {100, 41}});
    AddRecord(kRecordOnly, "Boost", "kPa");
    m_tree.UpdateParamsFromLogData();
    AddRecord(kLogOnly, "Lambda", "");
    AddChannel(kLogOnly, {{0, 7}});
    // Counted after every channel exists, so a channel made while reading the layout would show up
    // as a difference below.
    const int channels = Log().GetChannelCount();

    ASSERT_TRUE(ReadChart("<param_view>" + ParamElement(kUnknown) + ParamElement(kRpm) + ParamElement(kRecordOnly) +
                          ParamElement(kRpm) + ParamElement(kLogOnly) + ParamElement(kCoolant) + "</param_view>"));
    EXPECT_EQ(Log().GetChannelCount(), channels) << "no channel for what the tree does not hold";
    for (uint32_t pid : {kUnknown, kRecordOnly})
        EXPECT_EQ(Log().FindParam(*Address(pid)), nullptr) << pid;
    EXPECT_EQ(m_chart->GetPlotCount(), 2);
    EXPECT_EQ(m_chart->GetLegend().GetRowCount(), 2);
    EXPECT_EQ(m_tab->GetParamListView()->GetRowCount(), 2);
    int32_t uses = 0;
    EXPECT_TRUE(m_tab->GetParamRefCount(Address(kRpm).get(), uses));
    EXPECT_EQ(uses, 1) << "named twice, shown once";
    // kUnknown comes first in the layout but is skipped, so the first legend row belongs to kRpm.
    EXPECT_EQ(m_chart->GetLegend().GetRowLabel(0), "Engine speed") << "in the layout's order";
}

TEST_F(ChartLayoutTest, AChartShowsAtMost256ParametersAndTheEventLogTellsOfTheRest)
{
    // 44 more parameters than the limit, each with a record and a channel, so the tree holds all
    // of them and only the cap cuts the list.
    const int wanted = CBaseChartView::kMaxParams + 44;
    std::string layout = "<param_view>";
    for (int line = 0; line < wanted; ++line) {
        const uint32_t pid = 1000 + static_cast<uint32_t>(line);
        AddRecord(pid, "Parameter " + std::to_string(line), "");
        AddChannel(pid, {{0, 1}});
        layout += ParamElement(pid);
    }
    m_tree.UpdateParamsFromLogData();
    // The capture has to exist before the layout is read so that the chart's message about the
    // left-out parameters is caught.
    CapturedLog events;
    ASSERT_TRUE(ReadChart(layout + "</param_view>"));
    EXPECT_EQ(m_chart->GetPlotCount(), CBaseChartView::kMaxParams);
    EXPECT_EQ(m_tab->GetParamListView()->GetRowCount(), CBaseChartView::kMaxParams);
    // The message must be logged exactly once, not once per parameter left out.
    EXPECT_EQ(events.CountContaining("A chart shows 256 parameters: 44 more of its layout were left out."), 1u);
}

TEST_F(ParamChartViewTest, PlotsKeepTheirLegendRowsAndHighlight)
{
    const uint32_t k23 = 40, k24 = 41, k30 = 42;
    AddRecord(k23, std::string(23, 'a'), "");
    AddRecord(k24, std::string(24, 'b'), "");
    AddRecord(k30, std::string(20, 'c') + "0123456789", "");
    for (uint32_t pid : {kRpm, k23, k24, k30})
        AddChannel(pid, {{0, 10}, {100, 20}});
    for (uint32_t pid : {kRpm, k23, k24, k30})
        Plot(pid);
    const CChartLegendItem& legend = m_chart->GetLegend();
    ASSERT_EQ(legend.GetRowCount(), 4);
    EXPECT_EQ(legend.GetRowLabel(0), "Engine speed") << "rows in the order the plots were added";
    EXPECT_EQ(legend.GetRowLabel(1), QString(23, 'a'));
    EXPECT_EQ(legend.GetRowLabel(2), QString(24, 'b') + "...");
    EXPECT_EQ(legend.GetRowLabel(3), QString(20, 'c') + "01234...");
    // A legend row takes the colour of its line's pen.
    EXPECT_EQ(legend.GetRowColor(0), m_chart->FindPlot(*Address(kRpm))->pen().color());

    // Clearing the modified flag first means IsModified below shows only whether the repeated
    // AddParam changed the layout.
    m_document.SetLayoutModified(false, false);
    m_chart->HandleViewMessage(ViewMsg::AddParam{Address(kRpm).get()});
    EXPECT_EQ(m_chart->GetPlotCount(), 4);
    EXPECT_FALSE(m_document.IsModified()) << "a plotted parameter is not added again";

    m_chart->HandleViewMessage(ViewMsg::SelectParam{Address(k23).get()});
    ASSERT_EQ(m_chart->GetHighlightedPlot(), m_chart->FindPlot(*Address(k23)));
    // The selected line is drawn with a pen of width 4; selecting another plotted parameter puts
    // it back to width 2.
    EXPECT_EQ(m_chart->GetHighlightedPlot()->pen().width(), 4);
    m_chart->HandleViewMessage(ViewMsg::SelectParam{Address(kCoolant).get()});
    EXPECT_EQ(m_chart->GetHighlightedPlot(), m_chart->FindPlot(*Address(k23))) << "not plotted: highlight stays";
    m_chart->HandleViewMessage(ViewMsg::SelectParam{Address(kRpm).get()});
    EXPECT_EQ(m_chart->FindPlot(*Address(k23))->pen().width(), 2);

    // At position 100 the kRpm channel's second sample holds raw 20, which the legend shows with
    // two decimals.
    m_document.SetPlaybackPosition(100, true);
    EXPECT_EQ(legend.GetTimeText(), "0:00:00.100");
    EXPECT_EQ(legend.GetRowValue(0), "20.00");
    for (uint32_t pid : {kRpm, k23, k24, k30})
        m_tab->RemoveParam(Address(pid).get());
    EXPECT_EQ(m_chart->GetPlotCount(), 0);
    EXPECT_EQ(legend.GetRowCount(), 0);
    // Removing the last plot puts the cursor marker back at the origin and the legend's time back
    // to zero.
    EXPECT_EQ(m_chart->GetCursorMarker().value(), QPointF(0.0, 0.0)) << "the last one resets the cursor";
    EXPECT_EQ(legend.GetTimeText(), "0:00:00.000");
}

TEST_F(ParamChartViewTest, ZoomStepsThroughTheLevelsAroundTheCursor)
{
    AddChannel(kRpm, Series(1000, 100, Ramp));
    Plot(kRpm);
    // The default level shows six steps of one second: a window from 0 to 6000 ms.
    EXPECT_EQ(m_chart->GetZoomLevel(), kDefaultZoomLevel);
    EXPECT_EQ(AxisMinMs(), 0);
    EXPECT_EQ(AxisMaxMs(), 6000);
    EXPECT_EQ(m_chart->GetTimeScaleDraw().GetFormat(), TimeLabelFormat::MinuteSecondMilli);

    m_chart->OnCommand(ID_ZOOM_OUT);
    // One level out doubles the window to 12000 ms; the window keeps its start at 0 because
    // widening about the cursor would begin before time 0.
    EXPECT_EQ(m_chart->GetZoomLevel(), 11);
    EXPECT_EQ(AxisMinMs(), 0);
    EXPECT_EQ(AxisMaxMs(), 12000) << "the window kept its start: one and a half spans would run past 0";
    for (int i = 0; i < 15; ++i)
        m_chart->OnCommand(ID_ZOOM_OUT);
    // Sixteen commands out from the default pass level 0, so the level stops at 0 rather than
    // going negative.
    EXPECT_EQ(m_chart->GetZoomLevel(), 0);
    EXPECT_EQ(m_chart->GetTimeScaleDraw().GetFormat(), TimeLabelFormat::HourMinute);
    for (int i = 0; i < 30; ++i)
        EXPECT_TRUE(PressKey(Qt::Key_Down)) << "Down zooms in";
    // Thirty Down presses stop at 21, the last of the kZoomLevelCount levels.
    EXPECT_EQ(m_chart->GetZoomLevel(), 21);
    PressKey(Qt::Key_Up);
    EXPECT_EQ(m_chart->GetZoomLevel(), 20);

    m_chart->OnCommand(ID_TRACK_ZOOM);
    // Restoring the default zoom also leaves track-zoom mode for the data cursor, and the window
    // is back to 6000 ms.
    m_chart->OnCommand(ID_RESTORE_DEFAULT_ZOOM);
    EXPECT_EQ(m_chart->GetZoomLevel(), kDefaultZoomLevel);
    EXPECT_EQ(m_chart->GetChartWnd()->GetCursorMode(), CChartWnd::DataCursorMode);
    EXPECT_EQ(AxisMaxMs() - AxisMinMs(), 6000);
}

TEST_F(ParamChartViewTest, TheScrollBarCountsMillisecondsAndHidesWithTheWholeDataInView)
{
    AddChannel(kRpm, Series(1000, 100, Ramp)); // 0 to 99.9 s
    Plot(kRpm);
    QScrollBar* bar = m_chart->GetScrollBar();
    ASSERT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->minimum(), 0);
    // The page step is the 6000 ms window plus one, and the maximum is the last sample time less
    // the window, so at the maximum the window ends on 99900.
    EXPECT_EQ(bar->pageStep(), 6001);
    EXPECT_EQ(bar->maximum(), 99900 - 6000);
    EXPECT_EQ(bar->value(), 0);

    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page forward moves the value and the window's start by the page step, 6001 ms, keeping the
    // window at 6000 ms wide.
    EXPECT_EQ(bar->value(), 6001);
    EXPECT_EQ(AxisMinMs(), 6001);
    EXPECT_EQ(AxisMaxMs(), 12001);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // A single step is 600 ms, a tenth of the 6000 ms window: 6001 - 600 = 5401.
    EXPECT_EQ(bar->value(), 5401) << "a line is a tenth of the page";
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(bar->value(), 99900 - 6000);
    EXPECT_EQ(AxisMaxMs(), 99900);

    for (int i = 0; i < 6; ++i)
        m_chart->OnCommand(ID_ZOOM_OUT); // 6 min steps
    // Six levels out the window is six one-minute steps, 360 s, more than the 99.9 s of data, so
    // the bar is hidden.
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(ParamChartViewTest, ATrackZoomDragSetsTheWindowAndTheLevelOfItsSpan)
{
    AddChannel(kRpm, Series(1000, 100, Ramp));
    Plot(kRpm);
    // Four levels out from the default give 20 s steps and a 120 s window, which holds the whole
    // 99.9 s of data.
    for (int i = 0; i < 4; ++i)
        m_chart->OnCommand(ID_ZOOM_OUT); // 2 min steps: the whole data in view
    const int zoomLevel = m_chart->GetZoomLevel();

    // Without the track-zoom mode a drag moves the cursor and zooms nothing.
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, 100);
    // The level reached above must still hold after the release.
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, 300);
    EXPECT_EQ(m_chart->GetZoomLevel(), zoomLevel);

    m_chart->OnCommand(ID_TRACK_ZOOM);
    CCommandState state;
    ASSERT_TRUE(m_chart->QueryCommand(ID_TRACK_ZOOM, state));
    EXPECT_TRUE(state.checked);
    CChartWnd* graph = m_chart->GetChartWnd();
    // The drag's ends are taken from the canvas map, so the pixels fall at 20 s and 45 s whatever
    // the canvas size; the expectations below allow 300 ms for pixel rounding.
    const int left = graph->canvasMap(QwtPlot::xBottom).transform(MsToDays(20000));
    const int right = graph->canvasMap(QwtPlot::xBottom).transform(MsToDays(45000));
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, left);
    SendMouse(QEvent::MouseMove, Qt::LeftButton, right);
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, right);
    EXPECT_NEAR(AxisMinMs(), 20000, 300);
    EXPECT_NEAR(AxisMaxMs(), 45000, 300);
    // A 25 s drag gives level 10, whose six 5 s steps make a 30 s window; the next finer level,
    // with a 12 s window, would not hold it.
    EXPECT_EQ(m_chart->GetZoomLevel(), 10) << "a 25 s window: 5 s steps";
    EXPECT_EQ(graph->GetCursorMode(), CChartWnd::DataCursorMode);
    // The cursor must end inside the new window after the zoom.
    EXPECT_GE(m_chart->GetCursorTime(), AxisMinMs()) << "the cursor moved into the window";
    EXPECT_LE(m_chart->GetCursorTime(), AxisMaxMs());

    // Windows of the levels' spans, straight through the end of a drag.
    const struct
    {
        int64_t from, to;
        int level;
    } cases[] = {{0, 30000, 10}, {1000, 1005, 21}, {0, 7 * 3600000, 0}, {33333, 63333, 10}};
    for (const auto& c : cases) {
        m_chart->SetTimeAxisRange(MsToDays(c.from), MsToDays(c.to));
        // TrackZoomFinished picks the level from the window set just before it, without any mouse
        // drag.
        m_chart->TrackZoomFinished();
        EXPECT_EQ(m_chart->GetZoomLevel(), c.level) << c.to - c.from;
    }
}

TEST_F(ParamChartViewTest, TheValueAxisIsLinearLogarithmicOrNormalised)
{
    const uint32_t kLoad = 43;
    AddRecord(kLoad, "Load", "%");
    AddChannel(kRpm, Series(10, 100, [](int) { return uint8_t(50); }));
    AddChannel(kLoad, Series(10, 100, [](int) { return uint8_t(50); }));
    Plot(kRpm);
    Plot(kLoad);
    // With two plots the default axis is normalised: 0 to 1 with 5 % margin on each side.
    EXPECT_EQ(m_chart->GetValueAxisMode(), CBaseChartView::NormalisedAxis);
    EXPECT_FLOAT_EQ(ValueAxis().minValue(), -0.05f);
    EXPECT_FLOAT_EQ(ValueAxis().maxValue(), 1.05f);

    m_chart->OnCommand(ID_NORMALIZED_SCALE);
    EXPECT_EQ(m_chart->GetValueAxisMode(), CBaseChartView::LinearAxis);
    // The normalised-scale command switches to the linear axis, where a constant 50 gets a tenth
    // of itself as margin: 45 to 55.
    EXPECT_FLOAT_EQ(ValueAxis().minValue(), 45.0f) << "a constant 50: a tenth of it above and below";
    EXPECT_FLOAT_EQ(ValueAxis().maxValue(), 55.0f);

    m_chart->OnCommand(ID_LOGARITHMIC_SCALE);
    EXPECT_EQ(m_chart->GetValueAxisMode(), CBaseChartView::LogarithmicAxis);
    // The logarithmic mode is only checked through the type of the left axis's scale engine.
    EXPECT_NE(dynamic_cast<const QwtLogScaleEngine*>(m_chart->GetChartWnd()->axisScaleEngine(QwtPlot::yLeft)), nullptr);
    CCommandState state;
    ASSERT_TRUE(m_chart->QueryCommand(ID_LOGARITHMIC_SCALE, state));
    EXPECT_TRUE(state.checked);
    ASSERT_TRUE(m_chart->QueryCommand(ID_NORMALIZED_SCALE, state));
    EXPECT_FALSE(state.checked);
    // A second logarithmic-scale command goes back to the linear axis, not to the normalised one.
    m_chart->OnCommand(ID_LOGARITHMIC_SCALE);
    EXPECT_EQ(m_chart->GetValueAxisMode(), CBaseChartView::LinearAxis);
    EXPECT_EQ(dynamic_cast<const QwtLogScaleEngine*>(m_chart->GetChartWnd()->axisScaleEngine(QwtPlot::yLeft)), nullptr);

    m_tab->RemoveParam(Address(kRpm).get());
    m_tab->RemoveParam(Address(kLoad).get());
    AddChannel(kCoolant, Series(10, 100, [](int) { return uint8_t(0); }));
    Plot(kCoolant);
    // A channel that is 0 throughout gets a range from 0 to 10, since a tenth of 0 would leave no
    // range.
    EXPECT_FLOAT_EQ(ValueAxis().minValue(), 0.0f) << "all at 0";
    EXPECT_FLOAT_EQ(ValueAxis().maxValue(), 10.0f);
}

// The cursor stands on the sample nearest the playback position over the plotted channels.
TEST_F(ParamChartViewTest, TheCursorFollowsThePlaybackPositionToTheNearestSample)
{
    AddChannel(kRpm, Series(10, 100, Ramp)); // 0, 100, ... 900
    AddChannel(kCoolant, Series(10, 100, Ramp, 1030)); // 1030, 1130, ... 1930
    Plot(kRpm);
    Plot(kCoolant);
    const struct
    {
        int position;
        int cursor;
    } cases[] = {{0, 0}, {120, 100}, {149, 100}, {151, 200}, {960, 900}, {970, 1030}, {1500, 1530}, {5000, 1930}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        m_document.SetPlaybackPosition(c.position, true);
        EXPECT_EQ(m_chart->GetCursorTime(), c.cursor);
        EXPECT_EQ(DaysToMs(m_chart->GetCursorMarker().xValue()), c.cursor);
    }
}

TEST_F(ParamChartViewTest, KeysStepTheCursorOverTheSampleTimesAndReportThePosition)
{
    AddChannel(kRpm, Series(20, 100, Ramp));
    AddChannel(kCoolant, Series(20, 100, Ramp));
    Plot(kRpm);
    Plot(kCoolant);
    // The position is set first so the cursor starts on sample 0 before any key is pressed.
    m_document.SetPlaybackPosition(0, true);

    EXPECT_TRUE(PressKey(Qt::Key_Right));
    EXPECT_EQ(m_chart->GetCursorTime(), 100);
    EXPECT_EQ(m_document.GetPlaybackPosition(), 100) << "the chart moves the document's playback position";
    EXPECT_TRUE(PressKey(Qt::Key_Right, Qt::ShiftModifier));
    // From 100, Shift and Right steps four sample times of 100 ms: 500.
    EXPECT_EQ(m_chart->GetCursorTime(), 500) << "Shift steps four sample times";
    EXPECT_TRUE(PressKey(Qt::Key_Minus, Qt::NoModifier, "-"));
    EXPECT_EQ(m_chart->GetCursorTime(), 400);
    EXPECT_TRUE(PressKey(Qt::Key_End));
    EXPECT_EQ(m_chart->GetCursorTime(), 1900);
    EXPECT_TRUE(PressKey(Qt::Key_Home));
    EXPECT_EQ(m_chart->GetCursorTime(), 0);

    // The tick is the same as after the last key press, and the message's four steps reach 400
    // from the Home position.
    m_chart->HandleViewMessage(ViewMsg::StepCursor{true, 4});
    EXPECT_EQ(m_document.GetPlaybackPosition(), 400);
    m_chart->HandleViewMessage(ViewMsg::StepCursor{true, 1});
    // This message comes at the same tick as the one before it and is ignored.
    EXPECT_EQ(m_document.GetPlaybackPosition(), 400) << "at most one step per 31 ms";
    // Moving the clock 31 ms on lets the next step through.
    m_tick += 31;
    m_chart->HandleViewMessage(ViewMsg::StepCursor{false, 1});
    EXPECT_EQ(m_document.GetPlaybackPosition(), 300);
    EXPECT_EQ(m_chart->GetCursorTime(), 300);

    // Keys outside the chart's table go on to the document's playback keys, then on up.
    EXPECT_FALSE(PressKey(Qt::Key_Q, Qt::NoModifier, "q"));
    // The cursor did not move for the key that went unhandled.
    EXPECT_EQ(m_chart->GetCursorTime(), 300);
    // The document takes its keys whether or not they act now (without a main window
    // there is no slider to play along).
    EXPECT_TRUE(PressKey(Qt::Key_P, Qt::NoModifier, "p"));
    EXPECT_TRUE(PressKey(Qt::Key_F1)) << "F1 has the number of \"p\"";
}

TEST_F(ParamChartViewTest, AClickMovesTheCursorOnlyWhileStopped)
{
    AddChannel(kRpm, Series(60, 100, Ramp));
    Plot(kRpm);
    // A click at 2010 ms lands on the nearest sample, 2000 ms, and moves the playback position
    // there too.
    const int x = m_chart->GetChartWnd()->canvasMap(QwtPlot::xBottom).transform(MsToDays(2010));
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, x);
    EXPECT_EQ(m_chart->GetCursorTime(), 2000);
    EXPECT_EQ(m_document.GetPlaybackPosition(), 2000);

    m_document.SetPlayState(CPlaybackModel::Playing);
    const int later = m_chart->GetChartWnd()->canvasMap(QwtPlot::xBottom).transform(MsToDays(4000));
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, later);
    // While playing, the click is ignored and the cursor stays at 2000.
    EXPECT_EQ(m_chart->GetCursorTime(), 2000);
    // Stopping again leaves the shared document as the other tests expect it.
    m_document.SetPlayState(CPlaybackModel::Stopped);
}

TEST_F(ParamChartViewTest, TheChartLengthGrowsAtOnceAndShrinksOnlyByMoreThan200)
{
    AddChannel(kRpm, Series(1000, 100, Ramp)); // 1000 samples over 100 s in a 6 s window: 60
    Plot(kRpm);
    EXPECT_EQ(m_chart->GetChartLength(), 100);
    m_tab->RemoveParam(Address(kRpm).get());
    AddChannel(kCoolant, Series(10000, 10, Ramp)); // 10000 samples over 100 s: 600
    Plot(kCoolant);
    // Samples every 10 ms give 600 in the default 6 s window.
    EXPECT_EQ(m_chart->GetChartLength(), 600);
    m_chart->OnCommand(ID_ZOOM_IN); // a 3 s window: 300
    // Halving the window shrinks the length by 300, more than 200, so it follows at once.
    EXPECT_EQ(m_chart->GetChartLength(), 300);
    m_chart->OnCommand(ID_ZOOM_IN); // a 1.2 s window: 200
    // The next level in would shrink it by no more than 200, so the length stays at 300.
    EXPECT_EQ(m_chart->GetChartLength(), 300) << "200 less would not shrink it";
}

TEST_F(ParamChartViewTest, WhileRecordingTheWindowFollowsTheNewestSample)
{
    CParamDescriptor* channel = AddChannel(kRpm, Series(100, 100, Ramp)); // to 9.9 s
    Plot(kRpm);
    // The recording state is what makes LiveDataUpdate below move the cursor and the window to the
    // newest sample.
    m_document.SetPlayState(CPlaybackModel::Recording);
    // A hundred new samples of raw 250 from 10 s on, appended straight to the channel the chart
    // already plots.
    for (const auto& [time, raw] : Series(
             100, 100, [](int) { return uint8_t(250); }, 10000)) {
        CParamValue sample;
        sample.SetRawValue(raw, 1);
        sample.SetTime(time);
        channel->AddSample(sample);
    }
    m_chart->HandleViewMessage(ViewMsg::LiveDataUpdate{});
    EXPECT_EQ(m_chart->GetCursorTime(), 19900) << "the cursor jumps to the newest sample";
    // The window stays 6000 ms wide with the newest sample at 90 % of it: 19900 - 5400 = 14500 and
    // 14500 + 6000 = 20500.
    EXPECT_EQ(AxisMinMs(), 14500) << "the newest sample stands at 90 % of the window";
    EXPECT_EQ(AxisMaxMs(), 20500);
    EXPECT_EQ(m_chart->GetParamMap().begin()->second.GetMax(), 250.0f) << "the range widened to the new values";
    // The list's maximum column also shows the new value, so the list reads the same grown
    // channel.
    EXPECT_EQ(m_tab->GetParamListView()->GetRowText(0, CParamListView::MaxColumn), "250.0");
    m_document.SetPlayState(CPlaybackModel::Stopped);
}

TEST_F(ParamChartViewTest, TheToolbarShowsTheChartsModes)
{
    // Finds an action by the command number stored in its data; yields null when the toolbar has
    // none, which the loop below asserts against before using it.
    auto action = [this](int command) -> QAction* {
        for (QAction* candidate : m_tab->GetParamToolsView()->GetToolBar()->actions()) {
            if (candidate->data().toInt() == command)
                return candidate;
        }
        return nullptr;
    };
    for (int command : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_RESTORE_DEFAULT_ZOOM, ID_DATA_CURSOR, ID_TRACK_ZOOM,
                        ID_NORMALIZED_SCALE, ID_LOGARITHMIC_SCALE}) {
        ASSERT_NE(action(command), nullptr) << command;
        EXPECT_TRUE(action(command)->isEnabled()) << command;
    }
    EXPECT_TRUE(action(ID_DATA_CURSOR)->isChecked());
    EXPECT_TRUE(action(ID_NORMALIZED_SCALE)->isChecked());
    // Track zoom and data cursor are exclusive, as are the logarithmic and normalised scales:
    // checking one unchecks the other.
    action(ID_TRACK_ZOOM)->trigger();
    EXPECT_TRUE(action(ID_TRACK_ZOOM)->isChecked());
    EXPECT_FALSE(action(ID_DATA_CURSOR)->isChecked());
    action(ID_LOGARITHMIC_SCALE)->trigger();
    EXPECT_TRUE(action(ID_LOGARITHMIC_SCALE)->isChecked());
    EXPECT_FALSE(action(ID_NORMALIZED_SCALE)->isChecked());
    EXPECT_EQ(m_chart->GetToolBarId(), 4);
}

TEST_F(ParamChartViewTest, LinesAndRowsFollowTheirParameterIntoTheChannelsOfANewLog)
{
    AddChannel(kRpm, {{0, 80}, {100, 90}});
    Plot(kRpm);
    CParamListView* list = m_tab->GetParamListView();
    m_document.SetPlaybackPosition(100, true);
    // Before the log is cleared, both the legend and the list read 90 from the channel at 100 ms.
    EXPECT_EQ(m_chart->GetLegend().GetRowValue(0), "90.00");
    EXPECT_EQ(list->GetRowText(0, CParamListView::ValueColumn), "90.00");

    // The channels go while the chart and the list still show the parameter; neither may read
    // the freed channel, and both take the new one of the same parameter.
    QwtPlotCurve* line = m_chart->FindPlot(*Address(kRpm));
    ASSERT_NE(line, nullptr);
    // The channels are removed while the line and the list row still show kRpm.
    Log().RemoveAll();
    EXPECT_EQ(line->dataSize(), 0u) << "the line lets its channel go with the log";
    // A position change with no channel at all must not make the chart or the list read the
    // removed one.
    m_document.SetPlaybackPosition(50, true);
    CParamDescriptor* channel = AddChannel(kRpm, {{0, 30}, {100, 40}});
    m_document.SetPlaybackPosition(100, true);
    EXPECT_EQ(m_chart->GetLegend().GetRowValue(0), "40.00");
    EXPECT_EQ(list->GetRowText(0, CParamListView::ValueColumn), "40.00");
    ASSERT_EQ(line->dataSize(), 2u);
    // The default axis is normalised, so the line's height is the channel's normalised value, not
    // its raw 40.
    EXPECT_EQ(line->sample(1), QPointF(MsToDays(100), channel->GetNormalizedValue(1)));
}

// The lines read their channels' values as the channels convert them in the display units.
TEST_F(ParamChartViewTest, LinesRedrawInTheDisplayUnitsOfTheMoment)
{
    AddChannel(kCoolant, {{0, 40}, {100, 50}});
    Plot(kCoolant);
    // The normalised-scale command switches to the linear axis, so the heights below are the
    // converted values rather than values scaled to 0..1.
    m_chart->OnCommand(ID_NORMALIZED_SCALE);
    ASSERT_EQ(m_chart->GetValueAxisMode(), CBaseChartView::LinearAxis);
    QwtPlotCurve* line = m_chart->FindPlot(*Address(kCoolant));
    ASSERT_NE(line, nullptr);
    auto heights = [line] {
        std::vector<double> values;
        for (size_t index = 0; index < line->dataSize(); ++index)
            values.push_back(line->sample(index).y());
        return values;
    };
    EXPECT_EQ(heights(), std::vector<double>({40.0, 50.0}));

    m_document.ApplyDisplayUnits(kEnglishUnits, 1);
    const std::vector<double> english = heights();
    ASSERT_EQ(english.size(), 2u);
    // In English units 40 °C and 50 °C read as 104 °F and 122 °F.
    EXPECT_FLOAT_EQ(static_cast<float>(english[0]), 104.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(english[1]), 122.0f);
}

// A chart tab is wide enough for a label at every major tick: at each zoom level its window of
// six steps has a tick at each step, each one labelled in the level's shape.
TEST_F(ParamChartViewTest, ATabsTimeAxisLabelsEveryStepOfItsZoomLevel)
{
    AddChannel(kRpm, Series(1000, 100, Ramp)); // 0 to 99.9 s
    Plot(kRpm);
    // The step of each level in milliseconds, coarsest first; the tests above rely on level 10
    // being 5 s, 12 being 1 s and 21 being 1 ms.
    const int32_t stepMs[kZoomLevelCount] = {3600000, 2400000, 1200000, 600000, 300000, 120000, 60000, 40000,
                                             20000,   10000,   5000,    2000,   1000,   500,    200,   100,
                                             50,      20,      10,      5,      2,      1};
    // Labels checked word for word at four levels: hours and minutes at 0, minutes and seconds at
    // 7, and milliseconds at 12 and 21.
    const std::map<int, QStringList> pinned = {
        {0, {"0:00", "1:00", "2:00", "3:00", "4:00", "5:00", "6:00"}},
        {7, {"0:00", "0:40", "1:20", "2:00", "2:40", "3:20", "4:00"}},
        {12, {"0:00.000", "0:01.000", "0:02.000", "0:03.000", "0:04.000", "0:05.000", "0:06.000"}},
        {21, {"0:00.000", "0:00.001", "0:00.002", "0:00.003", "0:00.004", "0:00.005", "0:00.006"}},
    };
    // kDefaultZoomLevel commands out from the default level reach level 0, where the loop below
    // starts.
    for (int i = 0; i < kDefaultZoomLevel; ++i)
        m_chart->OnCommand(ID_ZOOM_OUT);
    for (int level = 0; level < kZoomLevelCount; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(m_chart->GetZoomLevel(), level);
        const QwtScaleDiv& axis = m_chart->GetChartWnd()->axisScaleDiv(QwtPlot::xBottom);
        const QList<double> ticks = axis.ticks(QwtScaleDiv::MajorTick);
        // Six steps in the window give seven major ticks, from 0 to six steps.
        ASSERT_EQ(ticks.size(), 7);
        QStringList labels;
        for (int k = 0; k < ticks.size(); ++k) {
            EXPECT_EQ(DaysToMs(ticks[k]), k * stepMs[level]);
            labels << m_chart->GetTimeScaleDraw().label(ticks[k]).text();
        }
        if (pinned.count(level)) {
            EXPECT_EQ(labels, pinned.at(level));
        }
        // Rendering the chart is what fills in which ticks the scale draw labelled, so grab has to
        // come before GetLabelledTicks.
        m_chart->grab();
        EXPECT_EQ(m_chart->GetTimeScaleDraw().GetLabelledTicks(), ticks) << "every tick labelled";
        // Each pass moves one level finer, so the next pass's assertion checks the level reached.
        m_chart->OnCommand(ID_ZOOM_IN);
    }
}
