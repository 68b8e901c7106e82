// Every action that redraws views or makes new ones leaves every view at the document's
// position: the gauges, the tabs' lists and the charts' data cursors show the values of that
// moment, stopped or paused in the middle of a log; while recording, the newest values.
#include "ViewTestSupport.h"
#include "app/DashboardFile.h"
#include "dialogs/ChartPropsDlg.h"
#include "dialogs/GaugePropsDlg.h"
#include "dialogs/PidNumPropsDlg.h"
#include "util/TextHelpers.h"
#include "views/chart/ChartTimeAxis.h"
#include "views/chart/EmbeddedChartView.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ButtonView.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/gauges/ThermometerView.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tree/ParamTreeItem.h"
#include "views/tree/ParamTreeView.h"

#include <QTabWidget>

#include <qwt_plot_marker.h>

#include <tinyxml.h>

namespace {

// PID of throttle position, the third record; unlike rpm and coolant, no tab holds it at first, so
// the actions have a parameter to add.
const uint32_t kThrottle = 17;
// A moment in the middle of the log, where no channel has its first or last value.
const int32_t kMiddle = 100;

class ViewsFollowPositionTest : public ViewTest
{
protected:
    // Records come before channels because AddChannel finds each channel's record through Address,
    // and the tree gets the view and the document before UpdateParamsFromLogData so it lists the
    // three channels. The theme is saved here because one action changes it.
    ViewsFollowPositionTest()
    {
        AddEngineRecords();
        AddRecord(kThrottle, "Throttle position", "%");
        // Four samples a channel at 0, 100, 200 and 300, so kMiddle falls on a sample that is
        // neither the first nor the last.
        AddChannel(kRpm, {{0, 80}, {100, 90}, {200, 70}, {300, 60}});
        AddChannel(kCoolant, {{0, 40}, {100, 41}, {200, 42}, {300, 43}});
        AddChannel(kThrottle, {{0, 10}, {100, 11}, {200, 12}, {300, 13}});
        m_tree.SetParamsView(&m_view);
        m_document.SetParamTreeView(&m_tree);
        m_tree.UpdateParamsFromLogData();
        m_savedTheme = GetGaugeTheme();

        // The chart tab holds rpm and coolant; the actions compare its cursor with the document's
        // position.
        CParamTabView* chart = m_view.AddViewTab(&CParamChartView::staticMetaObject);
        chart->AddGauge(Address(kRpm).get());
        chart->AddGauge(Address(kCoolant).get());
        CParamTabView* gauges = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
        // Gauge order matters to the actions: 0 is the knob (the analog gauge), 1 the thermometer,
        // 2 the button (the digital gauge) and 3 an embedded chart.
        gauges->AddGauge(Address(kRpm).get(), &CKnobView::staticMetaObject);
        gauges->AddGauge(Address(kCoolant).get(), &CThermometerView::staticMetaObject);
        gauges->AddGauge(Address(kRpm).get(), &CButtonView::staticMetaObject);
        gauges->AddGauge(Address(kCoolant).get(), &CEmbeddedChartView::staticMetaObject);
        // Recomputed once the channels exist, before any test sets a position.
        m_document.UpdatePlaybackRange();
    }
    // The theme is restored because ApplyGaugeTheme changes it for later tests too. The tree is
    // unhooked because m_tree is destroyed before the base fixture's document.
    ~ViewsFollowPositionTest() override
    {
        SetGaugeTheme(m_savedTheme);
        m_document.SetParamTreeView(nullptr);
    }

    // The first tab of the kind: a dashboard opened replaces the tabs.
    CParamTabView* Tab(const QMetaObject& viewClass) const
    {
        // Returns nullptr when no tab has the class, as after a dashboard without it. Panel and
        // the actions use the result without a check.
        for (int index = 0; index < m_view.GetTabCount(); ++index) {
            CParamTabView* tab = m_view.GetTabItemTabView(index);
            if (tab && tab->IsParamViewClass(viewClass))
                return tab;
        }
        return nullptr;
    }
    CParamTabView* ChartTab() const { return Tab(CParamChartView::staticMetaObject); }
    CParamTabView* GaugeTab() const { return Tab(CParamGaugeView::staticMetaObject); }
    CParamGaugeView* Panel() const { return qobject_cast<CParamGaugeView*>(GaugeTab()->GetParamView()); }
    void ShowTab(CParamTabView* tab) { m_view.GetTabStrip()->setCurrentWidget(tab); }

    // The value of the parameter's channel at the time.
    float ValueAt(const CParamAddressBase& address, int32_t time)
    {
        const CParamDescriptor* channel = Log().FindParam(address);
        // -1 when the log has no channel for the address. Example: rpm at 100 finds the sample
        // with raw 90, which divisor 1 shows as 90.
        return channel ? static_cast<float>(channel->GetValue(channel->FindSampleIndex(time))) : -1.0f;
    }

