/*
 * Tests the dashboard container: reading and writing layouts as XML, numbering, selecting and
 * removing tabs, the lock during recording and playback, messages sent to every tab, behaviour
 * without a document, and the caps on tabs and gauges. The fixture loads the engine log in its
 * constructor. Read parses text into a DOM and passes its root to ReadFromXml, and Written
 * serializes WriteAsXml back to text for exact comparison. An Info web tab is added in several
 * tests to show that layouts skip tabs that are not dashboard tabs.
 */
#include "ViewTestSupport.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/list/ParamListView.h"
#include "views/pages/WebView.h"
#include "views/tabs/ParamSplitterWnd.h"
#include "views/tabs/ParamTabView.h"
#include "views/tree/ParamTreeView.h"
#include "xml/XmlDom.h"

#include <QTabWidget>

#include <tinyxml.h>

namespace {

// A chart tab with two plots and a gauge tab (selected) with two gauges, one of a parameter
// the log does not hold (the parameter tree does). Every attribute differs from a new view's.
// The chart writes its parameters in address order as the log's channels name them; a gauge
// writes its parameter as the tree names it, in its cell of the grid the stored count of gauges
// per row gives at the panel's width.
const char* const kCanonicalLayout =
    "<log_layout version=\"1.0\">"
    "<tab_view selected=\"0\" caption=\"Chart 1\" param_view_class=\"CParamChartView\">"
    "<param_tab_view splitter_height=\"150\">"
    "<param_view bg_color=\"255\" text_color=\"65280\" grid_color=\"1\" show_time=\"0\" x_axis_view=\"0\" "
    "y_axis_view=\"2\">"
    "<param pid_address=\"5\" name=\"Coolant temperature\" acronym=\"Coo\" />"
    "<param pid_address=\"12\" name=\"Engine speed\" acronym=\"Eng\" />"
    "</param_view></param_tab_view></tab_view>"
    "<tab_view selected=\"1\" caption=\"Fuel &amp; Air\" param_view_class=\"CParamGaugeView\">"
    "<param_tab_view splitter_height=\"200\">"
    "<param_view design_mode=\"0\" zoom_level=\"11\" gauge_size_x=\"32\" gauge_size_y=\"21\" gauges_per_row=\"3\">"
    "<gauge class=\"CKnobView\" left=\"1\" right=\"257\" top=\"1\" bottom=\"337\">"
    "<gauge_view style=\"2\" fill=\"1\"><param pid_address=\"12\" name=\"Engine speed\" acronym=\"Eng\" />"
    "</gauge_view></gauge>"
    "<gauge class=\"CButtonView\" left=\"258\" right=\"514\" top=\"1\" bottom=\"337\">"
    "<gauge_view style=\"0\" fill=\"0\"><param pid_address=\"99\" name=\"Wideband\" acronym=\"WB\" /></gauge_view>"
    "</gauge></param_view></param_tab_view></tab_view>"
    "</log_layout>";

class ParamsViewTest : public ViewTest
{
protected:
    // Every test starts with the engine log loaded. The kRpm and kCoolant addresses refer to its
    // channels.
    ParamsViewTest() { AddEngineLog(); }

    bool Read(const std::string& text)
    {
        CXmlDom dom;
        // A parse failure is reported, but the root still goes to ReadFromXml. The result is the
        // container's accept or refuse answer.
        EXPECT_TRUE(dom.SetXml(text)) << text;
        return m_view.ReadFromXml(dom.RootElement());
    }

    std::string Written()
    {
        // The unique_ptr takes ownership of the element WriteAsXml returns and deletes it after
        // serialization.
        const std::unique_ptr<TiXmlElement> layout(m_view.WriteAsXml());
        return NodeToString(layout.get());
    }

    QStringList Captions() const
    {
        QStringList captions;
        for (int index = 0; index < m_view.GetTabCount(); ++index)
            captions << m_view.GetTabCaption(index);
        return captions;
    }

    // The caption of the tab currently selected in the tab strip.
    QString SelectedCaption() const { return m_view.GetTabCaption(m_view.GetTabStrip()->currentIndex()); }

    // Adds a web tab, which is not a dashboard tab. Layout reading and writing skip it, and it is
    // left out of the dashboard counts.
    void AddInfoTab() { ASSERT_NE(m_view.AddNonParamViewTab(CWebView::staticMetaObject, "Info"), nullptr); }

    CParamTabView* Tab(int index) const { return m_view.GetTabItemTabView(index); }
};

} // namespace

