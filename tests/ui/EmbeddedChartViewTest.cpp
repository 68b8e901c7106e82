// A chart among the gauges of a gauge tab: made by the parameter tree or by its tab, it reports
// its readings, uses, activation and deletion to its gauge tab, and no layout keeps it.
#include "views/chart/EmbeddedChartView.h"
#include "ViewTestSupport.h"
#include "dialogs/ChartPropsDlg.h"
#include "dialogs/ColorPickerButton.h"
#include "views/chart/ChartTimeAxis.h"
#include "views/chart/ChartTimeScaleDraw.h"
#include "views/chart/ChartWnd.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/CursorWnd.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tree/ParamTreeItem.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlDom.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <qwt_plot_canvas.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>
#include <tinyxml.h>

namespace {

// The share of the chart's plot area, as the chart draws it, in the colour.
double PlotAreaShare(CEmbeddedChartView& chart, COLORREF color)
{
    // Counts the pixels inside the plot canvas that exactly match the colour and divides by the
    // canvas area. The canvas origin is mapped into the chart's coordinates because the grabbed
    // image covers the whole chart. An empty canvas gives 0 instead of dividing by zero.
    const QImage image = chart.grab().toImage();
    QWidget* canvas = chart.GetChartWnd()->canvas();
    const QRect area(canvas->mapTo(&chart, QPoint(0, 0)), canvas->size());
    // The match is exact in every channel, so pixels blended at edges do not count; the tests
    // therefore ask for more than half of the area, not all of it.
    const QColor wanted(RedOf(color), GreenOf(color), BlueOf(color));
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == wanted ? 1 : 0;
    }
    return area.isEmpty() ? 0.0 : double(count) / (area.width() * area.height());
}

// Builds a log with two channels and a tree bound to the view. It then adds two tabs: a chart tab
// first, then the gauge tab that the charts go into.
class EmbeddedChartViewTest : public ViewTest
{
protected:
    EmbeddedChartViewTest()
    {
        AddEngineRecords();
        AddChannel(kRpm, {{0, 80}, {100, 90}});
        AddChannel(kCoolant, {{50, 40}, {150, 41}});
        m_tree.SetParamsView(&m_view);
        // The tree builds its items from the log here; TreeItem later searches those items.
        m_tree.UpdateParamsFromLogData();
        // The document's first list is a chart tab's: an embedded chart must not report there.
        m_chartTab = m_view.AddViewTab(&CParamChartView::staticMetaObject, QStringLiteral("Chart"));
        m_tab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
        // The gauge tab's parameter view is the panel that holds the gauges, and the tests read
        // gauges back from it by index.
        m_panel = qobject_cast<CParamGaugeView*>(m_tab->GetParamView());
    }

    CEmbeddedChartView* AddChart(uint32_t pid)
    {
        // A failed AddGauge is recorded, but the lookup still runs. The new chart is the panel's
        // last window, and qobject_cast gives null if that window is no chart, which every caller
        // checks.
        EXPECT_TRUE(m_tab->AddGauge(Address(pid).get(), &CEmbeddedChartView::staticMetaObject));
        return qobject_cast<CEmbeddedChartView*>(m_panel->GetGaugeWindow(m_panel->GetGaugeCount() - 1));
    }

    int32_t Uses(uint32_t pid)
    {
        int32_t count = 0;
        // Gives 0 when the tab reports no count for the address, so a released parameter and one
        // never added read the same.
        return m_tab->GetParamRefCount(Address(pid).get(), count) ? count : 0;
    }

    QTreeWidgetItem* TreeItem(uint32_t pid)
    {
        // Walks every tree item and returns the first whose address equals the channel's, or null
        // when none does.
        for (QTreeWidgetItemIterator it(&m_tree); *it; ++it) {
            const CParamTreeItem* item = CParamTreeItem::Of(*it);
            if (item && item->GetAddress() && item->GetAddress()->IsEqual(*Address(pid)))
                return *it;
        }
        return nullptr;
    }