    static void ExpectCursorAt(const CBaseChartView& chart, int32_t time, const std::string& where)
    {
        // Both the stored cursor time and the drawn marker are checked; the marker's x is in days,
        // so DaysToMs turns it back into milliseconds before it is compared.
        EXPECT_EQ(chart.GetCursorTime(), time) << where;
        EXPECT_EQ(DaysToMs(chart.GetCursorMarker().xValue()), time) << where << ": the cursor line";
    }

    // What every list, gauge and chart of every tab shows.
    void ExpectEveryViewAt(int32_t time)
    {
        for (int index = 0; index < m_view.GetTabCount(); ++index) {
            CParamTabView* tab = m_view.GetTabItemTabView(index);
            // Tab-strip entries without a tab view are skipped.
            if (!tab)
                continue;
            const std::string where = m_view.GetTabCaption(index).toStdString();
            CParamListView* list = tab->GetParamListView();
            // Each row's value text must equal the channel value at the time, formatted by
            // FormatSignificant, so the list has to format the same way.
            for (int row = 0; row < list->GetRowCount(); ++row) {
                const float value = ValueAt(*list->GetRowParam(row), time);
                EXPECT_EQ(list->GetRowText(row, CParamListView::ValueColumn).toStdString(), FormatSignificant(value))
                    << where << " list, " << list->GetRowText(row, CParamListView::NameColumn).toStdString();
            }
            if (const auto* chart = qobject_cast<const CBaseChartView*>(tab->GetParamView()))
                ExpectCursorAt(*chart, time, where);
            const auto* panel = qobject_cast<const CParamGaugeView*>(tab->GetParamView());
            for (int gauge = 0; panel && gauge < panel->GetGaugeCount(); ++gauge) {
                const std::string which = where + " gauge " + std::to_string(gauge);
                QWidget* window = panel->GetGaugeWindow(gauge);
                // Each gauge is checked by what it exposes: the button by its text, control gauges
                // by their last value, embedded charts by their cursor.
                if (const auto* digital = qobject_cast<const CButtonView*>(window)) {
                    EXPECT_EQ(digital->GetValueText().toStdString(),
                              FormatSignificant(ValueAt(*digital->GetGaugeParam(), time)))
                        << which;
                } else if (const auto* control = qobject_cast<const CControlGaugeView*>(window)) {
                    EXPECT_EQ(control->GetLastValue(), ValueAt(*control->GetGaugeParam(), time)) << which;
                } else if (const auto* chart = qobject_cast<const CBaseChartView*>(window)) {
                    ExpectCursorAt(*chart, time, which);
                }
            }
        }
    }

    // A tick in the tree's check box of throttle position, in the tab, which does not hold it yet.
    void TickThrottleIn(CParamTabView* tab)
    {
        // The loop runs every action twice, so throttle may already be in the tab from the first
        // round; removing it first makes the tick an addition each time.
        tab->RemoveParam(Address(kThrottle).get());
        // The tick lands in the tab on show, as the assertion below confirms, so this tab is shown
        // first.
        ShowTab(tab);
        ASSERT_TRUE(m_tree.ToggleParam(m_tree.FindParamItem(*Address(kThrottle)), false, false));
        ASSERT_TRUE(tab->ContainsParam(Address(kThrottle).get()));
    }

    void OpenDashboardOfTheTabs()
    {
        // The current tabs are written as XML into the test's folder and opened as a dashboard, so
        // the document builds new tabs. The gauge tab must come back because later actions call
        // Panel.
        const std::string path = m_folder.Path() + "/views.dsh";
        const std::unique_ptr<TiXmlElement> layout(m_view.WriteAsXml());
        std::string error;
        ASSERT_TRUE(CDashboardFile::Save(path, *layout, error)) << error;
        ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(path)));
        ASSERT_NE(GaugeTab(), nullptr);
    }

    CParamTreeView m_tree;
    // Overwritten in the constructor before any action runs.
    int m_savedTheme = 4;
};

} // namespace

