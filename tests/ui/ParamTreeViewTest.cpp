/*
 * Tests the parameter tree inside its pane. A fixture builds log channels of three kinds and fills
 * the tree from the log. The tests then drive the tree with mouse clicks, key presses and
 * commands, and check the dashboard tabs, the command states and the prompts. The constructor
 * links the tree to the fixture's container and the document to the tree, and the destructor
 * undoes both links in reverse order. Helpers turn the tree into path strings, find items by exact
 * text and send clicks to check boxes. Each test fills the log and calls UpdateParamsFromLogData
 * before it looks at any item.
 */
#include "views/tree/ParamTreeView.h"
#include "ViewTestSupport.h"
#include "app/FrameCommands.h"
#include "data/AnalogAddress.h"
#include "data/DmrAddress.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tree/ParamTreeItem.h"
#include "views/tree/ParamTreePane.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Kind picks the address class AddParam builds and, for Dmr, the record's read type. The grouping
// test expects Pid, Dmr and Analog to land under PIDs, DMRs and EXTERNAL.
enum class Kind { Pid, Dmr, Analog };

// A tree in the "PIDs" pane beside the document's dashboard container.
class ParamTreeViewTest : public ViewTest
{
protected:
    ParamTreeViewTest()
    {
        // The pane is sized and shown so item rectangles and check-box centres are real positions
        // for the synthetic mouse events.
        m_pane.resize(300, 600);
        m_pane.show();
        // The tree is linked to the container before the document is linked to the tree. The
        // destructor unlinks them in the opposite order.
        Tree().SetParamsView(&m_view);
        m_document.SetParamTreeView(&Tree());
        // Units start off, so a label is the bare description. Only the label test turns units on.
        m_document.GetOptions().appendUnits = false;
    }
    ~ParamTreeViewTest() override
    {
        // The document lets go of the tree first, then the tree lets go of the container, which
        // reverses the constructor's order.
        m_document.SetParamTreeView(nullptr);
        Tree().SetParamsView(nullptr);
    }

    // Dereferences the pane's tree without a null check.
    CParamTreeView& Tree() { return *m_pane.GetTree(); }

    // A channel of the log for a parameter of that kind whose record is in the section.
    CParamDescriptor* AddParam(Kind kind, uint32_t address, const std::string& description,
                               const std::string& section = "", uint16_t size = 1)
    {
        // Every record gets the unit "rpm". The label test sees it as "Engine speed (rpm)" once
        // units are appended.
        CPidRecord* record = AddRecord(address, description, "rpm");
        record->SetModuleSection(section);
        // Only a DMR record gets the read type "DMR". PID and analog records keep the default.
        if (kind == Kind::Dmr)
            record->SetReadType("DMR");
        // The record is overwritten in place, so the pointer later handed to the address still
        // refers to this record, now without a size.
        if (size == 0)
            *record = WithoutSize(*record);
        std::unique_ptr<CParamAddressBase> param;
        // Dmr and Analog get their own address classes. Every other kind falls through to a PID
        // address.
        if (kind == Kind::Dmr)
            param = std::make_unique<CDmrAddress>();
        else if (kind == Kind::Analog)
            param = std::make_unique<CAnalogAddress>();
        else
            param = std::make_unique<CPidAddress>();
        // The 32-bit address is widened into the 64-bit field. The lookup tests later compare
        // items through GetAddress64.
        param->SetAddress64(address);
        param->SetPidRecord(record);
        // The returned channel holds the address object that tree items point to. Tests compare
        // items against channel->GetAddress().
        CParamDescriptor* channel = Log().FindOrAddParam(*param);
        CParamValue sample;
        // Each channel gets one sample with a raw value of 1 before it is returned.
        sample.SetRawValue(1, 1);
        channel->AppendSample(sample);
        return channel;
    }

    // The same record with a size of 0, which only a record never sized has.
    static CPidRecord WithoutSize(const CPidRecord& sized)
    {
        CPidRecord record;
        record.SetId(sized.GetId());
        record.SetParamAddr(sized.GetParamAddr());
        record.SetDescription(sized.GetDescription());
        record.SetModuleSection(sized.GetModuleSection());
        record.SetReadType(sized.GetReadType());
        return record;
    }