TEST_F(ParamsViewTest, ACanonicalLayoutComesBackByteForByte)
{
    // Gauges find their parameters in the tree, which lists the log's and one more.
    AddRecord(99, "Wideband", "V")->SetAcronym("WB");
    // A local tree, linked to the container, lists the log's parameters plus address 99. The
    // Wideband gauge needs it because the log has no channel for 99.
    CParamTreeView tree;
    tree.SetParamsView(&m_view);
    tree.UpdateParamsFromLogData();
    tree.AddParam(*Address(99), false);
    AddInfoTab();
    ASSERT_TRUE(Read(kCanonicalLayout));

    // The Info tab was added before the read, so the layout's tabs follow it. The tab marked
    // selected="1" ends up current.
    EXPECT_EQ(Captions(), QStringList({"Info", "Chart 1", "Fuel & Air"}));
    EXPECT_EQ(SelectedCaption(), "Fuel & Air");
    EXPECT_EQ(Written(), kCanonicalLayout) << "the Info tab is not written";

    // Every plot and gauge is a use of its parameter in its tab; the lists show the parameters
    // that the log holds.
    auto rpm = Address(kRpm);
    int32_t count = 0;
    // The chart plots rpm once and one gauge shows it once, so each tab counts a single use.
    EXPECT_TRUE(Tab(1)->GetParamRefCount(rpm.get(), count));
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(Tab(2)->GetParamRefCount(rpm.get(), count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Tab(1)->GetParamListView()->GetRowCount(), 2);
    // The gauge tab uses two parameters, but its list shows only rpm, because Wideband has no
    // channel in the log.
    EXPECT_EQ(Tab(2)->GetUseCounts().size(), 2u);
    EXPECT_EQ(Tab(2)->GetParamListView()->GetRowCount(), 1) << "the wideband sensor has no channel";
    EXPECT_EQ(Tab(1)->GetSplitter()->GetUpperHeight(), 150);

    std::vector<const CParamAddressBase*> params;
    // Entries follow the tab order, then each tab's parameters. Entry 3 is null because address 99
    // has no channel in the log.
    EXPECT_EQ(m_view.CollectTabParams(params), 2);
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[1], Log().FindParam(*rpm)->GetAddress());
    EXPECT_EQ(params[2], Log().FindParam(*rpm)->GetAddress()) << "one entry per tab that holds it";
    EXPECT_EQ(params[3], nullptr) << "no channel";
}

