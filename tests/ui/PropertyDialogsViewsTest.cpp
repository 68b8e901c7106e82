// The property dialogs as the views open them: OK reaches every view that shows the parameter
// (a chart tab, a gauge tab with its gauges and the tabs' lists) and marks the document; Cancel
// changes nothing; a gauge of another kind takes the old one's cell.
#include "ViewTestSupport.h"
#include "dialogs/ChartPropsDlg.h"
#include "dialogs/ColorPickerButton.h"
#include "dialogs/GaugeNumPropsPage.h"
#include "dialogs/GaugePropsDlg.h"
#include "dialogs/GridCellColorPicker.h"
#include "dialogs/PidNameCell.h"
#include "dialogs/PidNumPropsDlg.h"
#include "dialogs/PidPropsDlg.h"
#include "dialogs/ThresholdGroup.h"
#include "views/chart/ChartLegendItem.h"
#include "views/chart/ChartWnd.h"
#include "views/chart/EmbeddedChartView.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ButtonView.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/gauges/ThermometerView.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tree/ParamTreeView.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <qwt_plot_curve.h>

#include <functional>

namespace {

// A second record address under the same name "Engine speed". The chart tests compare its colour
// before and after, which proves a colour change follows the parameter's address and not its shown
// name.
const uint32_t kOtherSpeed = 40;
// The colour the tests pick in the dialogs. ShowsColor looks for it pixel by pixel, so only an
// exact match of its red, green and blue counts.
const COLORREF kNewColor = MakeColorRef(1, 200, 3);
const int kParameterColorsOnGray = 3;

// Renders the widget through grab() and scans every pixel for an exact RGB match, returning at the
// first hit. An empty image runs neither loop and gives false. Blended or tinted pixels do not
// match, which is why callers clear a list's selection first.
bool ShowsColor(QWidget& view, COLORREF color)
{
    const QImage image = view.grab().toImage();
    const QColor wanted(RedOf(color), GreenOf(color), BlueOf(color));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == wanted)
                return true;
        }
    }
    return false;
}

class PropertyDialogsViewsTest : public ViewTest
{
protected:
    // The order matters. The records and channels exist before the tree reads the log data. The
    // gauge tab's gauges are, by index: 0 the coolant knob, 1 the rpm knob, 2 the rpm button and 3
    // the embedded rpm chart. The modified flags are cleared last, so each test starts from an
    // unmodified document.
    PropertyDialogsViewsTest()
    {
        AddEngineRecords();
        // Another channel of the same name, which the chart does not show.
        AddRecord(kOtherSpeed, "Engine speed", "rpm");
        m_rpm = AddChannel(kRpm, {{0, 80}, {100, 90}});
        m_coolant = AddChannel(kCoolant, {{0, 40}, {100, 41}});
        m_other = AddChannel(kOtherSpeed, {{0, 10}, {100, 11}});
        // The tree needs its view before UpdateParamsFromLogData fills it from the channels added
        // above.
        m_tree.SetParamsView(&m_view);
        m_tree.UpdateParamsFromLogData();

        m_chartTab = m_view.AddViewTab(&CParamChartView::staticMetaObject);
        // A null result here would make every later m_chart call fail. The tab was created from
        // CParamChartView's meta-object, so the cast matches.
        m_chart = dynamic_cast<CParamChartView*>(m_chartTab->GetParamView());
        m_chartTab->AddGauge(Address(kRpm).get());
        m_chartTab->AddGauge(Address(kCoolant).get());
        m_gaugeTab = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
        m_panel = qobject_cast<CParamGaugeView*>(m_gaugeTab->GetParamView());
        m_gaugeTab->AddGauge(Address(kCoolant).get(), &CKnobView::staticMetaObject);
        m_gaugeTab->AddGauge(Address(kRpm).get(), &CKnobView::staticMetaObject);
        m_gaugeTab->AddGauge(Address(kRpm).get(), &CButtonView::staticMetaObject);
        m_gaugeTab->AddGauge(Address(kRpm).get(), &CEmbeddedChartView::staticMetaObject);
        // Index 3 is the fourth gauge added, the embedded chart; the null check in
        // AnEmbeddedChartsPropertiesReachEveryView guards the cast.
        m_embedded = qobject_cast<CEmbeddedChartView*>(m_panel->GetGaugeWindow(3));
        // The gauge theme is read and set through free functions, so it outlives the fixture. It
        // is saved here and the destructor puts it back.
        m_savedTheme = GetGaugeTheme();
        // The theme goes through the document before the flags are cleared, so applying it does
        // not show up as a change in any test.
        m_document.ApplyGaugeTheme(kParameterColorsOnGray);
        m_document.SetLayoutModified(false, false);
    }
    ~PropertyDialogsViewsTest() override { SetGaugeTheme(m_savedTheme); }