    CParamTreeView m_tree;
    CParamTabView* m_chartTab = nullptr;
    CParamTabView* m_tab = nullptr;
    CParamGaugeView* m_panel = nullptr;
};

} // namespace

TEST_F(EmbeddedChartViewTest, ItsParametersCountOnceEachInItsTabHoweverItWasMade)
{
    enum Maker { TreeCommand, TabGauge, StoredLayout };
    struct Case
    {
        const char* what;
        Maker maker;
        int charts;
        int32_t uses;
    };
    const Case cases[] = {
        {"the tree's embedded-chart command", TreeCommand, 1, 1},
        {"the tab's new gauge of the chart's class", TabGauge, 1, 1},
        {"a layout naming one", StoredLayout, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty panel and no RPM use, so counts left by the previous case
        // do not add up.
        m_panel->ClearParams();
        m_tab->RemoveParam(Address(kRpm).get());
        switch (c.maker) {
        case TreeCommand: {
            m_view.GetTabStrip()->setCurrentWidget(m_tab);
            m_tree.setCurrentItem(TreeItem(kRpm));
            CCommandState state;
            // The command must be enabled, with the gauge tab current and the RPM item selected,
            // before it is sent.
            ASSERT_TRUE(m_tree.QueryCommand(ID_ADD_EMBEDDED_CHART, state) && state.enabled);
            m_tree.OnCommand(ID_ADD_EMBEDDED_CHART);
            break;
        }
        case TabGauge: AddChart(kRpm); break;
        case StoredLayout: {
            CXmlDom dom;
            ASSERT_TRUE(dom.SetXml("<param_view gauges_per_row=\"2\"><gauge class=\"CEmbeddedChartView\" left=\"0\" "
                                   "right=\"9\" top=\"0\" bottom=\"9\"><gauge_view><param pid_address=\"12\" name=\"\" "
                                   "acronym=\"\"/></gauge_view></gauge></param_view>"));
            // Reading the layout must leave the panel with no chart and no use of the parameter,
            // as the case's expected counts say.
            m_panel->ReadFromXml(dom.RootElement());
            break;
        }
        }
        // A chart fills a gauge window but has no gauge object, so exactly one window with a null
        // gauge is taken as one chart.
        const int charts = m_panel->GetGaugeCount() == 1 && !m_panel->GetGauge(0) ? 1 : 0;
        EXPECT_EQ(charts, c.charts);
        // The tab's use count and its list's rows move together: one row for each parameter in
        // use.
        EXPECT_EQ(Uses(kRpm), c.uses);
        EXPECT_EQ(m_tab->GetParamListView()->GetRowCount(), c.uses);
        if (c.charts == 1) {
            auto* chart = qobject_cast<CEmbeddedChartView*>(m_panel->GetGaugeWindow(0));
            ASSERT_NE(chart, nullptr);
            EXPECT_EQ(chart->GetPlotCount(), 1);
            EXPECT_EQ(m_panel->CollectGaugeParams(0).size(), 1u);
        }
    }
}

TEST_F(EmbeddedChartViewTest, ItReportsItsReadingsToItsGaugeTabNeverToAList)
{
    // The chart tab shows RPM too, so both tabs' lists hold it at row 0, and an update sent to the
    // wrong list would show.
    m_chartTab->AddGauge(Address(kRpm).get());
    CEmbeddedChartView* chart = AddChart(kRpm);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetListView(), m_tab->GetParamListView()) << "it steps over its own tab's samples";
    CParamListView* own = m_tab->GetParamListView();
    CParamListView* first = m_chartTab->GetParamListView();
    ASSERT_EQ(own->FindRow(*Address(kRpm)), 0);
    ASSERT_EQ(first->FindRow(*Address(kRpm)), 0);
    const QString before = first->GetRowText(0, CParamListView::ValueColumn);

    const std::unique_ptr<CParamAddressBase> rpm = Address(kRpm);
    CParamRowUpdate update;
    update.address = rpm.get();
    update.columns = CParamRowUpdate::ValueOnly;
    update.value = 4321.0f;
    // A value-only update through the chart changes its own tab's row and leaves the chart tab's
    // row text as it was.
    chart->OnParamSelected(update);
    EXPECT_TRUE(own->GetRowText(0, CParamListView::ValueColumn).contains(QStringLiteral("4321")))
        << own->GetRowText(0, CParamListView::ValueColumn).toStdString();
    EXPECT_EQ(first->GetRowText(0, CParamListView::ValueColumn), before);

    // A use it adds or releases is its tab's.
    const std::unique_ptr<CParamAddressBase> coolant = Address(kCoolant);
    // Coolant is added and then released through the chart. Only the gauge tab's count moves, and
    // the chart tab's list never gets a row for it.
    chart->AddParam(*coolant);
    EXPECT_EQ(Uses(kCoolant), 1);
    EXPECT_EQ(m_chartTab->GetParamListView()->FindRow(*coolant), -1);
    chart->RemoveParam(*coolant);
    EXPECT_EQ(Uses(kCoolant), 0);
}

