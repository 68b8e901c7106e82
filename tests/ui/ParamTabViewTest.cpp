/*
 * Tests the parameter tab, which pairs a panel with a list of parameters. It checks that use
 * counts keep a list row until the last use and that removing or toggling a parameter updates the
 * gauges and rows. It also checks the XML written by chart and gauge panels, the default gauge
 * class chosen for a style and kind of parameter, and how the splitter between list and panel is
 * sized. Finally it checks that a layout without a panel restores only the splitter and that views
 * reach their tab. The fixture loads an engine log, and its helpers open tabs, read use counts and
 * write panels as XML.
 */
#include "views/tabs/ParamTabView.h"
#include "ViewTestSupport.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/BaseGaugeView.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/gauges/ThermometerView.h"
#include "views/list/ParamListView.h"
#include "views/tabs/ParamSplitterWnd.h"
#include "views/tabs/ParamToolsView.h"
#include "xml/XmlDom.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

#include <tinyxml.h>

namespace {

// Only the digital-gauge test gives kMisfire a record.
const uint32_t kMisfire = 30;

class ParamTabViewTest : public ViewTest
{
protected:
    ParamTabViewTest() { AddEngineLog(); }

    CParamTabView* AddTab(const QMetaObject& viewClass)
    {
        CParamTabView* tabView = m_view.AddViewTab(&viewClass);
        EXPECT_NE(tabView, nullptr);
        return tabView;
    }

    static CParamGaugeView* Panel(CParamTabView* tabView)
    {
        return qobject_cast<CParamGaugeView*>(tabView->GetParamView());
    }

    static int32_t UseCount(const CParamTabView* tabView, const CParamAddressBase* address)
    {
        int32_t count = 0;
        // GetParamRefCount fails when the tab holds no entry, so -1 tells an absent key apart from
        // any count.
        return tabView->GetParamRefCount(address, count) ? count : -1;
    }

    static std::string PanelXml(CParamTabView* tabView)
    {
        auto* panel = dynamic_cast<CParamViewBase*>(tabView->GetParamView());
        // The unique_ptr owns the element WriteAsXml returns, so it is deleted after it is turned
        // into a string.
        const std::unique_ptr<TiXmlElement> element(panel->WriteAsXml());
        return NodeToString(element.get());
    }
};

} // namespace

TEST_F(ParamTabViewTest, AParameterKeepsItsRowUntilItsLastUse)
{
    CParamTabView* tabView = AddTab(CParamGaugeView::staticMetaObject);
    CParamListView* list = tabView->GetParamListView();
    auto rpm = Address(kRpm);

    ASSERT_TRUE(tabView->AddParamRef(rpm.get()));
    // A separate Address object for the same pid counts as the same parameter: two uses, one row.
    ASSERT_TRUE(tabView->AddParamRef(Address(kRpm).get()));
    EXPECT_EQ(UseCount(tabView, rpm.get()), 2);
    EXPECT_EQ(list->GetRowCount(), 1);

    // Each release drops one use; the row stays until the count reaches zero, and a release with
    // no uses left returns false.
    EXPECT_TRUE(tabView->ReleaseParam(rpm.get()));
    EXPECT_EQ(UseCount(tabView, rpm.get()), 1);
    EXPECT_EQ(list->GetRowCount(), 1);
    EXPECT_TRUE(tabView->ReleaseParam(rpm.get()));
    EXPECT_EQ(UseCount(tabView, rpm.get()), -1) << "the key goes with the last use";
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_FALSE(tabView->ReleaseParam(rpm.get()));
    EXPECT_FALSE(tabView->ContainsParam(rpm.get()));
}

TEST_F(ParamTabViewTest, RemovingAParameterDropsEveryGaugeOfIt)
{
    CParamTabView* tabView = AddTab(CParamGaugeView::staticMetaObject);
    auto rpm = Address(kRpm);
    ASSERT_TRUE(tabView->AddGauge(rpm.get()));
    ASSERT_TRUE(tabView->AddGauge(rpm.get()));
    ASSERT_TRUE(tabView->AddGauge(Address(kCoolant).get()));
    EXPECT_EQ(Panel(tabView)->GetGaugeCount(), 3);
    EXPECT_EQ(UseCount(tabView, rpm.get()), 2);
    // Three gauges give rpm two uses and coolant one, but the list has one row per parameter.
    EXPECT_EQ(tabView->GetParamListView()->GetRowCount(), 2);

    // RemoveParam drops every rpm gauge at once, whatever the use count, leaving coolant's gauge
    // alone.
    EXPECT_TRUE(tabView->RemoveParam(rpm.get()));
    EXPECT_FALSE(tabView->ContainsParam(rpm.get()));
    ASSERT_EQ(Panel(tabView)->GetGaugeCount(), 1);
    EXPECT_TRUE(Panel(tabView)->GetGauge(0)->GetGaugeParam()->IsEqual(*Address(kCoolant)));
    ASSERT_EQ(tabView->GetParamListView()->GetRowCount(), 1);
    EXPECT_FALSE(tabView->RemoveParam(rpm.get())) << "nothing left to remove";

    // With the third flag true a missing parameter is not added. With both flags false it is added
    // and the next such call removes it. With the second flag true a present parameter stays.
    tabView->ToggleParam(rpm.get(), false, true);
    EXPECT_FALSE(tabView->ContainsParam(rpm.get())) << "not added when missing";
    tabView->ToggleParam(rpm.get(), false, false);
    EXPECT_EQ(UseCount(tabView, rpm.get()), 1);
    tabView->ToggleParam(rpm.get(), true, false);
    EXPECT_EQ(UseCount(tabView, rpm.get()), 1) << "kept when held";
    tabView->ToggleParam(rpm.get(), false, false);
    EXPECT_FALSE(tabView->ContainsParam(rpm.get()));
}