TEST_F(ParamsViewTest, RestoringALayout)
{
    // Builds a self-closing tab_view element. The optional extra text adds attributes such as
    // selected.
    auto tab = [](const std::string& caption, const std::string& viewClass, const std::string& more = "") {
        return "<tab_view caption=\"" + caption + "\" param_view_class=\"" + viewClass + "\"" + more + " />";
    };
    const std::string chart = "CParamChartView";
    const std::string gauge = "CParamGaugeView";
    struct Case
    {
        const char* what;
        std::string layout;
        bool accepted;
        QStringList captions; // after the Info tab
        QString selected;
    };
    // When a layout is refused, only the Info tab remains and stays selected. When it is accepted,
    // the read tabs follow Info.
    const Case cases[] = {
        {"another version is refused",
         "<log_layout version=\"1.1\">" + tab("Chart 1", chart) + "</log_layout>",
         false,
         {},
         "Info"},
        {"another element is refused",
         "<dashboard version=\"1.0\">" + tab("Chart 1", chart) + "</dashboard>",
         false,
         {},
         "Info"},
        {"captions are numbered again in order",
         "<log_layout version=\"1.0\">" + tab("Chart 1", chart) + tab("Gauge 2", gauge) + tab("Chart 7", chart) +
             "</log_layout>",
         true,
         {"Chart 1", "Gauge 2", "Chart 3"},
         "Chart 3"},
        {"a class no dashboard tab shows is skipped",
         "<log_layout version=\"1.0\">" + tab("List 1", "CParamListView") + tab("Web 2", "CWebView") +
             tab("Other 3", "CNoSuchView") + tab("Chart 4", chart) + "</log_layout>",
         true,
         {"Chart 1"},
         "Chart 1"},
        {"captions are text, never a format",
         "<log_layout version=\"1.0\">" + tab("Boost", chart) + tab("Duty %d%", gauge) + tab("%s%n%x", chart) +
             tab("100%", gauge) + tab("Mix %d 7", chart) + "</log_layout>",
         true,
         {"Boost", "Duty %d%", "%s%n%x", "100%", "Mix %d 5"},
         "Mix %d 5"},
        {"the last tab marked selected is selected",
         "<log_layout version=\"1.0\">" + tab("A1", chart, " selected=\"1\"") + tab("B2", chart, " selected=\"1\"") +
             tab("C3", chart, " selected=\"2\"") + "</log_layout>",
         true,
         {"A1", "B2", "C3"},
         "B2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ClearTabs also restarts the caption counter, so each case numbers its tabs from 1.
        m_view.ClearTabs();
        AddInfoTab();
        EXPECT_EQ(Read(c.layout), c.accepted);
        EXPECT_EQ(Captions(), QStringList({"Info"}) + c.captions);
        EXPECT_EQ(SelectedCaption(), c.selected);
    }
}

TEST_F(ParamsViewTest, ASplitterHeightFromAFileStaysWithinTheTab)
{
    struct Case
    {
        const char* height;
        int expected; // -1: the whole tab
    };
    // 150 is kept, 5000 is reduced to the whole tab, and a negative, missing or non-numeric value
    // becomes 0.
    const Case cases[] = {{"150", 150}, {"5000", -1}, {"-40", 0}, {"", 0}, {"abc", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        m_view.ClearTabs();
        // An empty height leaves the attribute out altogether.
        const std::string attribute = *c.height ? std::string(" splitter_height=\"") + c.height + "\"" : "";
        ASSERT_TRUE(
            Read("<log_layout version=\"1.0\"><tab_view caption=\"Chart 1\" param_view_class=\"CParamChartView\">"
                 "<param_tab_view" +
                 attribute + "><param_view /></param_tab_view></tab_view></log_layout>"));
        CParamTabView* tabView = Tab(0);
        ASSERT_NE(tabView, nullptr);
        CParamSplitterWnd* splitter = tabView->GetSplitter();
        // The whole tab is its height minus the splitter handle. That is the largest upper height
        // a value from the file can reach.
        const int wholeTab = tabView->height() - splitter->handleWidth();
        EXPECT_EQ(splitter->GetUpperHeight(), c.expected < 0 ? wholeTab : c.expected);
        // The parameter list fills the upper part of the splitter, so its height follows the upper
        // height.
        EXPECT_EQ(tabView->GetParamListView()->height(), splitter->GetUpperHeight());
    }
}

TEST_F(ParamsViewTest, TabsAreNumberedByOneCounterAndRestartWithANewDocument)
{
    m_view.AddViewTab(&CParamChartView::staticMetaObject);
    // Charts and gauges share one counter, so the gauge tab is 2 and the next chart is 3, whatever
    // the pattern's prefix.
    m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
    m_view.AddViewTab(&CParamChartView::staticMetaObject, QStringLiteral("Chart %d"));
    AddInfoTab();
    EXPECT_EQ(Captions(), QStringList({"Chart 1", "Gauge 2", "Chart 3", "Info"}));
    // Adding a tab selects it, so the Info tab added last is current, and there is no active
    // dashboard tab.
    EXPECT_EQ(SelectedCaption(), "Info");
    EXPECT_EQ(m_view.FindTabView(CWebView::staticMetaObject), m_view.GetTabItemView(3));
    EXPECT_EQ(m_view.GetActiveTabView(), nullptr) << "the Info tab is no dashboard tab";

    // Activating by the dashboard tab class selects the last matching tab, "Chart 3".
    m_view.ActivateTabView(CParamTabView::staticMetaObject);
    EXPECT_EQ(SelectedCaption(), "Chart 3") << "the last match stays selected";
    EXPECT_NE(m_view.GetActiveTabView(&CParamChartView::staticMetaObject), nullptr);
    EXPECT_EQ(m_view.GetActiveTabView(&CParamGaugeView::staticMetaObject), nullptr);

    // Removing the dashboard tabs keeps Info and the counter: the next chart is "Chart 4".
    m_view.RemoveParamTabs();
    EXPECT_EQ(Captions(), QStringList({"Info"}));
    m_view.AddViewTab(&CParamChartView::staticMetaObject);
    EXPECT_EQ(m_view.GetTabCaption(1), "Chart 4") << "removing tabs keeps the counter";

    // Clearing every tab restarts the counter at 1.
    m_view.ClearTabs();
    EXPECT_EQ(m_view.GetTabCount(), 0);
    m_view.AddViewTab(&CParamChartView::staticMetaObject);
    EXPECT_EQ(m_view.GetTabCaption(0), "Chart 1");
}

TEST_F(ParamsViewTest, NextAndPreviousTabWrapAround)
{
    for (int i = 0; i < 3; ++i)
        m_view.AddViewTab(&CParamChartView::staticMetaObject);
    QTabWidget* strip = m_view.GetTabStrip();
    // The third tab added is the selected one, at index 2.
    EXPECT_EQ(strip->currentIndex(), 2);
    // Next from the last tab wraps to 0. Previous from 0 wraps to the last tab, then steps back to
    // 1.
    m_view.NextTab();
    EXPECT_EQ(strip->currentIndex(), 0);
    m_view.PreviousTab();
    EXPECT_EQ(strip->currentIndex(), 2);
    m_view.PreviousTab();
    EXPECT_EQ(strip->currentIndex(), 1);
}

TEST_F(ParamsViewTest, RecordingLocksTheTabsButNotTheirCaptions)
{
    m_view.AddViewTab(&CParamChartView::staticMetaObject);
    CParamTabView* tabView = m_view.GetActiveTabView();
    auto rpm = Address(kRpm);
    ASSERT_TRUE(tabView->AddGauge(rpm.get()));

    // While recording, each of the six changes below is refused and shows the locked message once:
    // new tab, delete the active tab, remove all tabs, add, release and remove a parameter.
    m_document.SetPlayState(CPlaybackModel::Recording);
    EXPECT_EQ(m_view.AddViewTab(&CParamGaugeView::staticMetaObject), nullptr);
    m_view.DeleteActiveTab();
    m_view.RemoveAllTabs();
    EXPECT_FALSE(tabView->AddGauge(Address(kCoolant).get()));
    EXPECT_FALSE(tabView->ReleaseParam(rpm.get()));
    EXPECT_FALSE(tabView->RemoveParam(rpm.get()));
    EXPECT_EQ(m_prompts.messages.size(), 6);
    EXPECT_EQ(m_prompts.messages.count(kSelectionLocked), 6);
    EXPECT_EQ(m_view.GetTabCount(), 1);
    EXPECT_TRUE(tabView->ContainsParam(rpm.get()));
    EXPECT_FALSE(tabView->ContainsParam(Address(kCoolant).get()));
    // The tab's list still shows the one parameter it held before recording started.
    EXPECT_EQ(tabView->GetParamListView()->GetRowCount(), 1);

    // Renaming a tab is still allowed while recording and adds no message.
    m_view.SetTabCaption(0, QStringLiteral("Logging run"));
    EXPECT_EQ(m_view.GetTabCaption(0), "Logging run");
    EXPECT_EQ(m_prompts.messages.size(), 6);
}

TEST_F(ParamsViewTest, TheSelectedTabGoesOnlyWhileStopped)
{
    m_view.AddViewTab(&CParamChartView::staticMetaObject);
    m_view.AddViewTab(&CParamChartView::staticMetaObject);
    // Playback locks deletion as well: both tabs stay and one locked message appears.
    m_document.SetPlayState(CPlaybackModel::Playing);
    m_view.DeleteActiveTab();
    EXPECT_EQ(m_view.GetTabCount(), 2);
    EXPECT_EQ(m_prompts.messages, QStringList(kSelectionLocked));

    m_document.SetPlayState(CPlaybackModel::Stopped);
    // Both modified flags are cleared first, so the checks below show that deleting a tab sets
    // them again.
    m_document.SetLayoutModified(false, false);
    m_view.DeleteActiveTab();
    EXPECT_EQ(Captions(), QStringList({"Chart 1"}));
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_TRUE(m_document.IsDataModified()) << "a tab removed is a change of content";
}

TEST_F(ParamsViewTest, MessagesAndQuestionsReachEveryDashboardTab)
{
    AddInfoTab();
    CParamTabView* first = m_view.AddViewTab(&CParamChartView::staticMetaObject);
    CParamTabView* second = m_view.AddViewTab(&CParamGaugeView::staticMetaObject);
    auto rpm = Address(kRpm);
    auto coolant = Address(kCoolant);
    first->AddGauge(rpm.get());
    second->AddGauge(coolant.get());
    EXPECT_TRUE(m_view.IsParamInAnyTab(*rpm));
    EXPECT_TRUE(m_view.IsParamInAnyTab(*coolant));
    EXPECT_FALSE(m_view.IsParamInAnyTab(*Address(99)));

    // Only the two dashboard tabs receive the message. The Info tab is not counted.
    EXPECT_EQ(m_view.SendToAllTabs(ViewMsg::ClearParams{}), 2);
    // ClearParams clears the views but not the tab's record of uses, so the list keeps its row.
    EXPECT_EQ(second->GetParamListView()->GetRowCount(), 1) << "clearing the views leaves the tab's uses";

    // Only the tab that uses rpm selects it in its list. The other tab's list selects nothing.
    m_view.SelectParamInAllTabs(rpm.get());
    EXPECT_TRUE(first->GetParamListView()->GetSelectedParam()->IsEqual(*rpm));
    EXPECT_EQ(second->GetParamListView()->GetSelectedParam(), nullptr);
}

TEST_F(ParamsViewTest, ViewsOutsideADocumentAnswerNoneAndChangeNothing)
{
    CParamTabView* tabView = m_view.AddViewTab(&CParamChartView::staticMetaObject);
    ASSERT_NE(tabView, nullptr);
    auto* chart = dynamic_cast<CParamChartView*>(tabView->GetParamView());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetDataDocument(), &m_document) << "a view finds the document of its container";

    CapturedLog log;
    // Detaching the container from the document leaves its views without a document. Each lookup
    // logs the NULL message checked below.
    m_document.SetParamsView(nullptr);
    EXPECT_EQ(chart->GetDataDocument(), nullptr);
    EXPECT_EQ(log.CountContaining("CParamViewBase::GetDataDocument() returning NULL"), 1u);
    // Without a document, adding a gauge or a tab is refused and the chart stays without plots.
    EXPECT_FALSE(tabView->AddGauge(Address(kRpm).get()));
    EXPECT_EQ(m_view.AddViewTab(&CParamChartView::staticMetaObject), nullptr);
    EXPECT_EQ(chart->GetPlotCount(), 0);

    CParamChartView loose;
    EXPECT_EQ(loose.GetDataDocument(), nullptr) << "a view in no container has no document";
    // Reattaching the container makes adding work again.
    m_document.SetParamsView(&m_view);
    EXPECT_TRUE(tabView->AddGauge(Address(kRpm).get()));
}

// A dashboard holds 256 tabs and 1024 gauges and chart lines: the tabs of a layout beyond them
// are left out, and the event log tells how many.
TEST_F(ParamsViewTest, ADashboardHoldsAtMost256TabsAnd1024GaugesAndChartLines)
{
    // The tree lets the gauges resolve address 12 from the log.
    CParamTreeView tree;
    tree.SetParamsView(&m_view);
    tree.UpdateParamsFromLogData();
    const std::string chartTab = "<tab_view caption=\"Chart 1\" param_view_class=\"CParamChartView\">"
                                 "<param_tab_view><param_view /></param_tab_view></tab_view>";
    std::string gaugeTab = "<tab_view caption=\"Gauge 1\" param_view_class=\"CParamGaugeView\">"
                           "<param_tab_view><param_view>";
    // Each gauge tab holds the maximum number of gauges, all showing address 12.
    for (int gauge = 0; gauge < CParamGaugeView::kMaxGauges; ++gauge)
        gaugeTab += "<gauge class=\"CButtonView\"><gauge_view><param pid_address=\"12\" /></gauge_view></gauge>";
    gaugeTab += "</param_view></param_tab_view></tab_view>";
    struct Case
    {
        const char* what;
        std::string layout;
        int tabs;
        const char* told;
    };
    // The first case keeps the tab limit and reports the 44 extra tabs. In the second, four full
    // gauge tabs fit; the fifth and the chart tab after it are both dropped, giving 4 tabs and a
    // count of 2.
    const Case cases[] = {
        {"more tabs than a dashboard holds",
         "<log_layout version=\"1.0\">" + Repeated(chartTab, CParamsView::kMaxLayoutTabs + 44) + "</log_layout>",
         CParamsView::kMaxLayoutTabs, ": 44 more tabs of its layout were left out."},
        {"more gauges than a dashboard holds",
         "<log_layout version=\"1.0\">" + Repeated(gaugeTab, 5) + chartTab + "</log_layout>", 4,
         ": 2 more tabs of its layout were left out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedLog events;
        ASSERT_TRUE(Read(c.layout));
        EXPECT_EQ(m_view.GetTabCount(), c.tabs);
        EXPECT_EQ(
            events.CountContaining("A dashboard holds 256 tabs and 1024 gauges and chart lines" + std::string(c.told)),
            1u);
        // Removes the dashboard tabs between cases so the next layout starts from an empty
        // container.
        m_view.RemoveParamTabs();
    }
    // Unlinks the local tree from the container before the tree is destroyed.
    tree.SetParamsView(nullptr);
}