    // Every item as its path of texts, in tree order.
    std::vector<std::string> Paths()
    {
        // Walks items in pre-order and builds each path by prepending the parents' texts. For
        // example, "Gear" under "TCM" under "DMRs" becomes "DMRs/TCM/Gear".
        std::vector<std::string> paths;
        for (QTreeWidgetItemIterator it(&Tree()); *it; ++it) {
            std::string path;
            for (QTreeWidgetItem* item = *it; item; item = item->parent())
                path = item->text(0).toStdString() + (path.empty() ? "" : "/" + path);
            paths.push_back(path);
        }
        return paths;
    }

    CParamTreeItem* Item(const char* label)
    {
        // Matches column 0 exactly across all levels. With duplicate texts the first item in tree
        // order wins, and the result is nullptr when nothing matches.
        const QList<QTreeWidgetItem*> found =
            Tree().findItems(QString::fromLatin1(label), Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : CParamTreeItem::Of(found.first());
    }

    void ClickCheckBox(QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton)
    {
        // Clicks the centre of the rectangle the tree reports for the item's check box, in
        // viewport coordinates. A test can pass another button.
        QTest::mouseClick(Tree().viewport(), button, {}, Tree().CheckBoxRect(item).center());
    }

    // A double click as the window system delivers it: press, release, press, double click,
    // release, all within the double-click time.
    void DoubleClick(const QPoint& position)
    {
        // The five events a double click arrives as. Only the fourth one is the double-click event
        // itself.
        const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                      QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
        // Starts 1000 ms after QTest's last mouse time and steps 1 ms per event, so this sequence
        // is set apart from earlier clicks.
        ulong time = static_cast<ulong>(QTest::lastMouseTimestamp) + 1000;
        for (QEvent::Type type : types) {
            // Releases report no button held. Presses and the double click report the left button
            // held.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, position, Tree().viewport()->mapToGlobal(position), Qt::LeftButton, held, {});
            event.setTimestamp(++time);
            QApplication::sendEvent(Tree().viewport(), &event);
        }
        // Moves QTest's clock 1000 ms past the last event. The check-box test relies on the click
        // that follows counting as a single click.
        QTest::lastMouseTimestamp = static_cast<int>(time) + 1000;
    }

    bool Enabled(int command)
    {
        CCommandState state;
        // A command the tree does not handle reads as disabled, because QueryCommand must return
        // true before state.enabled counts.
        return Tree().QueryCommand(command, state) && state.enabled;
    }

    // The pane owns the tree that Tree() returns.
    CParamTreePane m_pane;
};

} // namespace

TEST_F(ParamTreeViewTest, ParametersGoToTheirGroupAndModuleSectionSortedByName)
{
    // Parameters are added out of name order and across sections to test the sorting. Coolant
    // comes after Speed, and Air flow comes after Engine load.
    AddParam(Kind::Dmr, 0x100, "Engine load", "ECM");
    AddParam(Kind::Pid, 12, "Speed");
    AddParam(Kind::Pid, 5, "Coolant");
    AddParam(Kind::Dmr, 0x101, "Air flow", "ECM");
    AddParam(Kind::Dmr, 0x102, "Gear", "TCM");
    AddParam(Kind::Analog, 1, "Wideband");
    Tree().UpdateParamsFromLogData();
    const std::vector<std::string> expected = {
        "PIDs",          "PIDs/Coolant",      "PIDs/Speed",           "DMRs",
        "DMRs/ECM",      "DMRs/ECM/Air flow", "DMRs/ECM/Engine load", "DMRs/TCM",
        "DMRs/TCM/Gear", "EXTERNAL",          "EXTERNAL/Wideband",
    };
    // PIDs and EXTERNAL list their items directly. DMRs adds one level per module section, and
    // each level is sorted by name.
    EXPECT_EQ(Paths(), expected);
    EXPECT_TRUE(Tree().HasItems());
    // Gear sits under TCM, which sits under DMRs, so this checks that the DMRs group itself is
    // expanded.
    EXPECT_TRUE(Item("Gear")->parent()->parent()->isExpanded()) << "a filled group opens";

    // The log is emptied and refilled with one parameter. The rebuild drops the TCM section and
    // the other items but keeps all three top groups.
    Log().RemoveAll();
    Log().Clear();
    AddParam(Kind::Dmr, 0x100, "Engine load", "ECM");
    Tree().UpdateParamsFromLogData();
    EXPECT_EQ(Paths(), (std::vector<std::string>{"PIDs", "DMRs", "DMRs/ECM", "DMRs/ECM/Engine load", "EXTERNAL"}))
        << "empty groups stay";
}