    // FindPlot's result is dereferenced unchecked, so pid must be a parameter the chart tab shows:
    // kRpm or kCoolant.
    QColor PlotColor(uint32_t pid) { return m_chart->FindPlot(*Address(pid))->pen().color(); }
    QColor EmbeddedPlotColor() { return m_embedded->FindPlot(*Address(kRpm))->pen().color(); }
    // Selects the strip index whose tab view is the given tab. ShowsColor grabs that tab's list,
    // so the tab is brought to the front first.
    void ShowTab(CParamTabView* tab)
    {
        for (int index = 0; index < m_view.GetTabCount(); ++index) {
            if (m_view.GetTabItemTabView(index) == tab)
                m_view.GetTabStrip()->setCurrentIndex(index);
        }
    }
    // Gauge 2 is the button gauge. The cast yields null if that slot holds another kind.
    CButtonView* Digital() const { return qobject_cast<CButtonView*>(m_panel->GetGauge(2)); }

    // What every view that shows engine speed shows of its colour.
    void ExpectEngineSpeedShownIn(COLORREF color)
    {
        EXPECT_EQ(m_rpm->GetColor(), color);
        // Plot pens hold a QColor, so the COLORREF is converted with CGaugeFace::ToColor. The
        // digital gauge compares COLORREFs directly.
        EXPECT_EQ(PlotColor(kRpm), CGaugeFace::ToColor(color)) << "chart tab";
        EXPECT_EQ(Digital()->GetBackgroundColor(), color) << "digital gauge";
        EXPECT_EQ(EmbeddedPlotColor(), CGaugeFace::ToColor(color)) << "embedded chart";
        for (CParamTabView* tab : {m_gaugeTab, m_chartTab}) {
            ShowTab(tab);
            // A selected row tints its swatch.
            tab->GetParamListView()->clearSelection();
            EXPECT_TRUE(ShowsColor(*tab->GetParamListView()->viewport(), color)) << "a tab's list";
        }
    }

    CParamTreeView m_tree;
    CParamDescriptor* m_rpm;
    CParamDescriptor* m_coolant;
    CParamDescriptor* m_other;
    CParamTabView* m_chartTab;
    CParamChartView* m_chart;
    CParamTabView* m_gaugeTab;
    CParamGaugeView* m_panel;
    CEmbeddedChartView* m_embedded;
    int m_savedTheme;
};

// The grid lists coolant in row 0 and engine speed in row 1. Column 1 of row 1 is therefore the
// rpm colour cell.
TEST_F(PropertyDialogsViewsTest, ChartPropertiesColourTheRowsOwnParameterInEveryView)
{
    // Captured before the dialog runs, to show that only the edited row's parameter changes.
    const COLORREF coolant = m_coolant->GetColor();
    const COLORREF other = m_other->GetColor();
    // The handler is registered before the command that opens the modal dialog. The command
    // returns only after the handler has accepted.
    WhenModal<CChartPropsDlg>([](CChartPropsDlg& dialog) {
        QTableWidget& grid = *dialog.GetGrid();
        ASSERT_EQ(grid.rowCount(), 2);
        EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("Coolant temperature"));
        EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("Engine speed"));
        EXPECT_FALSE(grid.item(1, 0)->flags() & Qt::ItemIsEditable) << "parameters are not chosen here";
        CGridCellColorPicker::Of(grid.item(1, 1))->SetColor(kNewColor);
        dialog.GetBackgroundColorButton()->SetColor(MakeColorRef(0, 0, 64));
        dialog.GetShowLegendCheck()->setChecked(false);
        dialog.SetYAxisView(CChartPropsDlg::HideYAxis);
        dialog.accept();
    });
    EXPECT_TRUE(m_chart->OnCommand(ID_CHART_PROPERTIES));

    ExpectEngineSpeedShownIn(kNewColor);
    EXPECT_EQ(m_other->GetColor(), other) << "the other channel of the same name keeps its colour";
    EXPECT_EQ(m_coolant->GetColor(), coolant);
    EXPECT_EQ(m_chart->GetBackgroundColor(), MakeColorRef(0, 0, 64));
    // After HideYAxis is chosen, the view reports 0 and the plot's left axis is disabled.
    EXPECT_EQ(m_chart->GetYAxisView(), 0);
    EXPECT_FALSE(m_chart->GetChartWnd()->axisEnabled(QwtPlot::yLeft));
    EXPECT_TRUE(m_document.IsModified());
}