TEST_F(ViewsFollowPositionTest, StoppedOrPausedEveryActionLeavesEveryViewAtThePosition)
{
    // Each action is named for SCOPED_TRACE, so a failure message says which action it was and in
    // which state.
    const struct
    {
        const char* what;
        std::function<void()> act;
    } actions[] = {
        {"a new gauge theme", [this] { m_document.ApplyGaugeTheme((GetGaugeTheme() + 1) % kGaugeThemeCount); }},
        {"OK in an analog gauge's properties",
         [this] {
             // The handler is queued before OnCommand because the dialog runs modally inside
             // OnCommand, and the zero-delay timer fires in that dialog's event loop.
             WhenModal<CGaugePropsDlg>([](CGaugePropsDlg& dialog) { dialog.accept(); });
             Panel()->GetGauge(0)->OnCommand(ID_GAUGE_PROPERTIES);
         }},
        {"OK in a digital gauge's properties",
         [this] {
             WhenModal<CGaugePropsDlg>([](CGaugePropsDlg& dialog) { dialog.accept(); });
             // Gauge 2 is the button added in the constructor.
             Panel()->GetGauge(2)->OnCommand(ID_GAUGE_PROPERTIES);
         }},
        {"OK in a parameter's properties",
         [this] {
             WhenModal<CPidNumPropsDlg>([](CPidNumPropsDlg& dialog) { dialog.accept(); });
             // The properties command acts on the tree's selection, so rpm is selected first.
             m_tree.SelectParam(Address(kRpm).get());
             m_tree.OnCommand(ID_PID_PROPERTIES);
         }},
        {"OK in a chart's properties",
         [this] {
             WhenModal<CChartPropsDlg>([](CChartPropsDlg& dialog) { dialog.accept(); });
             // The chart tab's view is assumed to be a CBaseChartView.
             dynamic_cast<CBaseChartView*>(ChartTab()->GetParamView())->OnCommand(ID_CHART_PROPERTIES);
         }},
        {"a parameter ticked into the chart tab", [this] { TickThrottleIn(ChartTab()); }},
        {"a parameter ticked into the gauge tab", [this] { TickThrottleIn(GaugeTab()); }},
        {"an analog gauge added",
         [this] { GaugeTab()->AddGauge(Address(kThrottle).get(), &CKnobView::staticMetaObject); }},
        {"a thermometer added",
         [this] { GaugeTab()->AddGauge(Address(kThrottle).get(), &CThermometerView::staticMetaObject); }},
        {"a digital gauge added",
         [this] { GaugeTab()->AddGauge(Address(kThrottle).get(), &CButtonView::staticMetaObject); }},
        {"a chart added among the gauges",
         [this] { GaugeTab()->AddGauge(Address(kThrottle).get(), &CEmbeddedChartView::staticMetaObject); }},
        {"a dashboard opened", [this] { OpenDashboardOfTheTabs(); }},
    };
    // Every action runs in both states. Before each one, the state and the position are set again,
    // so no earlier action's drift carries over. Gauges added by earlier actions remain.
    for (const CPlaybackModel::PlayState state : {CPlaybackModel::Stopped, CPlaybackModel::PlayPaused}) {
        for (const auto& action : actions) {
            SCOPED_TRACE(std::string(action.what) + (state == CPlaybackModel::Stopped ? ", stopped" : ", paused"));
            m_document.SetPlayState(state);
            m_document.SetPlaybackPosition(kMiddle, true);
            action.act();
            ExpectEveryViewAt(kMiddle);
            // The action must not move the position either.
            EXPECT_EQ(m_document.GetPlaybackPosition(), kMiddle);
        }
    }
    // Leaves the document stopped before teardown.
    m_document.SetPlayState(CPlaybackModel::Stopped);
}

// Live data has no position of its own: the newest sample is the current one.
TEST_F(ViewsFollowPositionTest, WhileRecordingTheViewsShowTheNewestValuesAfterANewTheme)
{
    // The position is set to 100 before recording starts. The views are expected at 400, the
    // newest sample, not at this position.
    m_document.SetPlaybackPosition(kMiddle, true);
    m_document.SetPlayState(CPlaybackModel::Recording);
    for (const auto& [pid, raw] : {std::pair{kRpm, 95}, std::pair{kCoolant, 44}, std::pair{kThrottle, 14}}) {
        CParamValue sample;
        sample.SetRawValue(static_cast<uint8_t>(raw), 1);
        // Time 400 is later than every sample the fixture made.
        sample.SetTime(400);
        Log().FindParam(*Address(pid))->AddSample(sample);
    }
    // The tabs take in the new samples first; the theme change below then redraws them.
    m_view.SendToAllTabs(ViewMsg::LiveDataUpdate{});
    m_document.ApplyGaugeTheme((GetGaugeTheme() + 1) % kGaugeThemeCount);
    ExpectEveryViewAt(400);
    // Gauge 0 is the knob on rpm, whose raw 95 with divisor 1 is 95.
    EXPECT_EQ(Panel()->GetGauge(0)->GetLastValue(), 95.0f);
    // Leaves the document stopped before teardown.
    m_document.SetPlayState(CPlaybackModel::Stopped);
}