TEST_F(ParamTabViewTest, ThePanelsWriteTheirParametersAsTheChartAndGaugesWould)
{
    CParamTabView* chart = AddTab(CParamChartView::staticMetaObject);
    CParamTabView* gauges = AddTab(CParamGaugeView::staticMetaObject);
    // The empty chart's XML is the baseline for the later comparisons.
    const std::string emptyChart = PanelXml(chart);
    EXPECT_EQ(emptyChart, "<param_view bg_color=\"0\" text_color=\"16777215\" grid_color=\"7368816\" show_time=\"1\" "
                          "x_axis_view=\"1\" y_axis_view=\"1\" />");

    auto rpm = Address(kRpm);
    chart->AddGauge(rpm.get());
    chart->AddGauge(rpm.get());
    gauges->AddGauge(rpm.get());
    gauges->AddGauge(rpm.get(), &CThermometerView::staticMetaObject);
    gauges->AddGauge(rpm.get(), &CParamChartView::staticMetaObject);
    // substr drops the trailing " />" (3 characters) so the child param element and a closing tag
    // can follow; two adds of rpm write one param.
    EXPECT_EQ(PanelXml(chart), emptyChart.substr(0, emptyChart.size() - 3) +
                                   "><param pid_address=\"12\" name=\"Engine speed\" acronym=\"Eng\" /></param_view>")
        << "a chart plots a parameter once";
    // The default gauge comes out as CKnobView, the thermometer follows in the next cell, and the
    // chart-class add writes no gauge.
    EXPECT_EQ(PanelXml(gauges),
              "<param_view design_mode=\"0\" zoom_level=\"9\" gauge_size_x=\"24\" gauge_size_y=\"16\" "
              "gauges_per_row=\"4\">"
              "<gauge class=\"CKnobView\" left=\"1\" right=\"193\" top=\"1\" bottom=\"257\"><gauge_view style=\"1\" "
              "fill=\"1\"><param pid_address=\"12\" name=\"Engine speed\" acronym=\"Eng\" /></gauge_view></gauge>"
              "<gauge class=\"CThermometerView\" left=\"194\" right=\"386\" top=\"1\" bottom=\"257\"><gauge_view "
              "style=\"2\" fill=\"1\"><param pid_address=\"12\" name=\"Engine speed\" acronym=\"Eng\" /></gauge_view>"
              "</gauge></param_view>")
        << "a gauge per use, in the cells of a new panel; a chart is no gauge";

    chart->RemoveParam(rpm.get());
    EXPECT_EQ(PanelXml(chart), emptyChart);
    chart->ClearParams();
    // Both removing and clearing leave the chart's XML as it was when empty.
    EXPECT_EQ(PanelXml(chart), emptyChart);
}

TEST_F(ParamTabViewTest, OnOffAndStateParametersGetDigitalGauges)
{
    const uint32_t kGear = 31;
    AddRecord(kMisfire, "Misfire", "", 1.0f, 1);
    AddRecord(kGear, "Gear", "")->SetQuantityType("PKT");
    struct Case
    {
        uint32_t pid;
        int gaugeStyle; // the "Gauge Style" setting
        const char* gaugeClass;
    };
    // For rpm, styles 0, 1 and 2 give knob, thermometer and button, and 7 falls back to knob.
    // Misfire and the "PKT" gear always get a button, and pid 99 follows style 1 to a thermometer.
    const Case cases[] = {{kRpm, 0, "CKnobView"},    {kRpm, 1, "CThermometerView"}, {kRpm, 2, "CButtonView"},
                          {kRpm, 7, "CKnobView"},    {kMisfire, 0, "CButtonView"},  {kMisfire, 1, "CButtonView"},
                          {kGear, 1, "CButtonView"}, {99, 1, "CThermometerView"}};
    // The default style is a shared setting, so it is saved and restored; EXPECT failures do not
    // stop the loop, so the restore still runs.
    const int savedStyle = GetDefaultGaugeStyle();
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the pid and style to each failure message.
        SCOPED_TRACE(std::to_string(c.pid) + " " + std::to_string(c.gaugeStyle));
        SetDefaultGaugeStyle(c.gaugeStyle);
        EXPECT_STREQ(CParamGaugeView::DefaultGaugeClassName(*Address(c.pid)), c.gaugeClass);
    }
    SetDefaultGaugeStyle(savedStyle);
}