TEST_F(ParamTreeViewTest, LabelsAndTipsFollowTheOptionsWhenDrawn)
{
    AddParam(Kind::Pid, 12, "Engine speed");
    // With an empty description the label falls back to the address in hex, "0x5A".
    AddParam(Kind::Pid, 0x5A, ""); // a record without names: a raw address label
    Tree().UpdateParamsFromLogData();
    struct Case
    {
        bool appendUnits;
        const char* label;
        const char* shown;
        const char* tip;
    };
    const Case cases[] = {
        {false, "Engine speed", "Engine speed", "Engine speed"},
        {true, "Engine speed", "Engine speed (rpm)", "Engine speed"},
        {false, "0x5A", "0x5A", ""}, // a raw address has no tip
    };
    for (const Case& c : cases) {
        // Sets the option to the opposite value, then the toggle command flips it back to the
        // wanted value. The ASSERT confirms the command worked.
        m_document.GetOptions().appendUnits = !c.appendUnits;
        m_document.OnCommand(ID_SETTING_APPEND_UNITS);
        ASSERT_EQ(m_document.IsAppendUnits(), c.appendUnits);
        const CParamTreeItem* item = nullptr;
        // Looks items up by address name, not by text, because the text changes when units are
        // appended.
        for (QTreeWidgetItemIterator it(&Tree()); *it; ++it) {
            if (const CParamTreeItem* candidate = CParamTreeItem::Of(*it))
                if (candidate->GetAddress()->GetName() == c.label)
                    item = candidate;
        }
        ASSERT_NE(item, nullptr) << c.label;
        // With units on, only the text gains " (rpm)". The tooltip stays the bare description.
        EXPECT_EQ(item->text(0).toStdString(), c.shown);
        EXPECT_EQ(item->toolTip(0).toStdString(), c.tip);
    }
}

TEST_F(ParamTreeViewTest, TheCheckBoxAddsToTheSelectedTabAndTakesOutAgain)
{
    AddEngineRecords();
    AddParam(Kind::Pid, 40, "Throttle");
    Tree().UpdateParamsFromLogData();
    // The new gauge tab becomes the active one, so every tick below targets it.
    m_document.OnAddGaugeTab();
    CParamTabView* gauges = m_view.GetActiveTabView();
    ASSERT_NE(gauges, nullptr);
    CParamTreeItem* throttle = Item("Throttle");
    // Clearing the selection first shows that the click itself selects nothing.
    Tree().clearSelection();

    ClickCheckBox(throttle);
    EXPECT_TRUE(gauges->ContainsParam(throttle->GetAddress()));
    EXPECT_EQ(throttle->checkState(0), Qt::Checked);
    EXPECT_TRUE(Tree().selectedItems().isEmpty()) << "the check box leaves the selection";
    auto* panel = qobject_cast<CParamGaugeView*>(gauges->GetParamView());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetGaugeCount(), 1) << "a gauge of the default kind";
    // A second gauge of the same parameter is added directly, so the next untick has two gauges to
    // remove.
    gauges->AddGauge(throttle->GetAddress());
    ASSERT_EQ(panel->GetGaugeCount(), 2);

    // Unticking removes the parameter from the tab along with every gauge of it: 2 gauges drop to
    // 0.
    ClickCheckBox(throttle);
    EXPECT_FALSE(gauges->ContainsParam(throttle->GetAddress()));
    EXPECT_EQ(panel->GetGaugeCount(), 0) << "every gauge of it goes";
    EXPECT_EQ(throttle->checkState(0), Qt::Unchecked);

    // All five double-click events land on the check box, yet the state changes only once, from
    // unticked to ticked.
    DoubleClick(Tree().CheckBoxRect(throttle).center());
    EXPECT_TRUE(gauges->ContainsParam(throttle->GetAddress())) << "a double click toggles once";
    ClickCheckBox(throttle);
    EXPECT_FALSE(gauges->ContainsParam(throttle->GetAddress())) << "a click after it toggles again";
    // The click before this one unticked it and this one ticks it again, so the parameter is in
    // the tab before Space is pressed.
    ClickCheckBox(throttle);

    Tree().setCurrentItem(throttle);
    // Space on the current item toggles it like a click, taking it out of the tab again.
    QTest::keyClick(&Tree(), Qt::Key_Space);
    EXPECT_FALSE(gauges->ContainsParam(throttle->GetAddress()));
}