TEST_F(EmbeddedChartViewTest, DeletingOneThatShowsTwoParametersReleasesBoth)
{
    // A knob for RPM comes first, so deleting the chart later must leave one RPM use behind.
    m_tab->AddGauge(Address(kRpm).get(), &CKnobView::staticMetaObject);
    CEmbeddedChartView* chart = AddChart(kRpm);
    ASSERT_NE(chart, nullptr);
    // A second parameter comes as the chart's properties bring it: a plot and a use.
    const std::unique_ptr<CParamAddressBase> coolant = Address(kCoolant);
    // The message gives the chart its second plot and AddParam gives it the use; the counts below
    // need both.
    chart->HandleViewMessage(ViewMsg::AddParam{coolant.get()});
    chart->AddParam(*coolant);
    ASSERT_EQ(chart->GetPlotCount(), 2);
    EXPECT_EQ(Uses(kRpm), 2);
    EXPECT_EQ(Uses(kCoolant), 1);
    // The panel collects both of the chart's parameters for its window, which is index 1 after the
    // knob.
    EXPECT_EQ(m_panel->CollectGaugeParams(1).size(), 2u);

    // While playing, the delete command leaves the chart in place; the state goes back to stopped
    // before the command is queried.
    m_document.SetPlayState(CPlaybackModel::Playing);
    chart->OnCommand(ID_DELETE_CHART);
    EXPECT_EQ(m_panel->GetGaugeCount(), 2) << "not while playing";
    m_document.SetPlayState(CPlaybackModel::Stopped);

    CCommandState state;
    ASSERT_TRUE(chart->QueryCommand(ID_DELETE_CHART, state));
    EXPECT_TRUE(state.enabled);
    chart->OnCommand(ID_DELETE_CHART);
    EXPECT_EQ(m_panel->GetGaugeCount(), 1);
    EXPECT_EQ(Uses(kRpm), 1) << "the knob still shows it";
    EXPECT_EQ(Uses(kCoolant), 0);
    EXPECT_EQ(m_tab->GetParamListView()->GetRowCount(), 1) << "the coolant's row goes with its last use";
    // Processes the deferred deletions posted during the test before it ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EmbeddedChartViewTest, ItsContextMenuOffersThePropertiesAndDeletesIt)
{
    CEmbeddedChartView* chart = AddChart(kRpm);
    ASSERT_NE(chart, nullptr);
    QStringList entries;
    // The menu is worked once it is up: its entries read, then "&Delete Chart" chosen.
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* remove = nullptr;
        for (QAction* action : menu->actions()) {
            // A disabled entry gets a trailing dash, and a separator adds an empty text, which
            // gives the double bar in the expected string.
            entries << action->text() + (action->isEnabled() ? "" : "-");
            if (action->text() == QStringLiteral("&Delete Chart"))
                remove = action;
        }
        // The menu is closed before the delete action is triggered, so the deletion happens once
        // the menu is gone.
        menu->close();
        if (remove)
            remove->trigger();
    });
    // This waits while the menu is up, and the zero timer above runs inside that wait.
    chart->ShowContextMenu(chart->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(entries.join('|'), QStringLiteral("Zoom-&In|Zoom-&Out|&Restore Default Zoom|&Track Zoom|Data &Cursor|"
                                                "&Logarithmic Scale|&Normalized Scale||Chart &Properties...|"
                                                "&Delete Chart"));
    // Choosing Delete removes the chart and releases its RPM use.
    EXPECT_EQ(m_panel->GetGaugeCount(), 0);
    EXPECT_EQ(Uses(kRpm), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(EmbeddedChartViewTest, ActivatingItSelectsItAsAGaugeIsSelected)
{
    m_tab->AddGauge(Address(kCoolant).get(), &CKnobView::staticMetaObject);
    CBaseGaugeView* knob = m_panel->GetGauge(0);
    CEmbeddedChartView* chart = AddChart(kRpm);
    ASSERT_NE(chart, nullptr);
    // Selecting the knob first gives a selection of 0 and a tree selection, so the chart's click
    // visibly changes both.
    QTest::mouseClick(knob, Qt::LeftButton);
    ASSERT_EQ(m_panel->GetSelection(), 0);
    ASSERT_NE(m_tree.GetSelectedParam(), nullptr);

    QWidget* canvas = chart->GetChartWnd()->canvas();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->rect().center());
    EXPECT_EQ(m_panel->GetSelection(), 1);
    EXPECT_TRUE(m_panel->GetFrame()->isVisible());
    // The selection frame stands 5 pixels outside the chart on every side.
    EXPECT_EQ(m_panel->GetFrame()->geometry(), chart->geometry().adjusted(-5, -5, 5, 5));
    EXPECT_EQ(m_tree.GetSelectedParam(), nullptr) << "a chart has no one parameter for the tree";

    // A click beside the plot, on the chart itself, does the same.
    QTest::mouseClick(knob, Qt::LeftButton);
    ASSERT_EQ(m_panel->GetSelection(), 0);
    // Point (1,1) lies on the chart widget, beside the plot canvas; the right button selects there
    // as well.
    QTest::mouseClick(chart, Qt::RightButton, {}, QPoint(1, 1));
    EXPECT_EQ(m_panel->GetSelection(), 1);

    // The written layout keeps the knob only.
    const std::unique_ptr<TiXmlElement> written(m_panel->WriteAsXml());
    const std::string text = NodeToString(written.get());
    EXPECT_EQ(text.find("CEmbeddedChartView"), std::string::npos) << text;
    EXPECT_NE(text.find("CKnobView"), std::string::npos) << text;
}

// The gauge panel is a scroll area, whose viewport has the white of a text field: the chart's
// plot area still shows the chart's own background, black at first and then the one chosen.
TEST_F(EmbeddedChartViewTest, ItsPlotAreaShowsTheChartsBackground)
{
    CEmbeddedChartView* chart = AddChart(kRpm);
    ASSERT_NE(chart, nullptr);
    // Before any change, more than half of the plot area shows the default background and not the
    // viewport's white.
    EXPECT_GT(PlotAreaShare(*chart, CBaseChartView::kDefaultBackgroundColor), 0.5);

    const COLORREF chosen = MakeColorRef(0, 0, 64);
    // The properties dialog is modal, so the timer sets the colour and accepts the dialog from
    // inside its wait.
    QTimer::singleShot(0, [chosen] {
        auto* dialog = qobject_cast<CChartPropsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->GetBackgroundColorButton()->SetColor(chosen);
        dialog->accept();
    });
    chart->OnCommand(ID_CHART_PROPERTIES);
    ASSERT_EQ(chart->GetBackgroundColor(), chosen);
    EXPECT_GT(PlotAreaShare(*chart, chosen), 0.5);
    // No pixel of the old default colour remains once the chosen colour is applied.
    EXPECT_EQ(PlotAreaShare(*chart, CBaseChartView::kDefaultBackgroundColor), 0.0);
}

// A chart among the gauges is a cell's size: its time axis keeps the ticks of its zoom level (a
// window of six steps, a tick at each) but labels only as many of them as stand apart, from the
// moment it opens with its log and at every cell size of the panel's zoom.
TEST_F(EmbeddedChartViewTest, ItsTimeLabelsStandApartInACellOfAnySize)
{
    const uint32_t kBoost = 77;
    AddRecord(kBoost, "Boost", "kPa");
    // Holds 600 samples at times 0 to 59900, 100 apart, with values cycling from 0 to 199; the
    // assertions below expect seven ticks at every time zoom level.
    Samples samples;
    for (uint32_t index = 0; index < 600; ++index)
        samples.emplace_back(index * 100, static_cast<uint8_t>(index % 200));
    AddChannel(kBoost, samples);
    CEmbeddedChartView* chart = AddChart(kBoost);
    ASSERT_NE(chart, nullptr);

    auto expectLabelsApart = [chart] {
        // Grabbing lays out and paints the widget, so the axis and the labelled ticks are current
        // before they are read.
        chart->grab();
        const QwtScaleDiv& axis = chart->GetChartWnd()->axisScaleDiv(QwtPlot::xBottom);
        const QList<double> ticks = axis.ticks(QwtScaleDiv::MajorTick);
        const int32_t step = DaysToMs(TimeAxisSteps()[static_cast<size_t>(chart->GetZoomLevel())]);
        // Six steps of the level's size give seven ticks, the k-th tick at k steps from the start.
        ASSERT_EQ(ticks.size(), 7) << "the zoom level's ticks";
        for (int k = 0; k < ticks.size(); ++k)
            EXPECT_EQ(DaysToMs(ticks[k]), k * step);
        const CChartTimeScaleDraw& draw = chart->GetTimeScaleDraw();
        const QFont font = chart->GetChartWnd()->axisWidget(QwtPlot::xBottom)->font();
        // Each labelled tick must be one of the axis ticks, and its label rectangle must not meet
        // the rectangle of any other label.
        const QList<double> labelled = draw.GetLabelledTicks();
        ASSERT_FALSE(labelled.empty());
        for (int i = 0; i < labelled.size(); ++i) {
            EXPECT_TRUE(ticks.contains(labelled[i]));
            for (int j = i + 1; j < labelled.size(); ++j)
                EXPECT_FALSE(
                    draw.boundingLabelRect(font, labelled[i]).intersects(draw.boundingLabelRect(font, labelled[j])))
                    << draw.label(labelled[i]).text().toStdString() << " and "
                    << draw.label(labelled[j]).text().toStdString() << " at " << chart->width() << " pixels";
        }
    };
    {
        SCOPED_TRACE("just opened");
        expectLabelsApart();
    }
    for (int zoom : {CGaugeGrid::kMinZoomLevel, 5, CGaugeGrid::kDefaultZoomLevel, 16}) {
        m_panel->SetZoomLevel(zoom);
        QCoreApplication::processEvents();
        // Zooming out as many times as there are levels brings the time zoom to level 0 from any
        // start; the inner loop then climbs one level per pass.
        for (int i = 0; i < kZoomLevelCount; ++i)
            chart->OnCommand(ID_ZOOM_OUT);
        for (int level = 0; level < kZoomLevelCount; ++level) {
            SCOPED_TRACE("cell zoom " + std::to_string(zoom) + ", time zoom level " + std::to_string(level));
            ASSERT_EQ(chart->GetZoomLevel(), level);
            expectLabelsApart();
            chart->OnCommand(ID_ZOOM_IN);
        }
    }
    // Back at the default cell size and the default time zoom, the chart must label at least two
    // ticks.
    m_panel->SetZoomLevel(CGaugeGrid::kDefaultZoomLevel);
    QCoreApplication::processEvents();
    chart->OnCommand(ID_RESTORE_DEFAULT_ZOOM);
    chart->grab();
    EXPECT_GE(chart->GetTimeScaleDraw().GetLabelledTicks().size(), 2) << "a gauge-sized chart shows more than one time";
}