// A chart among a gauge tab's gauges offers the same properties, for the parameters it shows.
TEST_F(PropertyDialogsViewsTest, AnEmbeddedChartsPropertiesReachEveryView)
{
    ASSERT_NE(m_embedded, nullptr);
    CCommandState state;
    // True means the view knows the command; state.enabled says it may run now.
    ASSERT_TRUE(m_embedded->QueryCommand(ID_CHART_PROPERTIES, state));
    EXPECT_TRUE(state.enabled);
    WhenModal<CChartPropsDlg>([](CChartPropsDlg& dialog) {
        QTableWidget& grid = *dialog.GetGrid();
        // The embedded chart shows only engine speed, so its grid has one row.
        ASSERT_EQ(grid.rowCount(), 1);
        EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("Engine speed"));
        CGridCellColorPicker::Of(grid.item(0, 1))->SetColor(kNewColor);
        dialog.GetBackgroundColorButton()->SetColor(MakeColorRef(0, 0, 64));
        dialog.accept();
    });
    EXPECT_TRUE(m_embedded->OnCommand(ID_CHART_PROPERTIES));

    ExpectEngineSpeedShownIn(kNewColor);
    EXPECT_EQ(m_embedded->GetBackgroundColor(), MakeColorRef(0, 0, 64));
    // The background belongs to each chart view, unlike a parameter's colour, which every view
    // shares.
    EXPECT_NE(m_chart->GetBackgroundColor(), MakeColorRef(0, 0, 64)) << "the chart tab keeps its own";
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(PropertyDialogsViewsTest, CancelChangesNeitherTheChartNorItsParameters)
{
    const COLORREF rpm = m_rpm->GetColor();
    const COLORREF background = m_chart->GetBackgroundColor();
    WhenModal<CChartPropsDlg>([](CChartPropsDlg& dialog) {
        CGridCellColorPicker::Of(dialog.GetGrid()->item(1, 1))->SetColor(kNewColor);
        dialog.GetBackgroundColorButton()->SetColor(MakeColorRef(0, 0, 64));
        dialog.reject();
    });
    // The result is not checked here; the assertions below cover what Cancel must leave alone.
    m_chart->OnCommand(ID_CHART_PROPERTIES);
    WhenModal<CPidNumPropsDlg>([](CPidNumPropsDlg& dialog) {
        dialog.GetColor()->SetColor(kNewColor);
        dialog.GetThresholds()->GetMinCheck()->setChecked(true);
        dialog.GetThresholds()->GetMinEdit()->setText(QStringLiteral("3"));
        dialog.reject();
    });
    // False on Cancel, after the colour and a minimum threshold were set in the dialog.
    EXPECT_FALSE(EditPidProps(*m_rpm, &m_view, &m_view));
    EXPECT_EQ(m_rpm->GetColor(), rpm);
    EXPECT_FALSE(m_rpm->IsMinThresholdValid());
    EXPECT_EQ(m_chart->GetBackgroundColor(), background);
    EXPECT_EQ(PlotColor(kRpm), CGaugeFace::ToColor(rpm));
    // Neither rejected dialog may mark the document.
    EXPECT_FALSE(m_document.IsModified());
}

// Each row: where the user asks for the parameter's properties.
TEST_F(PropertyDialogsViewsTest, PidPropertiesFromTheListOrTheTreeReachEveryView)
{
    // Each entry opens the engine speed properties a different way: from a tab's list, or from the
    // tree's command.
    const std::function<void()> openers[] = {
        [this] {
            CParamListView* list = m_chartTab->GetParamListView();
            list->SelectRow(m_rpm->GetAddress());
            list->EditSelectedParamProps();
        },
        [this] {
            m_tree.SelectParam(m_rpm->GetAddress());
            CCommandState state;
            EXPECT_TRUE(m_tree.QueryCommand(ID_PID_PROPERTIES, state) && state.enabled);
            m_tree.OnCommand(ID_PID_PROPERTIES);
        },
    };
    // A counter that gives each pass its own colour, (1,200,1) and then (1,200,2). The second pass
    // therefore cannot pass on the first one's result.
    int color = 0;
    for (const auto& open : openers) {
        const COLORREF picked = MakeColorRef(1, 200, static_cast<uint8_t>(++color));
        // Cleared on each pass, so IsModified reflects only this opener's dialog.
        m_document.SetLayoutModified(false, false);
        WhenModal<CPidNumPropsDlg>([picked](CPidNumPropsDlg& dialog) {
            EXPECT_EQ(dialog.GetNameEdit()->text(), QStringLiteral("Engine speed"));
            dialog.GetColor()->SetColor(picked);
            dialog.GetThresholds()->GetMaxCheck()->setChecked(true);
            dialog.GetThresholds()->GetMaxEdit()->setText(QStringLiteral("85.5"));
            dialog.accept();
        });
        open();
        ExpectEngineSpeedShownIn(picked);
        // 85.5 is exact in a float, so the == comparison is exact.
        EXPECT_TRUE(m_rpm->IsMaxThresholdValid() && m_rpm->GetMaxThreshold() == 85.5f);
        EXPECT_TRUE(m_document.IsModified());
    }
}