TEST_F(ParamTabViewTest, TheListStartsAtAThirdAndTogglesBackToAThird)
{
    CParamTabView* tabView = AddTab(CParamChartView::staticMetaObject);
    CParamSplitterWnd* splitter = tabView->GetSplitter();
    const int third = tabView->height() / 3;
    // A third above 100 pixels keeps the sizes checked below distinct.
    ASSERT_GT(third, 100);
    EXPECT_EQ(splitter->GetUpperHeight(), third);

    splitter->SetUpperHeight(third * 2);
    // Clearing the modified flags means the checks after the resize reflect only that action.
    m_document.SetLayoutModified(false, false);
    // The toolbar's "Resize View" button hides the list, then brings it back at a third.
    QAction* resize = nullptr;
    for (QAction* action : tabView->GetParamToolsView()->GetToolBar()->actions()) {
        if (action->data().toInt() == ID_RESIZE_VIEW)
            resize = action;
    }
    ASSERT_NE(resize, nullptr);
    ASSERT_TRUE(resize->isEnabled());
    resize->trigger();
    // The first trigger hides the list and marks the layout modified but not the data; the second
    // brings it back at a third.
    EXPECT_EQ(splitter->GetUpperHeight(), 0);
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_FALSE(m_document.IsDataModified()) << "a change of arrangement";
    resize->trigger();
    EXPECT_EQ(splitter->GetUpperHeight(), third);

    // The list keeps its height while the tab grows.
    m_view.resize(800, 900);
    // A taller view leaves the list at its old height.
    EXPECT_EQ(splitter->GetUpperHeight(), third);

    // A double click on the bar brings the list back to a third of the new height.
    m_document.SetLayoutModified(false, false);
    QTest::mouseDClick(splitter->handle(1), Qt::LeftButton);
    // After the double click the list height becomes a third of the new, larger tab height, and
    // the document is marked modified.
    EXPECT_EQ(splitter->GetUpperHeight(), tabView->height() / 3);
    EXPECT_GT(tabView->height() / 3, third);
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(ParamTabViewTest, ALayoutWithoutPanelRestoresOnlyTheSplitter)
{
    CParamTabView* tabView = AddTab(CParamChartView::staticMetaObject);
    tabView->AddGauge(Address(kRpm).get());
    CXmlDom dom;
    ASSERT_TRUE(dom.SetXml("<param_tab_view splitter_height=\"120\" />"));
    // With no panel element ReadFromXml returns false, yet it applies splitter_height and leaves
    // the list's rows alone.
    EXPECT_FALSE(tabView->ReadFromXml(dom.RootElement()));
    EXPECT_EQ(tabView->GetSplitter()->GetUpperHeight(), 120);
    EXPECT_EQ(tabView->GetParamListView()->GetRowCount(), 1) << "the list keeps its rows";

    ASSERT_TRUE(dom.SetXml("<tab_view splitter_height=\"80\" />"));
    // A root named tab_view is not read, so the height stays at 120.
    EXPECT_FALSE(tabView->ReadFromXml(dom.RootElement()));
    EXPECT_EQ(tabView->GetSplitter()->GetUpperHeight(), 120);
}

TEST_F(ParamTabViewTest, ViewsFindTheirTab)
{
    CParamTabView* tabView = AddTab(CParamGaugeView::staticMetaObject);
    EXPECT_EQ(Panel(tabView)->GetParamTabView(), tabView);
    EXPECT_EQ(tabView->GetParamListView()->GetParamTabView(), tabView);
    EXPECT_EQ(tabView->GetParamToolsView()->GetParamView(), tabView->GetParamView());
    // This tab's list is the document's only list, so asking it for the document's list returns
    // itself.
    EXPECT_EQ(tabView->GetParamListView()->GetParamListView(), tabView->GetParamListView())
        << "the document's first list";
    EXPECT_EQ(m_view.GetParamTabView(), nullptr);
    // IsParamViewClass matches only the panel class the tab was created with.
    EXPECT_TRUE(tabView->IsParamViewClass(CParamGaugeView::staticMetaObject));
    EXPECT_FALSE(tabView->IsParamViewClass(CParamChartView::staticMetaObject));
}