TEST_F(ParamTreeViewTest, WithoutATabTheFirstTickMakesAChartTab)
{
    AddParam(Kind::Pid, 40, "Throttle");
    Tree().UpdateParamsFromLogData();
    // No tab exists yet. Ticking creates a chart tab captioned "Chart 1" and makes it active.
    ASSERT_EQ(m_view.GetTabCount(), 0);
    ClickCheckBox(Item("Throttle"));
    ASSERT_EQ(m_view.GetTabCount(), 1);
    EXPECT_EQ(m_view.GetTabCaption(0), QStringLiteral("Chart 1"));
    EXPECT_TRUE(
        m_view.GetActiveTabView(&CParamChartView::staticMetaObject)->ContainsParam(Item("Throttle")->GetAddress()));
}

TEST_F(ParamTreeViewTest, AParameterWithoutSizeHasNoCheckBoxYetTheAddCommandsTakeIt)
{
    // Passing a size of 0 gives a record without a size. The tests expect such an item to have no
    // check box.
    AddParam(Kind::Pid, 40, "Throttle", "", 0);
    Tree().UpdateParamsFromLogData();
    CParamTreeItem* item = Item("Throttle");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->CanBeShown());
    EXPECT_FALSE(item->data(0, Qt::CheckStateRole).isValid());
    EXPECT_TRUE(Tree().CheckBoxRect(item).isEmpty());
    m_document.OnAddChartTab();
    CParamTabView* chart = m_view.GetActiveTabView();
    const QRect row = Tree().visualItemRect(item);
    // A click 4 pixels into the row, where a check box would be, selects nothing and adds nothing.
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, QPoint(row.left() + 4, row.center().y()));
    EXPECT_TRUE(Tree().selectedItems().isEmpty()) << "clicks are ignored";
    Tree().setCurrentItem(item);
    QTest::keyClick(&Tree(), Qt::Key_Space);
    EXPECT_FALSE(chart->ContainsParam(item->GetAddress())) << "Space is ignored";

    // The add-chart command still accepts the item and puts it in the active chart tab.
    EXPECT_TRUE(Enabled(ID_ADD_CHART));
    Tree().OnCommand(ID_ADD_CHART);
    EXPECT_TRUE(chart->ContainsParam(item->GetAddress()));
}