TEST_F(PropertyDialogsViewsTest, AParameterOfUnknownValueTypeOpensNoDialog)
{
    CParamDescriptor* unknown = Log().FindOrAddParam(*Address(77));
    // This pins that address 77's parameter has value type 0, the case under test.
    ASSERT_EQ(unknown->GetValueType(), 0);
    bool opened = false;
    // A zero-interval timer fires whenever the event loop runs. Any modal dialog is rejected and
    // recorded, so a dialog that opens wrongly fails the test instead of holding it.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    guard.start(0);
    // Collects the log lines written while it lives. The test expects an "Assert: " line naming
    // EditPidProps.
    CapturedLog log;
    EXPECT_FALSE(EditPidProps(*unknown, &m_view, &m_view));
    guard.stop();
    EXPECT_FALSE(opened);
    bool logged = false;
    for (const std::string& line : log.Lines())
        logged =
            logged || (line.find("Assert: ") != std::string::npos && line.find("EditPidProps") != std::string::npos);
    EXPECT_TRUE(logged);
}

TEST_F(PropertyDialogsViewsTest, AGaugeOfAnotherKindTakesTheOldOnesCell)
{
    // Gauge 1 is the rpm knob; its geometry is the cell the replacement must take.
    CBaseGaugeView* old = m_panel->GetGauge(1);
    const QRect cell = old->geometry();
    WhenModal<CGaugePropsDlg>([](CGaugePropsDlg& dialog) {
        // Choosing the thermometer type switches the dialog's current page. The cast below checks
        // that the new page is the numeric properties page.
        dialog.GetTypeCombo()->setCurrentIndex(CGaugePropsDlg::ThermometerGauge);
        auto* page = qobject_cast<CGaugeNumPropsPage*>(dialog.GetCurrentPage());
        ASSERT_NE(page, nullptr);
        page->GetStyleCombo()->setCurrentText(QStringLiteral("Vertical Bar"));
        page->GetFillButton(0)->setChecked(true);
        dialog.accept();
    });
    EXPECT_TRUE(old->OnCommand(ID_GAUGE_PROPERTIES));
    // Processes pending deferred deletions, so any gauge queued for deletion is gone before the
    // panel is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The count stays 4 because the new gauge replaces the old one in its slot.
    ASSERT_EQ(m_panel->GetGaugeCount(), 4) << "the knob, the new thermometer, the digital gauge and the chart";
    auto* thermometer = qobject_cast<CThermometerView*>(m_panel->GetGauge(1));
    ASSERT_NE(thermometer, nullptr);
    EXPECT_TRUE(thermometer->GetGaugeParam()->IsEqual(*Address(kRpm)));
    // 6 and 0 are the values expected for "Vertical Bar" and fill button 0.
    EXPECT_EQ(thermometer->GetStyle(), 6);
    EXPECT_EQ(thermometer->GetFill(), 0);
    EXPECT_EQ(thermometer->geometry(), cell);
    EXPECT_TRUE(qobject_cast<CKnobView*>(m_panel->GetGauge(0)));
    EXPECT_TRUE(qobject_cast<CButtonView*>(m_panel->GetGauge(2)));
    // A change of gauge kind counts as data, not only layout.
    EXPECT_TRUE(m_document.IsDataModified()) << "the dashboard's content changed";

    // The same kind keeps the gauge and takes the new style.
    CBaseGaugeView* knob = m_panel->GetGauge(0);
    // The current page is expected to be the numeric page from the start, since the type is left
    // as it is.
    WhenModal<CGaugePropsDlg>([](CGaugePropsDlg& dialog) {
        auto* page = qobject_cast<CGaugeNumPropsPage*>(dialog.GetCurrentPage());
        ASSERT_NE(page, nullptr);
        page->GetStyleCombo()->setCurrentText(QStringLiteral("Round Dial Gauge"));
        dialog.accept();
    });
    knob->OnCommand(ID_GAUGE_PROPERTIES);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same pointer shows that the gauge was kept and only restyled.
    EXPECT_EQ(m_panel->GetGauge(0), knob);
    EXPECT_EQ(knob->GetStyle(), 1);
}

} // namespace