TEST_F(ParamTreeViewTest, AddChartPrefersTheSelectedThenTheFirstChartTabThenMakesOne)
{
    AddParam(Kind::Pid, 40, "Throttle");
    AddParam(Kind::Pid, 41, "Boost");
    Tree().UpdateParamsFromLogData();
    // Only a gauge tab exists, so adding a chart has to create a new tab at index 1.
    m_document.OnAddGaugeTab();
    Tree().setCurrentItem(Item("Throttle"));
    Tree().OnCommand(ID_ADD_CHART);
    ASSERT_EQ(m_view.GetTabCount(), 2);
    EXPECT_EQ(m_view.GetTabCaption(1), QStringLiteral("Chart")) << "the pattern has no number";
    CParamTabView* chart = m_view.GetTabItemTabView(1);
    EXPECT_TRUE(chart->ContainsParam(Item("Throttle")->GetAddress()));
    // Add-chart turns off once the selected chart tab already holds the current item, and deselect
    // turns on.
    EXPECT_FALSE(Enabled(ID_ADD_CHART)) << "the selected chart tab holds it already";
    EXPECT_TRUE(Enabled(ID_DESELECT_PID));

    // With the gauge tab selected, Boost goes into the existing chart tab instead of a new one.
    // The tab count stays at 2.
    m_view.GetTabStrip()->setCurrentIndex(0);
    Tree().setCurrentItem(Item("Boost"));
    Tree().OnCommand(ID_ADD_CHART);
    EXPECT_EQ(m_view.GetTabCount(), 2) << "the existing chart tab takes it";
    EXPECT_TRUE(chart->ContainsParam(Item("Boost")->GetAddress()));

    m_view.GetTabStrip()->setCurrentIndex(1);
    // Deselect removes the current item, Boost, from the selected chart tab. Afterwards no tab
    // holds it, so deselect turns off.
    Tree().OnCommand(ID_DESELECT_PID);
    EXPECT_FALSE(chart->ContainsParam(Item("Boost")->GetAddress()));
    EXPECT_FALSE(Enabled(ID_DESELECT_PID));
}

TEST_F(ParamTreeViewTest, CommandsFollowTheSelectionAndThePlayState)
{
    AddParam(Kind::Pid, 40, "Throttle");
    Tree().UpdateParamsFromLogData();
    struct Case
    {
        int command;
        bool withSelection;
        bool stopped;
        bool enabled;
    };
    // Add commands need a selection and a stopped state. Deselect needs a tab that holds the item.
    // Properties and the two children commands stay enabled here whatever the selection or play
    // state.
    const Case cases[] = {
        {ID_ADD_CHART, false, true, false},        {ID_ADD_CHART, true, true, true},
        {ID_ADD_CHART, true, false, false}, // playing
        {ID_DESELECT_PID, true, true, false}, // no tab holds it
        {ID_ADD_ANALOG_GAUGE, true, true, true},   {ID_ADD_ANALOG_GAUGE, true, false, false},
        {ID_ADD_THERMOMETER, true, true, true},    {ID_ADD_DIGITAL_GAUGE, true, true, true},
        {ID_ADD_EMBEDDED_CHART, true, true, true}, {ID_ADD_EMBEDDED_CHART, true, false, false},
        {ID_PID_PROPERTIES, false, false, true},   {ID_SELECT_CHILDREN, false, false, true},
        {ID_DESELECT_CHILDREN, false, true, true},
    };
    for (const Case& c : cases) {
        if (c.withSelection)
            Tree().setCurrentItem(Item("Throttle"));
        else
            Tree().clearSelection();
        // Each case sets the play state again, since earlier cases may have left it Playing.
        m_document.SetPlayState(c.stopped ? CPlaybackModel::Stopped : CPlaybackModel::Playing);
        EXPECT_EQ(Enabled(c.command), c.enabled) << c.command;
    }
    // Returns to Stopped so the toolbar and menu checks below see the add commands enabled.
    m_document.SetPlayState(CPlaybackModel::Stopped);

    Tree().setCurrentItem(Item("Throttle"));
    m_pane.UpdateToolBar();
    QStringList toolbar;
    for (QAction* action : m_pane.GetToolBar()->actions())
        toolbar << QString::number(action->data().toInt()) + (action->isEnabled() ? "+" : "-");
    EXPECT_EQ(toolbar.join(' '), QStringLiteral("32777+ 32805+ 32779+ 32778+ 32815+"));

    QMenu menu;
    Tree().FillContextMenu(menu, Item("Throttle"));
    QStringList entries;
    for (QAction* action : menu.actions())
        entries << action->text();
    // A parameter's menu has the four add commands, a separator with empty text, Deselect, another
    // separator and Properties. The embedded-chart command is not in it.
    EXPECT_EQ(entries.join('|'), QStringLiteral("Add &Chart|Add &Analog Gauge|Add &Thermometer|Add &Digital Gauge||"
                                                "D&eselect PID||&PID Properties..."));
    QMenu groupMenu;
    // The PIDs group item gets a shorter menu of two actions.
    Tree().FillContextMenu(groupMenu, Tree().GetGroupItem(false, false));
    EXPECT_EQ(groupMenu.actions().size(), 2);
}

TEST_F(ParamTreeViewTest, SelectChildrenAsksFirstForMoreThanTwentyParameters)
{
    struct Case
    {
        int count;
        bool answer;
        bool asked;
        int added;
    };
    // 20 parameters are ticked without a question. 21 trigger a question, and a yes adds all 21.
    // 25 with a no add nothing.
    const Case cases[] = {{20, false, false, 20}, {21, true, true, 21}, {25, false, true, 0}};
    for (const Case& c : cases) {
        // A new document resets the log, tree and tabs, so each case starts with only its own
        // parameters.
        m_document.OnNewDocument();
        for (int index = 0; index < c.count; ++index)
            AddParam(Kind::Pid, 100 + index, "P" + std::to_string(100 + index), "Engine");
        // A parameter of another group is not ticked.
        AddParam(Kind::Analog, 1, "Wideband");
        Tree().UpdateParamsFromLogData();
        m_document.OnAddChartTab();
        CParamTabView* tab = m_view.GetActiveTabView();
        m_prompts.questions.clear();
        m_prompts.yesNoAnswer = c.answer;
        // GetGroupItem(false, false) is the PIDs group, which holds the Engine section with every
        // P parameter.
        Tree().SetContextItem(Tree().GetGroupItem(false, false));
        Tree().OnCommand(ID_SELECT_CHILDREN);
        EXPECT_EQ(!m_prompts.questions.isEmpty(), c.asked) << c.count;
        EXPECT_EQ(static_cast<int>(tab->GetUseCounts().size()), c.added) << c.count;
        // The command clears the context item after it runs, whatever the answer.
        EXPECT_EQ(Tree().GetContextItem(), nullptr);
        if (c.added == 0)
            continue;
        EXPECT_TRUE(m_prompts.questions.isEmpty() ||
                    m_prompts.questions.first().startsWith(QStringLiteral("Selecting every parameter")));

        // The context item is now the Engine section. Deselecting its children takes every P
        // parameter out, which leaves the tab empty.
        Tree().SetContextItem(Item("P100")->parent());
        Tree().OnCommand(ID_DESELECT_CHILDREN);
        EXPECT_TRUE(tab->GetUseCounts().empty()) << c.count;
    }
}

TEST_F(ParamTreeViewTest, WhileCapturingTheSelectionIsLocked)
{
    AddParam(Kind::Pid, 40, "Throttle");
    Tree().UpdateParamsFromLogData();
    m_document.OnAddChartTab();
    m_document.SetPlayState(CPlaybackModel::Recording);
    // While recording, ToggleParam refuses and returns false, and the locked message is shown
    // instead.
    EXPECT_FALSE(Tree().ToggleParam(Item("Throttle"), false, false));
    EXPECT_EQ(m_prompts.messages.value(0), QString::fromLatin1(kSelectionLocked));
    m_document.SetPlayState(CPlaybackModel::Stopped);
    // Stopping afterwards does not apply the refused toggle later.
    EXPECT_FALSE(m_view.GetActiveTabView()->ContainsParam(Item("Throttle")->GetAddress()));
}

TEST_F(ParamTreeViewTest, WhileLiveDataIsChosenTheStatusBarShowsTheStreamsLoad)
{
    m_document.SetDataSource(CVelmoraDoc::SourceLive);
    AddRecord(40, "Throttle", "%");
    // Naming the address gives the item the text "Throttle", so Item can find it even though the
    // parameter is added straight to the tree.
    auto address = Address(40);
    address->SetName("Throttle");
    Tree().AddParam(*address, true);
    ClickCheckBox(Item("Throttle"));
    // After one live parameter is ticked, the playback status text reports 0% of capacity used.
    EXPECT_EQ(m_document.GetPlayback().GetStatusText(), QStringLiteral("0% of live data parameter capacity used."));
}

TEST_F(ParamTreeViewTest, TabCommandsNeedAParameterInTheTreeAndTheTreeGoesWithTheLog)
{
    // With an empty tree, the tab commands start disabled.
    EXPECT_FALSE(m_document.QueryCommand(ID_ADD_CHART_TAB).enabled);
    AddParam(Kind::Pid, 40, "Throttle");
    Tree().UpdateParamsFromLogData();
    EXPECT_TRUE(m_document.QueryCommand(ID_ADD_CHART_TAB).enabled);
    EXPECT_TRUE(m_document.QueryCommand(ID_ADD_GAUGE_TAB).enabled);
    // A new document empties the tree down to its three empty groups and turns the tab commands
    // off again.
    m_document.OnNewDocument();
    EXPECT_FALSE(Tree().HasItems());
    EXPECT_EQ(Paths(), (std::vector<std::string>{"PIDs", "DMRs", "EXTERNAL"}));
    EXPECT_FALSE(m_document.QueryCommand(ID_ADD_CHART_TAB).enabled);
}

TEST_F(ParamTreeViewTest, RemoveItemsNotInKeepsTheGroupsAndWhatTheStreamHolds)
{
    AddParam(Kind::Pid, 40, "Throttle", "Engine");
    AddParam(Kind::Pid, 41, "Boost", "Engine");
    AddParam(Kind::Pid, 42, "Gear", "Gearbox");
    Tree().UpdateParamsFromLogData();
    // Keeps only address 41. Every item that fails the check is removed from each of the three
    // groups.
    const auto holds = [](const CParamAddressBase& address) { return address.GetAddress64() == 41; };
    for (QTreeWidgetItem* group :
         {Tree().GetGroupItem(false, false), Tree().GetGroupItem(true, false), Tree().GetGroupItem(false, true)})
        Tree().RemoveItemsNotIn(holds, group, true);
    // Engine survives because Boost stays in it. Gearbox goes along with Gear, and the empty DMRs
    // and EXTERNAL groups stay.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"PIDs", "PIDs/Engine", "PIDs/Engine/Boost", "DMRs", "EXTERNAL"}));
}

TEST_F(ParamTreeViewTest, SelectParamSelectsTheItemOfTheAddressOrNothing)
{
    AddParam(Kind::Pid, 40, "Throttle");
    Tree().UpdateParamsFromLogData();
    // Channel 0 is the only channel, Throttle at 40, so selecting its address makes it the
    // selected parameter.
    Tree().SelectParam(Log().GetChannel(0)->GetAddress());
    EXPECT_EQ(Tree().GetSelectedParam()->GetAddress64(), 40u);
    // Passing nullptr leaves no parameter selected.
    Tree().SelectParam(nullptr);
    EXPECT_EQ(Tree().GetSelectedParam(), nullptr);
}

// The letters are playback keys: typed in the tree they work the playback and never search the
// tree for an item that begins with them, which would select it and frame its gauges.
TEST_F(ParamTreeViewTest, PlaybackKeysTypedInTheTreeLeaveItsSelectionAlone)
{
    // Each playback letter (F, W, P, S, R, C, D) starts one of these names. A type-ahead search
    // would therefore move the selection off Throttle.
    const std::pair<uint32_t, const char*> params[] = {{40, "Throttle"},  {41, "Speed"},    {42, "Fuel"},
                                                       {43, "Wastegate"}, {44, "Pressure"}, {45, "Ratio"},
                                                       {46, "Dwell"},     {47, "Coil"}};
    for (const auto& [pid, name] : params) {
        AddRecord(pid, name, "%");
        // Samples at times 0, 100 and 200 make the playback range 0 to 200. Fast forward and
        // rewind jump to those two ends.
        AddChannel(pid, {{0, 1}, {100, 2}, {200, 3}});
    }
    Tree().UpdateParamsFromLogData();
    m_document.OnAddChartTab();
    ASSERT_TRUE(m_view.GetActiveTabView()->AddGauge(Address(41).get()));
    // Recomputes the range from the channels just added, so F reaches 200 and not an older end.
    m_document.UpdatePlaybackRange();
    QTreeWidgetItem* throttle = Item("Throttle");
    Tree().setCurrentItem(throttle);

    const struct
    {
        Qt::Key key;
        const char* what;
        std::function<bool()> done;
    } cases[] = {
        {Qt::Key_F, "fast forward, stopped: to the end", [this] { return m_document.GetPlaybackPosition() == 200; }},
        {Qt::Key_W, "rewind, stopped: to the start", [this] { return m_document.GetPlaybackPosition() == 0; }},
        {Qt::Key_P, "play", [this] { return m_document.IsPlaying(); }},
        {Qt::Key_P, "pause", [this] { return m_document.IsPlayPaused(); }},
        {Qt::Key_S, "stop", [this] { return m_document.IsStopped(); }},
        {Qt::Key_R, "record: without a tuner nothing starts", [this] { return m_document.IsStopped(); }},
        {Qt::Key_C, "connect: the same", [this] { return m_document.IsStopped(); }},
        {Qt::Key_D, "live data: the same", [this] { return m_document.IsStopped(); }},
    };
    for (const auto& c : cases) {
        QTest::keyClick(&Tree(), c.key);
        EXPECT_TRUE(c.done()) << c.what;
        // Both the current item and the single selected item must still be Throttle after every
        // key.
        EXPECT_EQ(Tree().currentItem(), throttle) << c.what;
        EXPECT_EQ(Tree().selectedItems(), QList<QTreeWidgetItem*>{throttle}) << c.what;
    }

    // The minus key steps back and leaves a group open; the keypad's minus closes it.
    QTreeWidgetItem* group = throttle->parent();
    Tree().setCurrentItem(group);
    ASSERT_TRUE(group->isExpanded());
    QTest::keyClick(&Tree(), Qt::Key_Minus);
    EXPECT_TRUE(group->isExpanded());
    // With the keypad modifier, minus collapses the current group. Plain minus leaves it open.
    QTest::keyClick(&Tree(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_FALSE(group->isExpanded());
}

// A dashboard looks up every parameter it names: the lookup follows the tree as items come and
// go, and tells a PID from a DMR of the same address.
TEST_F(ParamTreeViewTest, FindParamItemFollowsTheTreeAsItChanges)
{
    const CParamAddressBase* throttle = AddParam(Kind::Pid, 40, "Throttle")->GetAddress();
    const CParamAddressBase* boost = AddParam(Kind::Pid, 41, "Boost")->GetAddress();
    // Spark is a DMR at address 40, the same address as Throttle, and the lookup must return a
    // different item for it.
    const CParamAddressBase* dmr = AddParam(Kind::Dmr, 40, "Spark")->GetAddress();
    Tree().UpdateParamsFromLogData();
    for (const CParamAddressBase* address : {throttle, boost, dmr}) {
        const CParamTreeItem* item = Tree().FindParamItem(*address);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->GetAddress()->IsEqual(*address));
    }
    // Keeps every address except 41, so only Boost leaves the PIDs group.
    Tree().RemoveItemsNotIn([](const CParamAddressBase& address) { return address.GetAddress64() != 41; },
                            Tree().GetGroupItem(false, false), true);
    EXPECT_EQ(Tree().FindParamItem(*boost), nullptr);
    EXPECT_NE(Tree().FindParamItem(*throttle), nullptr);
    const CParamAddressBase* gear = AddParam(Kind::Pid, 42, "Gear")->GetAddress();
    // An item added after the build is found by the lookup straight away.
    const CParamTreeItem* added = Tree().AddParam(*gear, false);
    EXPECT_EQ(Tree().FindParamItem(*gear), added);
    // Clearing the tree's parameters empties the lookup too.
    Tree().ClearTreeParams();
    EXPECT_EQ(Tree().FindParamItem(*throttle), nullptr);
}
