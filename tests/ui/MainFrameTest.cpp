#include "frame/MainFrame.h"
#include "FakeDocumentPrompts.h"
#include "app/DashboardFile.h"
#include "app/DashboardFolder.h"
#include "app/FrameCommands.h"
#include "app/SettingsStore.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "data/LegacyLogBytes.h"
#include "data/LogPartBounds.h"
#include "data/LogTestSupport.h"
#include "data/ParamAddressFactory.h"
#include "dialogs/LogNotesDialog.h"
#include "frame/LayoutComboBox.h"
#include "frame/MainFramePrompts.h"
#include "frame/StatusBarPaneEx.h"
#include "frame/StatusBarText.h"
#include "util/AppFolders.h"
#include "util/FileEventTarget.h"
#include "util/SecureFile.h"
#include "views/chart/ChartWnd.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/GaugeSettings.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/list/ParamListView.h"
#include "views/pages/InfoPageState.h"
#include "views/tabs/ParamSplitterWnd.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamToolsView.h"
#include "views/tabs/ParamsView.h"
#include "xml/LayoutLimits.h"
#include "xml/XmlAttributes.h"
#include "xml/XmlDom.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <tinyxml.h>

#include <gtest/gtest.h>

namespace {

// The frame as the window system hands it a drop.
class DroppableFrame : public CMainFrame
{
public:
    using CMainFrame::CMainFrame;
    using CMainFrame::dropEvent;
};

// Saves a small log document with the program's own document code.
class MainFrameTest : public LogDatabaseTest
{
protected:
    // The log's dashboard has as many chart tabs of its one channel; the last is selected.
    std::string SaveLog(const char* name, int chartTabs = 0, const std::string& notes = std::string())
    {
        CSettingsStore settings(QString::fromStdString(m_folder.Path() + "/maker.conf"));
        FakeDocumentPrompts prompts;
        CParamsView view;
        CVelmoraDoc document(settings, prompts);
        document.SetParamsView(&view);
        document.GetOptions().showNotesOnClose = false;
        CLogData& log = document.GetLogData();
        log.GetVehicleIdentifier() = TestVehicle();
        log.SetNotes(notes);
        auto rpm = GetParamAddressFactory().Create(2);
        rpm->SetAddress64(12);
        rpm->SetModule("PCM");
        CParamDescriptor* channel = log.FindOrAddParam(*rpm);
        log.AddToBus(CLogData::kLegacyBus, channel);
        for (uint32_t t = 0; t < 500; t += 100)
            channel->AddSample(RawSample(t, 0x1AF8, 2));
        for (int tab = 0; tab < chartTabs; ++tab) {
            CParamTabView* chart = view.AddViewTab(&CParamChartView::staticMetaObject);
            EXPECT_TRUE(chart && chart->AddGauge(channel->GetAddress()));
        }
        document.SetLayoutModified(true, false);
        const std::string path = m_folder.Path() + "/" + name;
        prompts.fileAnswer = QString::fromStdString(path);
        EXPECT_TRUE(document.OnFileSaveAs());
        document.SetParamsView(nullptr);
        return path;
    }

    ScopedTempDir m_folder;
};

// A document in a main frame, with its own settings file.
struct FrameUnderTest
{
    explicit FrameUnderTest(const ScopedTempDir& folder)
        : settings(QString::fromStdString(folder.Path() + "/frame.conf"))
        , document(settings, prompts)
        , frame(document, settings)
    {
    }
    ~FrameUnderTest() { document.SetParamsView(nullptr); }

    CSettingsStore settings;
    FakeDocumentPrompts prompts;
    CVelmoraDoc document;
    CMainFrame frame;
};

// A gauge tab's "param_view" as a layout keeps it.
struct GaugePanelAttributes
{
    bool design = false;
    int zoom = 9;
    int width = 24;
    int height = 16;
    int perRow = -1; // -1: the layout has none
};

// A dashboard of a chart tab, selected, and behind it a gauge tab of analog gauges of the
// parameter (its layout element's text), each in a place of its own for design mode, below a
// list of the height.
std::string GaugeTabBehindAChart(const GaugePanelAttributes& panel, int gauges, const std::string& param,
                                 int splitterHeight = 120)
{
    std::string text = "<log_layout version=\"1.0\">"
                       "<tab_view selected=\"1\" caption=\"Chart 1\" param_view_class=\"CParamChartView\">"
                       "<param_tab_view splitter_height=\"100\"/></tab_view>"
                       "<tab_view selected=\"0\" caption=\"Gauge 2\" param_view_class=\"CParamGaugeView\">"
                       "<param_tab_view splitter_height=\"" +
                       std::to_string(splitterHeight) + "\"><param_view design_mode=\"" +
                       std::to_string(panel.design ? 1 : 0) + "\" zoom_level=\"" + std::to_string(panel.zoom) +
                       "\" gauge_size_x=\"" + std::to_string(panel.width) + "\" gauge_size_y=\"" +
                       std::to_string(panel.height) + "\"";
    if (panel.perRow >= 0)
        text += " gauges_per_row=\"" + std::to_string(panel.perRow) + "\"";
    text += ">";
    for (int gauge = 0; gauge < gauges; ++gauge) {
        const int left = 10 + 210 * (gauge % 3);
        const int top = 10 + 150 * (gauge / 3);
        text += "<gauge class=\"CKnobView\" left=\"" + std::to_string(left) + "\" right=\"" +
                std::to_string(left + 200) + "\" top=\"" + std::to_string(top) + "\" bottom=\"" +
                std::to_string(top + 140) + "\"><gauge_view style=\"1\" fill=\"1\">" + param + "</gauge_view></gauge>";
    }
    return text + "</param_view></param_tab_view></tab_view></log_layout>";
}

// The dashboard's gauge tab in the frame's container.
// Shows the window at the size and opens the log and then the dashboard in it, as a user does;
// false when the window or either file does not open.
bool OpenInShownWindow(FrameUnderTest& under, QSize window, const std::string& log, const std::string& dashboard)
{
    under.document.GetOptions().showNotesOnOpen = false;
    under.frame.resize(window);
    under.frame.show();
    const bool opened = QTest::qWaitForWindowExposed(&under.frame) &&
                        under.frame.OpenLog(QString::fromStdString(log)) &&
                        under.document.OpenLayoutFile(QString::fromStdString(dashboard));
    QCoreApplication::processEvents();
    return opened;
}

CParamTabView* FindGaugeTab(CMainFrame& frame)
{
    CParamsView* view = frame.GetParamsView();
    for (int index = 0; index < view->GetTabCount(); ++index) {
        CParamTabView* tab = view->GetTabItemTabView(index);
        if (tab && tab->IsParamViewClass(CParamGaugeView::staticMetaObject))
            return tab;
    }
    return nullptr;
}

// The gauge tab's own element in a saved layout.
const TiXmlElement* SavedGaugeTab(const TiXmlElement& layout)
{
    for (const TiXmlElement* tab = layout.FirstChildElement("tab_view"); tab; tab = tab->NextSiblingElement()) {
        if (GetAttributeString(tab, "param_view_class") == "CParamGaugeView")
            return tab->FirstChildElement("param_tab_view");
    }
    return nullptr;
}

// What a save of the dashboard writes of the gauge tab's panel.
std::string SavedPanel(CMainFrame& frame)
{
    const std::unique_ptr<TiXmlElement> layout(frame.GetParamsView()->WriteAsXml());
    const TiXmlElement* own = SavedGaugeTab(*layout);
    const TiXmlElement* panel = own ? own->FirstChildElement("param_view") : nullptr;
    return panel ? NodeToString(panel) : std::string();
}

// The height a save of the dashboard writes for the gauge tab's list; -1 without one.
int SavedSplitterHeight(CMainFrame& frame)
{
    const std::unique_ptr<TiXmlElement> layout(frame.GetParamsView()->WriteAsXml());
    const TiXmlElement* own = SavedGaugeTab(*layout);
    return own && own->Attribute("splitter_height") ? GetAttributeInt(own, "splitter_height") : -1;
}

} // namespace

// A gauge tab the user has not looked at yet is saved with the count of gauges to a row it will
// show once chosen. In a shown window that is the count its page's width gives (every tab has
// the same page), so that saving before and after looking at the tab writes the same layout,
// and reopening it does not zoom the gauges anew; in a window never shown, the count it was
// opened with.
TEST_F(MainFrameTest, AGaugeTabNotYetShownIsSavedAsItWillShow)
{
    const std::string log = SaveLog("drive.log", 1);
    const std::string dashboard = m_folder.Path() + "/gauges.dsh";
    const struct
    {
        const char* what;
        GaugePanelAttributes stored;
        int gauges;
    } cases[] = {
        {"a count of two", {false, 12, 35, 23, 2}, 6},
        {"few gauges, in one row", {false, 9, 26, 17, -1}, 2},
        {"no count", {false, 12, 35, 23, -1}, 6},
        {"a count of 0", {false, 12, 35, 23, 0}, 6},
        {"more rows than the page holds", {false, 20, 59, 39, -1}, 12},
        {"rows that bring the scroll bar, which leaves room for fewer gauges a row", {false, 12, 30, 23, -1}, 6},
        {"a count that leaves rows below the page", {false, 9, 26, 17, 1}, 6},
        {"design mode with a count", {true, 12, 35, 23, 3}, 4},
        {"design mode without a count", {true, 9, 24, 16, -1}, 4},
        {"a zoom and size below the levels, a count of 0", {false, 2, 5, 3, 0}, 6},
        {"a zoom and size above the levels", {false, 40, 119, 79, -1}, 6},
        {"a zoom and size of a million", {false, 1000000, 1000000, 1000000, -1}, 2},
        {"design mode, a zoom and size below the levels", {true, 2, 5, 3, -1}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string param;
        {
            FrameUnderTest under(m_folder);
            under.document.GetOptions().showNotesOnOpen = false;
            ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(log)));
            const std::unique_ptr<TiXmlElement> element(
                under.document.GetLogData().GetChannel(0)->GetAddress()->WriteAsXml());
            param = NodeToString(element.get());
            std::ofstream(dashboard, std::ios::binary | std::ios::trunc)
                << GaugeTabBehindAChart(c.stored, c.gauges, param);

            // The window never shown: as the layout has it.
            ASSERT_TRUE(under.document.OpenLayoutFile(QString::fromStdString(dashboard)));
            ASSERT_NE(FindGaugeTab(under.frame), nullptr);
            CXmlDom dom;
            ASSERT_TRUE(dom.SetXml(SavedPanel(under.frame)));
            const TiXmlElement* panel = dom.RootElement();
            EXPECT_EQ(GetAttributeInt(panel, "design_mode"), c.stored.design ? 1 : 0);
            EXPECT_EQ(GetAttributeInt(panel, "zoom_level"), c.stored.zoom);
            EXPECT_EQ(GetAttributeInt(panel, "gauge_size_x"), c.stored.width);
            EXPECT_EQ(GetAttributeInt(panel, "gauge_size_y"), c.stored.height);
            EXPECT_EQ(GetAttributeInt(panel, "gauges_per_row"), std::max(0, c.stored.perRow))
                << "in a window never shown";
        }

        FrameUnderTest under(m_folder);
        ASSERT_TRUE(OpenInShownWindow(under, QSize(1000, 700), log, dashboard));
        CParamTabView* tab = FindGaugeTab(under.frame);
        ASSERT_NE(tab, nullptr);
        const auto* panel = qobject_cast<CParamGaugeView*>(tab->GetParamView());
        ASSERT_EQ(panel->GetGaugeCount(), c.gauges);
        ASSERT_FALSE(panel->isVisible()) << "behind the chart";
        const std::string before = SavedPanel(under.frame);

        under.frame.GetParamsView()->GetTabStrip()->setCurrentWidget(tab);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(panel->isVisible());
        const std::string after = SavedPanel(under.frame);
        EXPECT_EQ(before, after) << "saved before and after the tab was shown";
        EXPECT_NE(after.find("gauges_per_row=\"" + std::to_string(panel->GetGaugesPerRow()) + "\""), std::string::npos)
            << "the count it shows: " << after;
    }
}

// A tab's list is no higher than the tab, as high as the tab is once chosen: a tab the user has
// not looked at yet is saved with the list's height it will show, the same before and after
// looking at it. In a window never shown the height is saved as the dashboard had it.
TEST_F(MainFrameTest, ATabsListHeightIsSavedTheSameBeforeAndAfterTheTabIsShown)
{
    const std::string log = SaveLog("drive.log", 1);
    const std::string dashboard = m_folder.Path() + "/split.dsh";
    // Tabs about 580 and 780 pixels high.
    const QSize windows[] = {QSize(1000, 700), QSize(1100, 900)};
    const int kWholeTab = -1;
    const int kAsShown = -2; // only as the list then is
    const struct
    {
        const char* what;
        int stored;
        int expected;
    } cases[] = {
        {"far higher than the tab", 5000, kWholeTab},
        // In the higher tab this leaves less room below than the toolbar and panel need: the
        // list takes it.
        {"higher than the lower tab", 700, kWholeTab},
        {"leaving room below", 400, 400},
        {"within the tab", 120, 120},
        {"lower than a list can be", 3, kAsShown},
        {"no list", 0, 0},
    };
    for (const QSize& window : windows) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in a window " + std::to_string(window.height()) + " high");
            std::ofstream(dashboard, std::ios::binary | std::ios::trunc)
                << GaugeTabBehindAChart(GaugePanelAttributes(), 0, std::string(), c.stored);
            {
                FrameUnderTest under(m_folder);
                under.document.GetOptions().showNotesOnOpen = false;
                ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(log)));
                ASSERT_TRUE(under.document.OpenLayoutFile(QString::fromStdString(dashboard)));
                EXPECT_EQ(SavedSplitterHeight(under.frame), c.stored) << "in a window never shown";
            }

            FrameUnderTest under(m_folder);
            ASSERT_TRUE(OpenInShownWindow(under, window, log, dashboard));
            CParamTabView* tab = FindGaugeTab(under.frame);
            ASSERT_NE(tab, nullptr);
            ASSERT_FALSE(tab->isVisible()) << "behind the chart";
            const int before = SavedSplitterHeight(under.frame);

            under.frame.GetParamsView()->GetTabStrip()->setCurrentWidget(tab);
            QCoreApplication::processEvents();
            ASSERT_TRUE(tab->isVisible());
            const int after = SavedSplitterHeight(under.frame);
            EXPECT_EQ(before, after) << "saved before and after the tab was shown";
            EXPECT_EQ(tab->GetParamListView()->height(), after) << "the list's height";
            const int wholeTab = tab->height() - tab->GetSplitter()->handleWidth();
            if (c.expected != kAsShown) {
                EXPECT_EQ(after, c.expected == kWholeTab ? wholeTab : c.expected);
            }
        }
    }
}

TEST_F(MainFrameTest, ACommandLineLogOpensBeforeTheWindowShows)
{
    const ScopedRuntimeFolder runtime;
    const std::string path = SaveLog("drive.log", 1);
    // Named relative to the folder the program starts in, although start-up changes folder.
    const std::filesystem::path startFolder = std::filesystem::current_path();
    std::filesystem::current_path(m_folder.Path());
    CVelmoraApp app;
    const bool started = app.InitInstance(QStringLiteral("drive.log"));
    std::filesystem::current_path(startFolder);
    ASSERT_TRUE(started);
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("drive.log - Velmora"));
    EXPECT_TRUE(app.GetDocument()->HasLogData());
    EXPECT_EQ(frame->GetRecentFiles().value(0), QString::fromStdString(path));
    CParamTabView* chart = frame->GetParamsView()->GetActiveTabView();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(frame->focusWidget(), chart->GetParamView()) << "the keys go to the chart once the window is active";
    app.ExitInstance(0);
}

TEST_F(MainFrameTest, DroppedFilesOpenAndTheRecentListKeepsFour)
{
    CSettingsStore settings(QString::fromStdString(m_folder.Path() + "/frame.conf"));
    FakeDocumentPrompts prompts;
    CVelmoraDoc document(settings, prompts);
    DroppableFrame frame(document, settings);

    std::vector<std::string> paths;
    for (const char* name : {"a.log", "b.log", "c.log", "d.log", "e.log"})
        paths.push_back(SaveLog(name));
    for (const std::string& path : paths) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        frame.dropEvent(&drop);
    }
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("e.log - Velmora"));
    const QStringList recent = frame.GetRecentFiles();
    ASSERT_EQ(recent.size(), CMainFrame::kRecentFileCount);
    EXPECT_EQ(recent.first(), QString::fromStdString(paths.back()));
    EXPECT_FALSE(recent.contains(QString::fromStdString(paths.front())));
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List")).toStringList(), recent) << "kept for the next run";
    document.SetParamsView(nullptr);
}

TEST_F(MainFrameTest, TheConnectionPaneNamesTheLinkState)
{
    FrameUnderTest under(m_folder);
    CMainFrame& frame = under.frame;
    EXPECT_EQ(frame.GetConnectionText(), QStringLiteral("Disconnected")) << "a new frame shows state 1";
    const struct
    {
        int state;
        const char* text;
    } cases[] = {{3, "Connected"}, {2, "Transfer in Progress"}, {0, "Disconnected"},
                 {3, "Connected"}, {4, "Disconnected"},         {-1, "Disconnected"}};
    for (const auto& c : cases) {
        frame.SetConnectionState(c.state);
        EXPECT_EQ(frame.GetConnectionText(), QString::fromLatin1(c.text)) << c.state;
        EXPECT_EQ(frame.GetConnectionState(), c.state);
    }
}

TEST(StatusBarPaneEx, TheTextGetsOnlyTheRoomTheIconLeaves)
{
    const QSize icon(16, 16);
    const int gap = 6;
    const struct
    {
        QSize pane, icon, text;
        QRect expectedIcon, expectedText;
    } cases[] = {
        // A short text: icon and text centred as one block, both starting at the block's top.
        {{140, 20}, icon, {60, 14}, {29, 2, 16, 16}, {51, 2, 60, 14}},
        // A text wider than the room is cut to it; the icon stays inside the pane.
        {{100, 20}, icon, {300, 14}, {0, 2, 16, 16}, {22, 2, 78, 14}},
        // Without an icon the text may use the whole pane and there is no gap.
        {{100, 20}, {}, {300, 14}, {}, {0, 3, 100, 14}},
        // A block taller than the pane starts above it, as the centring gives.
        {{100, 10}, icon, {20, 14}, {29, -3, 16, 16}, {51, -3, 20, 14}},
    };
    for (const auto& c : cases) {
        const CStatusBarPaneEx::BlockLayout layout =
            CStatusBarPaneEx::LayoutBlock(c.pane, c.icon, c.text, c.icon.isEmpty() ? 0 : gap);
        EXPECT_EQ(layout.icon, c.expectedIcon) << c.pane.width() << " " << c.text.width();
        EXPECT_EQ(layout.text, c.expectedText) << c.pane.width() << " " << c.text.width();
        EXPECT_LE(layout.text.right(), c.pane.width() - 1);
    }
}

TEST_F(MainFrameTest, TheDashboardListShowsTheSavedDashboards)
{
    std::filesystem::remove_all(g_AppFolders.GetDataPath("", "dashboards"));
    CLayoutComboBox box;
    box.FillList();
    EXPECT_EQ(box.count(), 1) << "an empty dashboards folder lists only the new dashboard";
    EXPECT_TRUE(box.IsNewDashboard());
    EXPECT_EQ(box.GetSaveFileName(), QStringLiteral("user_dashboard.dsh"));

    const std::string folder = g_AppFolders.GetDataPath("", "dashboards");
    for (const char* name : {"Track Day.dsh", "x.y.dsh", "notes.txt", "Boost Old.dsh", "apex.dsh", "Boost.dsh"})
        std::ofstream(folder + name) << "<dashboard/>";
    box.FillList();
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    // Listed by name whatever order the folder keeps them in, capitals or not.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("<new dashboard>"), QStringLiteral("apex"), QStringLiteral("Boost"),
                                    QStringLiteral("Boost Old"), QStringLiteral("Track Day"), QStringLiteral("x.y")}));
    EXPECT_TRUE(box.IsNewDashboard()) << "a fresh list selects the new dashboard";

    // A Save overwrites the shown dashboard without asking: only the exact file may be shown.
    box.SelectDashboard(QStringLiteral("Boost.dsh"));
    EXPECT_EQ(box.currentText(), QStringLiteral("Boost"));
    EXPECT_EQ(box.GetSaveFileName(), QStringLiteral("Boost.dsh"));
    box.SelectDashboard(QStringLiteral("track day.dsh"));
    EXPECT_EQ(box.currentText(), QStringLiteral("Boost")) << "no file is named so: the selection stays";
    box.SelectDashboard(QStringLiteral("Track Day"));
    EXPECT_EQ(box.currentText(), QStringLiteral("Boost")) << "a shown name is no file name";
    box.SelectDashboard(QStringLiteral("Track Day.dsh"));
    EXPECT_EQ(box.GetSaveFileName(), QStringLiteral("Track Day.dsh"));
    box.SelectNewDashboard();
    EXPECT_TRUE(box.IsNewDashboard());
}

TEST(StatusBarText, WithoutAMainWindowNothingIsShownOrKept)
{
    ASSERT_EQ(CMainFrame::GetMainFrame(), nullptr);
    SetStatusBarText(QStringLiteral("Loading"));
    EXPECT_TRUE(GetStatusBarText().isEmpty());
    EXPECT_TRUE(SwapStatusBarText(QStringLiteral("Loading")).isEmpty());
    EXPECT_EQ(GetPlaybackSlider(), nullptr);
    EXPECT_EQ(GetLayoutComboBox(), nullptr);
}

TEST_F(MainFrameTest, AGuardedStatusTextGivesWayToThePreviousOne)
{
    FrameUnderTest under(m_folder);
    CMainFrame& frame = under.frame;
    SetStatusBarText(QStringLiteral("Playback Position: 0:00:01.000"));
    {
        const StatusBarTextGuard guard(QStringLiteral("Loading parameters from the database."));
        EXPECT_EQ(frame.GetStatusBarText(), QStringLiteral("Loading parameters from the database."));
    }
    EXPECT_EQ(frame.GetStatusBarText(), QStringLiteral("Playback Position: 0:00:01.000"));
}

TEST_F(MainFrameTest, CommandsFollowTheDocumentsState)
{
    const std::string path = SaveLog("drive.log");
    FrameUnderTest under(m_folder);
    CVelmoraDoc& document = under.document;
    CMainFrame& frame = under.frame;
    const auto enabled = [&frame](int command) {
        frame.UpdateCommands();
        return frame.FindCommand(command)->isEnabled();
    };

    // An empty document: nothing to save, play or chart.
    for (int command : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_EXPORT_TO_CSV, ID_SHOW_LOG_NOTES, ID_ADD_CHART_TAB})
        EXPECT_FALSE(enabled(command)) << command;
    EXPECT_TRUE(enabled(ID_FILE_OPEN));

    ASSERT_TRUE(frame.OpenLog(QString::fromStdString(path)));
    const struct
    {
        int command;
        bool enabled;
    } opened[] = {
        {ID_FILE_SAVE, false}, // unmodified
        {ID_FILE_SAVE_AS, true},         {ID_EXPORT_TO_CSV, true},         {ID_SHOW_LOG_NOTES, true},
        {ID_ADD_CHART_TAB, true},        {ID_ADD_GAUGE_TAB, true},         {ID_UNITS_METRIC, true},
        {ID_DOWNLOAD_LOG_DATA, false}, // no tool link
        {ID_REAL_TIME_DATA_MODE, false}, {ID_DISCONNECT_FROM_TOOL, false},
    };
    for (const auto& c : opened)
        EXPECT_EQ(enabled(c.command), c.enabled) << c.command;

    // While playing the log may not be saved and the units stay as they are.
    document.SetPlayState(CPlaybackModel::Playing);
    for (int command : {ID_FILE_SAVE_AS, ID_EXPORT_TO_CSV, ID_UNITS_METRIC, ID_ADD_CHART_TAB, ID_DELETE_TAB})
        EXPECT_FALSE(enabled(command)) << command;
    EXPECT_TRUE(enabled(ID_SHOW_LOG_NOTES));
    document.SetPlayState(CPlaybackModel::Stopped);
}

// Save As, Export to CSV and the dashboard's Save, chosen in the main window onto a named pipe
// or a link to one: the window says at once that it is no regular file, and the pipe stays. A
// save that opened the pipe would meet the test's reader and fail instead of hanging.
TEST_F(MainFrameTest, ASaveOntoWhatIsNoRegularFileTellsWhyAtOnce)
{
    const std::string log = SaveLog("drive.log", 1);
    FrameUnderTest under(m_folder);
    CMainFrame& frame = under.frame;
    ASSERT_TRUE(frame.OpenLog(QString::fromStdString(log)));
    ScopedFifo logPipe(m_folder.Path() + "/copy.log");
    ScopedFifo exportPipe(m_folder.Path() + "/export-pipe");
    const std::string exportLink = m_folder.Path() + "/export.csv";
    std::filesystem::create_symlink(exportPipe.Path(), exportLink);
    ScopedFifo dashboardPipe(m_folder.Path() + "/Boost.dsh");
    FakeFilePrompter fileErrors;
    const struct
    {
        int command;
        std::string path;
        std::string shown;
    } cases[] = {
        {ID_FILE_SAVE_AS, logPipe.Path(), "The log could not be saved as " + logPipe.Path() + ".\n"},
        {ID_EXPORT_TO_CSV, exportLink, ""},
        {ID_DASHBOARD_SAVE, dashboardPipe.Path(), "The dashboard could not be saved.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        under.prompts.messages.clear();
        fileErrors.messages.clear();
        under.prompts.fileAnswer = QString::fromStdString(c.path);
        frame.UpdateCommands();
        QAction* command = frame.FindCommand(c.command);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        std::vector<std::string> shown = fileErrors.messages;
        for (const QString& message : under.prompts.messages)
            shown.push_back(message.toStdString());
        EXPECT_EQ(shown, std::vector<std::string>{c.shown + c.path + " is not a regular file."});
    }
    for (const std::string& pipe : {logPipe.Path(), exportPipe.Path(), dashboardPipe.Path()})
        EXPECT_TRUE(std::filesystem::is_fifo(pipe)) << pipe;
    EXPECT_TRUE(std::filesystem::is_symlink(exportLink));
}

TEST_F(MainFrameTest, OptionCommandsTickWhatTheyChoose)
{
    FrameUnderTest under(m_folder);
    CVelmoraDoc& document = under.document;
    CMainFrame& frame = under.frame;
    const auto checked = [&frame](int command) {
        frame.UpdateCommands();
        return frame.FindCommand(command)->isChecked();
    };

    frame.FindCommand(ID_THEME_MIDNIGHT)->trigger();
    EXPECT_EQ(GetGaugeTheme(), 0);
    EXPECT_TRUE(checked(ID_THEME_MIDNIGHT));
    EXPECT_FALSE(checked(ID_THEME_QUORVEX)) << "one theme is ticked at a time";

    frame.FindCommand(ID_GAUGE_STYLE_DIGITAL)->trigger();
    EXPECT_EQ(GetDefaultGaugeStyle(), 2);
    EXPECT_TRUE(checked(ID_GAUGE_STYLE_DIGITAL));

    const bool before = document.GetOptions().layoutSetsDirty;
    frame.FindCommand(ID_SETTING_LAYOUT_SETS_DIRTY)->trigger();
    EXPECT_EQ(document.GetOptions().layoutSetsDirty, !before);
    EXPECT_EQ(checked(ID_SETTING_LAYOUT_SETS_DIRTY), !before);

    frame.FindCommand(ID_UNITS_METRIC)->trigger();
    EXPECT_TRUE(checked(ID_UNITS_METRIC));
    EXPECT_FALSE(checked(ID_UNITS_ENGLISH));
    frame.FindCommand(ID_UNITS_TIME)->trigger();
    EXPECT_TRUE(checked(ID_UNITS_TIME));
    EXPECT_TRUE(checked(ID_UNITS_METRIC)) << "the value display leaves the units as they are";
    // The program-wide values go back to their defaults for the tests that follow.
    frame.FindCommand(ID_UNITS_ENGLISH)->trigger();
    frame.FindCommand(ID_UNITS_FREQUENCY)->trigger();
    SetGaugeTheme(4);
    SetDefaultGaugeStyle(0);
}

// A display option the user chooses is in the settings file as soon as the event loop has turned,
// with no exit: a run that a signal or a broken display ends keeps it.
TEST_F(MainFrameTest, AnOptionChosenIsInTheSettingsFileSoonAfter)
{
    const struct
    {
        int command;
        const char* line;
    } cases[] = {
        {ID_THEME_MIDNIGHT, "Gauge%20Theme=0"},
        {ID_GAUGE_STYLE_DIGITAL, "Gauge%20Style=2"},
        {ID_UNITS_METRIC, "Display%20Units=2"},
        {ID_SETTING_INFREQUENT_PIDS, "Show%20Infrequently%20Used%20Pids=1"},
        {ID_SETTING_NOTES_ON_OPEN, "Show%20Log%20Notes%20On%20Open=0"},
    };
    FrameUnderTest under(m_folder);
    const std::string file = m_folder.Path() + "/frame.conf";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        under.frame.FindCommand(c.command)->trigger();
        QCoreApplication::processEvents();
        const std::string written = std::filesystem::exists(file) ? ReadFileBytes(file) : std::string();
        EXPECT_NE(written.find(c.line), std::string::npos) << written;
    }
    // The program-wide values go back to their defaults for the tests that follow.
    under.frame.FindCommand(ID_UNITS_ENGLISH)->trigger();
    SetGaugeTheme(4);
    SetDefaultGaugeStyle(0);
}

TEST_F(MainFrameTest, TabCommandsAreRefusedWhileRecording)
{
    const std::string path = SaveLog("drive.log");
    FrameUnderTest under(m_folder);
    CVelmoraDoc& document = under.document;
    CMainFrame& frame = under.frame;
    ASSERT_TRUE(frame.OpenLog(QString::fromStdString(path)));
    CParamsView* view = frame.GetParamsView();
    const int tabs = view->GetTabCount();

    document.OnCommand(ID_ADD_CHART_TAB);
    ASSERT_EQ(view->GetTabCount(), tabs + 1);
    EXPECT_TRUE(view->GetTabCaption(tabs).startsWith(QStringLiteral("Chart ")));
    document.OnCommand(ID_ADD_GAUGE_TAB);
    EXPECT_TRUE(view->GetTabCaption(tabs + 1).startsWith(QStringLiteral("Gauge ")));
    document.OnCommand(ID_DELETE_TAB);
    EXPECT_EQ(view->GetTabCount(), tabs + 1);

    document.SetPlayState(CPlaybackModel::Recording);
    under.prompts.messages.clear();
    for (int command : {ID_ADD_CHART_TAB, ID_ADD_GAUGE_TAB, ID_DELETE_TAB})
        document.OnCommand(command);
    EXPECT_EQ(view->GetTabCount(), tabs + 1);
    EXPECT_EQ(under.prompts.messages.size(), 3);
    EXPECT_EQ(under.prompts.messages.value(0), QStringLiteral("Can't change PID selection during real-time playback"));
    document.SetPlayState(CPlaybackModel::Stopped);
}

TEST_F(MainFrameTest, OpeningTheOpenLogAgainKeepsItAsItIs)
{
    const std::string path = SaveLog("drive.log");
    FrameUnderTest under(m_folder);
    under.document.GetOptions().showNotesOnOpen = false;
    ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(path)));
    under.document.SetLayoutModified(true, false);
    const int tabs = under.frame.GetParamsView()->GetTabCount();
    under.document.OnCommand(ID_ADD_CHART_TAB);

    EXPECT_TRUE(under.frame.OpenLog(QString::fromStdString(m_folder.Path() + "/./drive.log")));
    EXPECT_TRUE(under.document.IsModified()) << "not read again, so nothing was lost";
    EXPECT_EQ(under.frame.GetParamsView()->GetTabCount(), tabs + 1);
    EXPECT_TRUE(under.prompts.saveQuestions.isEmpty());
}

// Two copies of the program on one settings file: the recent files that the copy which opened a
// log wrote stay in the file when the other copy, started before, exits.
TEST_F(MainFrameTest, ACopyThatExitsKeepsTheRecentFilesAnotherCopyWrote)
{
    const std::string path = SaveLog("drive.log");
    const QString file = QString::fromStdString(m_folder.Path() + "/frame.conf");
    auto exiting = std::make_unique<FrameUnderTest>(m_folder);
    FrameUnderTest opening(m_folder);
    opening.document.GetOptions().showNotesOnOpen = false;
    ASSERT_TRUE(opening.frame.OpenLog(QString::fromStdString(path)));
    QCoreApplication::sendPostedEvents(&opening.settings, QEvent::UpdateRequest);

    exiting->frame.close();
    exiting.reset();
    const QSettings written(file, QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("Recent File List")).toStringList(),
              QStringList{QString::fromStdString(path)});
    EXPECT_FALSE(written.value(QStringLiteral("Window Placement/geometry")).toByteArray().isEmpty());
}

TEST_F(MainFrameTest, AFileThatFailedToOpenIsNotTakenForTheOpenLog)
{
    const std::string good = SaveLog("drive.log");
    const std::string broken = m_folder.Path() + "/broken.log";
    std::ofstream(broken) << "this is not a log";
    FrameUnderTest under(m_folder);
    CMainFrame& frame = under.frame;

    ASSERT_TRUE(frame.OpenLog(QString::fromStdString(good)));
    EXPECT_FALSE(frame.OpenLog(QString::fromStdString(broken)));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("broken.log - Velmora"));
    EXPECT_EQ(frame.GetRecentFiles().value(0), QString::fromStdString(broken)) << "to be tried again later";

    // The previous log is read again.
    ASSERT_TRUE(frame.OpenLog(QString::fromStdString(good)));
    EXPECT_TRUE(under.document.HasLogData());
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("drive.log - Velmora"));

    // The failed file, although it is the document's file, is tried again once it holds a log.
    EXPECT_FALSE(frame.OpenLog(QString::fromStdString(broken)));
    std::filesystem::copy_file(good, broken, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(frame.OpenLog(QString::fromStdString(broken)));
    EXPECT_TRUE(under.document.HasLogData());
}

TEST_F(MainFrameTest, AfterAnOpenTheKeysGoToTheChartAndCtrlTabSwitchesTabs)
{
    const std::string path = SaveLog("drive.log", 3);
    FrameUnderTest under(m_folder);
    CMainFrame& frame = under.frame;
    frame.show();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    ASSERT_TRUE(frame.OpenLog(QString::fromStdString(path)));
    CParamsView* view = frame.GetParamsView();
    ASSERT_EQ(view->GetTabCount(), 4) << "the Info tab and three charts";
    const int lastTab = view->GetTabStrip()->currentIndex();
    ASSERT_EQ(lastTab, 3);

    // Right steps the chart's data cursor to the next sample; the tab stays.
    CParamTabView* chart = view->GetActiveTabView();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), chart->GetParamView());
    const int cursor = under.document.GetChartCursorTime();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(under.document.GetChartCursorTime(), cursor + 100);
    EXPECT_EQ(view->GetTabStrip()->currentIndex(), lastTab);

    // The tab strip would switch tabs by itself; the keys must reach the frame's commands. A
    // keyboard may send Ctrl+Shift+Tab as Tab or, with Shift held, as Backtab.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int command;
        int expectedTab;
    } cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, ID_NEXT_TAB, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, ID_PREVIOUS_TAB, lastTab},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, ID_PREVIOUS_TAB, lastTab - 1},
    };
    for (const auto& c : cases) {
        QSignalSpy triggered(frame.FindCommand(c.command), &QAction::triggered);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
        EXPECT_EQ(triggered.size(), 1) << c.key << " " << c.modifiers;
        EXPECT_EQ(view->GetTabStrip()->currentIndex(), c.expectedTab) << c.key << " " << c.modifiers;
    }
}

// The chart tab's toolbar ticks the chart's cursor and value-axis modes however they change: by
// its own buttons, by the chart's context menu, and when a zoom drag ends in the data-cursor mode.
TEST_F(MainFrameTest, TheChartToolbarTicksTheModesAfterADragAndEveryContextMenuChoice)
{
    const std::string path = SaveLog("drive.log", 1);
    FrameUnderTest under(m_folder);
    CMainFrame& frame = under.frame;
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_TRUE(frame.OpenLog(QString::fromStdString(path)));
    CParamTabView* tab = frame.GetParamsView()->GetActiveTabView(&CParamChartView::staticMetaObject);
    ASSERT_NE(tab, nullptr);
    auto* chart = dynamic_cast<CParamChartView*>(tab->GetParamView());
    ASSERT_NE(chart, nullptr);
    CChartWnd* graph = chart->GetChartWnd();
    QWidget* canvas = graph->canvas();
    QToolBar* toolBar = tab->GetParamToolsView()->GetToolBar();

    auto ticked = [toolBar] {
        QStringList names;
        for (QAction* action : toolBar->actions()) {
            if (action->isChecked())
                names << action->text();
        }
        return names.join('|').toStdString();
    };
    auto button = [toolBar](const QString& text) -> QWidget* {
        for (QAction* action : toolBar->actions()) {
            if (action->text() == text)
                return toolBar->widgetForAction(action);
        }
        return nullptr;
    };
    // Right-clicks the plot and chooses the entry in the menu that comes up; the entries the
    // menu ticked, without their mnemonics.
    // (The menu's findings outlive the call should no menu come up before it returns.)
    auto chooseFromMenu = [canvas](const QString& entry) {
        struct Findings
        {
            QStringList ticks;
            bool chosen = false;
        };
        auto found = std::make_shared<Findings>();
        QTimer::singleShot(0, [entry, found] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* choice = nullptr;
            for (QAction* action : menu->actions()) {
                if (action->isChecked())
                    found->ticks << action->text().remove('&');
                if (action->text() == entry)
                    choice = action;
            }
            menu->close();
            if (choice) {
                choice->trigger();
                found->chosen = true;
            }
        });
        QTest::mouseClick(canvas, Qt::RightButton, {}, canvas->rect().center());
        EXPECT_TRUE(found->chosen) << entry.toStdString();
        return found->ticks.join('|').toStdString();
    };

    ASSERT_EQ(ticked(), "Data Cursor|Normalized Scale");
    ASSERT_NE(button(QStringLiteral("Track Zoom")), nullptr);
    QTest::mouseClick(button(QStringLiteral("Track Zoom")), Qt::LeftButton);
    ASSERT_EQ(graph->GetCursorMode(), CChartWnd::TrackZoomMode);
    EXPECT_EQ(ticked(), "Track Zoom|Normalized Scale");

    // A drag over the middle of the plot zooms the time axis to it and ends the track zoom.
    const double spanBefore = chart->GetTimeAxisMax() - chart->GetTimeAxisMin();
    const QPoint from(canvas->width() / 4, canvas->height() / 2);
    const QPoint to(canvas->width() / 2, canvas->height() / 2);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    EXPECT_LT(chart->GetTimeAxisMax() - chart->GetTimeAxisMin(), spanBefore / 2) << "the drag zoomed";
    EXPECT_EQ(graph->GetCursorMode(), CChartWnd::DataCursorMode);
    EXPECT_EQ(ticked(), "Data Cursor|Normalized Scale");

    // Each choice of the context menu, one after the other; the menu ticks what the toolbar does.
    const struct
    {
        const char* entry;
        int mode;
        const char* ticked;
    } choices[] = {
        {"&Track Zoom", CChartWnd::TrackZoomMode, "Track Zoom|Normalized Scale"},
        {"Zoom-&In", CChartWnd::TrackZoomMode, "Track Zoom|Normalized Scale"},
        {"Zoom-&Out", CChartWnd::TrackZoomMode, "Track Zoom|Normalized Scale"},
        {"&Restore Default Zoom", CChartWnd::DataCursorMode, "Data Cursor|Normalized Scale"},
        {"&Track Zoom", CChartWnd::TrackZoomMode, "Track Zoom|Normalized Scale"},
        {"Data &Cursor", CChartWnd::DataCursorMode, "Data Cursor|Normalized Scale"},
        {"&Logarithmic Scale", CChartWnd::DataCursorMode, "Data Cursor|Logarithmic Scale"},
        {"&Track Zoom", CChartWnd::TrackZoomMode, "Track Zoom|Logarithmic Scale"},
        {"&Normalized Scale", CChartWnd::TrackZoomMode, "Track Zoom|Normalized Scale"},
        {"Data &Cursor", CChartWnd::DataCursorMode, "Data Cursor|Normalized Scale"},
    };
    for (const auto& c : choices) {
        const std::string shownBefore = ticked();
        EXPECT_EQ(chooseFromMenu(QString::fromLatin1(c.entry)), shownBefore) << c.entry;
        EXPECT_EQ(graph->GetCursorMode(), c.mode) << c.entry;
        EXPECT_EQ(ticked(), c.ticked) << c.entry;
    }
}

TEST_F(MainFrameTest, TheNotesComeUpAfterTheLogIsOpen)
{
    const std::string path = SaveLog("drive.log");
    for (const bool showNotes : {true, false}) {
        FrameUnderTest under(m_folder);
        under.document.GetOptions().showNotesOnOpen = showNotes;
        ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(path)));
        EXPECT_EQ(under.prompts.notesAsked, 0) << "not while the log is being opened";
        QCoreApplication::processEvents();
        EXPECT_EQ(under.prompts.notesAsked, showNotes ? 1 : 0);
    }
}

namespace {

// Works every notes window that comes up as the user does: pastes the text at the end of its
// notes, then presses the button; where the window refuses the edit, the user reads why and
// cancels it. Records whether each window showed its notes whole, and the refusals.
class NotesWindowUser
{
public:
    explicit NotesWindowUser(QDialogButtonBox::StandardButton button, const QString& pasted = QString())
        : m_button(button)
        , m_pasted(pasted)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Act(); });
        m_timer.start(5);
    }

    QList<bool> shownWhole;
    QStringList refusals;

private:
    void Act()
    {
        QWidget* const modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box == m_refusal)
                return;
            m_refusal = box;
            refusals << box->text();
            QMetaObject::invokeMethod(box->button(QMessageBox::Ok), &QAbstractButton::click, Qt::QueuedConnection);
            return;
        }
        auto* notes = qobject_cast<CLogNotesDialog*>(modal);
        if (!notes || (notes == m_answered && refusals.size() == m_cancelled))
            return;
        // Refused: the user gives the edit up.
        QDialogButtonBox::StandardButton button = QDialogButtonBox::Cancel;
        if (notes == m_answered) {
            ++m_cancelled;
        } else {
            m_answered = notes;
            shownWhole << notes->CanEdit();
            notes->GetEdit()->insertPlainText(m_pasted);
            button = m_button;
        }
        QMetaObject::invokeMethod(notes->findChild<QDialogButtonBox*>()->button(button), &QAbstractButton::click,
                                  Qt::QueuedConnection);
    }

    QDialogButtonBox::StandardButton m_button;
    QString m_pasted;
    QPointer<CLogNotesDialog> m_answered;
    QPointer<QMessageBox> m_refusal;
    int m_cancelled = 0;
    QTimer m_timer;
};

// The notes of the log a file holds, as the program opens it; none when it does not open.
std::optional<std::string> NotesOfSavedLog(const std::string& path, const std::string& folder)
{
    CSettingsStore settings(QString::fromStdString(folder + "/reader.conf"));
    FakeDocumentPrompts prompts;
    CParamsView view;
    CVelmoraDoc document(settings, prompts);
    document.SetParamsView(&view);
    document.GetOptions().showNotesOnOpen = false;
    const bool opened = document.OpenDocumentFile(QString::fromStdString(path));
    document.SetParamsView(nullptr);
    return opened ? std::optional<std::string>(document.GetLogData().GetNotes()) : std::nullopt;
}

} // namespace

// Every save of a changed log shows its notes first ("Show Log Notes On Close"). Notes too long
// to edit are shown in part: OK there goes on with the save, which writes them as they are,
// and Cancel stops it, whichever way the save came: Save As, Save (Ctrl+S), File, Exit and
// opening another log after "Save changes?" Yes; an exit or an open that a save stopped does
// not go on either.
TEST_F(MainFrameTest, ASaveGoesOnPastNotesShownInPartUntilTheirWindowIsCancelled)
{
    const std::string notes = "Run 3\r\n" + std::string(CLogNotesText::kMaxShownBytes, '\xe9');
    const std::string log = SaveLog("long-notes.log", 0, notes);
    const std::string other = SaveLog("other.log");
    const std::string copy = m_folder.Path() + "/copy.log";
    const std::string kept = "the file as it was";
    enum Command { SaveAs, Save, Exit, OpenAnother };
    const struct
    {
        const char* what;
        Command command;
    } commands[] = {
        {"Save As", SaveAs}, {"Save (Ctrl+S)", Save}, {"File, Exit", Exit}, {"opening another log", OpenAnother}};
    for (const auto& c : commands) {
        for (const auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
            const bool ok = button == QDialogButtonBox::Ok;
            const std::string what = std::string(c.what) + (ok ? ", OK" : ", Cancel");
            FrameUnderTest under(m_folder);
            CMainFramePrompts dialogs;
            under.prompts.notesDialog = &dialogs;
            under.prompts.saveAnswer = IDocumentPrompts::Yes;
            under.document.GetOptions().showNotesOnOpen = false;
            under.document.GetOptions().showNotesOnClose = true;
            ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(log))) << what;
            under.document.SetLayoutModified(true, false);
            // The file a save writes; the open log's file holds other bytes meanwhile, so that a
            // save is seen.
            const std::string target = c.command == SaveAs ? copy : log;
            std::filesystem::remove(copy);
            const std::string before = ReadFileBytes(log);
            std::ofstream(log, std::ios::binary) << kept;
            under.prompts.fileAnswer = QString::fromStdString(copy);

            NotesWindowUser user(button);
            bool went = false;
            switch (c.command) {
            case SaveAs: went = under.document.OnFileSaveAs(); break;
            case Save:
                under.frame.FindCommand(ID_FILE_SAVE)->trigger();
                went = !under.document.IsModified();
                break;
            case Exit: went = under.frame.close(); break;
            case OpenAnother: went = under.frame.OpenLog(QString::fromStdString(other)); break;
            }
            EXPECT_EQ(user.shownWhole, QList<bool>{false}) << what;
            EXPECT_EQ(went, ok) << what;
            EXPECT_EQ(under.document.GetPathName().toStdString(),
                      !ok ? log : (c.command == SaveAs ? copy : (c.command == OpenAnother ? other : log)))
                << what;
            if (ok) {
                const std::optional<std::string> saved = NotesOfSavedLog(target, m_folder.Path());
                EXPECT_TRUE(saved && *saved == notes) << what << ": the notes saved as they were";
            } else {
                EXPECT_TRUE(under.document.IsModified()) << what;
                EXPECT_EQ(ReadFileBytes(log), kept) << what;
                EXPECT_FALSE(std::filesystem::exists(copy)) << what;
            }
            std::ofstream(log, std::ios::binary) << before;
        }
    }
}

// What the notes window (Show Log Notes) takes as an edit, a save writes after OK in its own
// notes window, which shows them whole again: notes an edit makes exactly as long as the window
// edits are taken and saved; an edit that makes them longer than it edits is refused, so the
// save writes the notes as they were.
TEST_F(MainFrameTest, WhatTheNotesWindowTakesAsAnEditASaveWrites)
{
    const std::string line = "Run 3: tyres 2.1 bar, plugs new\n";
    const size_t lines = CLogNotesText::kMaxShownBytes / line.size();
    const struct
    {
        const char* what;
        std::string notes;
        QString pasted;
        bool taken;
    } cases[] = {
        {"lines one byte short of the bound, and one more", Repeated(line, lines - 1) + line.substr(0, line.size() - 1),
         QStringLiteral("!"), true},
        {"a line longer than the window edits", "Run 3\n",
         QString(int(CLogNotesText::kMaxParagraphBytes) + 1, QLatin1Char('x')), false},
    };
    for (const auto& c : cases) {
        const std::string log = SaveLog("drive.log", 0, c.notes);
        const std::string saved = m_folder.Path() + "/saved.log";
        {
            FrameUnderTest under(m_folder);
            CMainFramePrompts dialogs;
            under.prompts.notesDialog = &dialogs;
            under.document.GetOptions().showNotesOnOpen = false;
            under.document.GetOptions().showNotesOnClose = true;
            ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(log))) << c.what;
            {
                NotesWindowUser user(QDialogButtonBox::Ok, c.pasted);
                under.frame.UpdateCommands();
                under.frame.FindCommand(ID_SHOW_LOG_NOTES)->trigger();
                EXPECT_EQ(user.shownWhole, QList<bool>{true}) << c.what;
                EXPECT_EQ(user.refusals.size(), c.taken ? 0 : 1) << c.what;
            }
            const std::string edited = under.document.GetLogData().GetNotes();
            EXPECT_TRUE(edited == (c.taken ? c.notes + c.pasted.toStdString() : c.notes)) << c.what;
            EXPECT_EQ(under.document.IsModified(), c.taken) << c.what;

            under.document.SetLayoutModified(true, false);
            NotesWindowUser user(QDialogButtonBox::Ok);
            under.prompts.fileAnswer = QString::fromStdString(saved);
            EXPECT_TRUE(under.document.OnFileSaveAs()) << c.what;
            EXPECT_EQ(user.shownWhole, QList<bool>{true}) << c.what << ": the save's window edits them again";
            EXPECT_TRUE(NotesOfSavedLog(saved, m_folder.Path()) == edited) << c.what;
        }
        std::filesystem::remove(saved);
    }
}

TEST_F(MainFrameTest, CtrlNStartsANewDocumentAndHelpTopicsIsInTheHelpMenu)
{
    const std::string path = SaveLog("drive.log");
    FrameUnderTest under(m_folder);
    QAction* newDocument = under.frame.FindCommand(ID_FILE_NEW);
    ASSERT_NE(newDocument, nullptr);
    EXPECT_EQ(newDocument->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    under.document.GetOptions().showNotesOnOpen = false;
    ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(path)));
    under.document.SetLayoutModified(true, false);
    under.prompts.saveAnswer = IDocumentPrompts::Cancel;
    newDocument->trigger();
    EXPECT_EQ(under.prompts.saveQuestions.size(), 1) << "the changed log is not dropped without asking";
    EXPECT_TRUE(under.document.HasLogData());
    under.prompts.saveAnswer = IDocumentPrompts::No;
    newDocument->trigger();
    EXPECT_FALSE(under.document.HasLogData());
    EXPECT_EQ(under.frame.windowTitle(), QStringLiteral("Untitled - Velmora"));
    QAction* help = under.frame.FindCommand(ID_HELP);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("&Help Topics"));
    EXPECT_TRUE(help->isEnabled());
}

// A dashboard that does not open is not the shown dashboard: the user is told why, runtime.txt
// has the same reason, the box shows "<new dashboard>", and Save then asks for a name instead
// of writing over the file.
TEST_F(MainFrameTest, ADashboardThatDoesNotOpenIsToldWhyAndNeverWrittenOver)
{
    const std::string log = SaveLog("drive.log", 1);
    ScopedTempDir documents;
    const ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", documents.Path());
    FrameUnderTest under(m_folder);
    under.document.GetOptions().showNotesOnOpen = false;
    ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(log)));
    CLayoutComboBox* box = under.frame.GetLayoutComboBoxCtrl();
    // The event log's file, as the program keeps it.
    struct RuntimeLog
    {
        RuntimeLog() { g_EventLog.SetTarget(&file); }
        ~RuntimeLog() { g_EventLog.SetTarget(nullptr); }
        CFileEventTarget file{"runtime.txt"};
    } runtimeLog;
    CFileEventTarget& runtime = runtimeLog.file;
    ASSERT_TRUE(runtime.IsOpen());

    // A dashboard the program saved, to cut short.
    const std::string folder = CDashboardFolder::Prepare();
    under.prompts.fileAnswer = QString::fromStdString(folder + "Saved.dsh");
    under.document.OnCommand(ID_DASHBOARD_SAVE);
    const std::string saved = ReadFileBytes(folder + "Saved.dsh");
    ASSERT_NE(saved.find("CParamChartView"), std::string::npos) << saved;

    struct Case
    {
        const char* name;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"Root", "<param_view bg_color=\"0\"/>",
         ": not a dashboard: its root element is \"param_view\", not \"log_layout\"."},
        {"Version",
         "<log_layout version=\"2.0\"><tab_view caption=\"New\" param_view_class=\"CParamChartView\"/></log_layout>",
         ": not a dashboard: its layout is of version \"2.0\", not \"1.0\"."},
        {"Truncated", saved.substr(0, saved.size() / 2), ": not a dashboard: no readable XML ("},
        {"Empty", "", ": not a dashboard: no readable XML (Error document empty)."},
        {"Text", "Boost, Rpm, Coolant", ": not a dashboard: no readable XML ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + c.name + ".dsh";
        std::ofstream(path, std::ios::binary) << c.text;
        box->FillList();
        under.prompts.messages.clear();
        const int index = box->findText(QString::fromLatin1(c.name));
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        emit box->activated(index);

        ASSERT_EQ(under.prompts.messages.size(), 1) << "the user is told";
        const QString told = under.prompts.messages[0];
        EXPECT_TRUE(told.startsWith(QStringLiteral("The dashboard could not be opened.\n") +
                                    QString::fromStdString(path + c.reason)))
            << told.toStdString();
        runtime.Flush();
        const std::string reason = told.section(QLatin1Char('\n'), 1).toStdString();
        EXPECT_NE(ReadFileBytes(runtime.GetPath()).find("CVelmoraDoc::OpenLayoutFile, " + reason + "\r\n"),
                  std::string::npos)
            << ReadFileBytes(runtime.GetPath());
        EXPECT_TRUE(box->IsNewDashboard());
        EXPECT_EQ(under.frame.GetParamsView()->GetTabCount(), 1) << "only the Info tab";

        // Save asks for a name; cancelled, nothing is written.
        const int asked = under.prompts.fileTitles.size();
        under.prompts.fileAnswer.clear();
        under.document.OnCommand(ID_DASHBOARD_SAVE);
        EXPECT_EQ(under.prompts.fileTitles.size(), asked + 1);
        EXPECT_EQ(ReadFileBytes(path), c.text) << "the file keeps its bytes";
    }
}

// A log whose dashboard the program does not read (beyond the bounds of a dashboard) is a whole
// log all the same: it opens and plays, and the playback page says the dashboard could not be
// restored, with the reason in the event log.
TEST_F(MainFrameTest, ALogWhoseDashboardIsNotReadOpensAndPlaysWithoutIt)
{
    CSecureFile saved;
    ASSERT_TRUE(saved.LoadData(SaveLog("drive.log", 1)));
    const std::string text(saved.GetData(), static_cast<size_t>(saved.GetSize()));
    const std::string layoutStart = "<log_layout version=\"1.0\"";
    const size_t start = text.find(layoutStart);
    const size_t end = text.find("</log_layout>");
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string attributes;
    for (int index = 1; index <= kMaxLayoutAttributes; ++index)
        attributes += " a" + std::to_string(index) + "=\"\"";

    struct Case
    {
        const char* name;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"crowded-layout.xml",
         text.substr(0, start + layoutStart.size()) + attributes + text.substr(start + layoutStart.size()),
         "XML element with more than 64 attributes"},
        {"crowded-tab.xml", text.substr(0, end) + "<tab_view" + attributes + " caption=\"x\"/>" + text.substr(end),
         "XML element with more than 64 attributes"},
        {"many-elements.xml", text.substr(0, end) + Repeated("<x/>", kMaxLayoutNodes) + text.substr(end),
         "XML text of more than 131072 elements, attributes, texts and other nodes"},
    };
    FrameUnderTest under(m_folder);
    under.document.GetOptions().showNotesOnOpen = false;
    under.prompts.saveAnswer = IDocumentPrompts::No;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.Path() + "/" + c.name;
        std::ofstream(path, std::ios::binary) << c.text;
        under.prompts.messages.clear();
        CapturedLog events;
        ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(path)));
        QCoreApplication::processEvents();
        // The save would write the tabs on screen in its place.
        ASSERT_EQ(under.prompts.messages.size(), 1);
        EXPECT_TRUE(under.prompts.messages[0].contains(QString::fromStdString("\nthe dashboard: " + c.reason + ".\n")))
            << under.prompts.messages[0].toStdString();
        EXPECT_EQ(events.CountContaining("The log's dashboard is left out: " + c.reason + "."), 1u);
        EXPECT_EQ(events.CountContaining("Log file was an invalid format."), 0u);
        EXPECT_EQ(GetInfoPageState().GetCurrentPage(), "PLAY_BACK.HTM");
        EXPECT_EQ(GetInfoPageState().GetFields()["ERROR"], "Could not restore dashboard.");
        EXPECT_EQ(under.frame.windowTitle(), QString::fromLatin1(c.name) + QStringLiteral(" - Velmora"));
        EXPECT_TRUE(under.document.IsOpenLog(QString::fromStdString(path)));
        EXPECT_EQ(under.frame.GetParamsView()->GetTabCount(), 1) << "only the Info tab";
        under.document.OnCommand(ID_ADD_CHART_TAB);
        CParamTabView* tab = under.frame.GetParamsView()->GetActiveTabView();
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->AddGauge(under.document.GetLogData().GetChannel(0)->GetAddress()));
        under.document.UpdatePlaybackRange();
        under.document.OnPlay();
        EXPECT_TRUE(under.document.IsPlaying());
        under.document.OnStop();
    }
    GetInfoPageState().Reset();
}

// A log that opens without parts beyond their bounds says so in the window, naming each part
// (a channel's by its channel) and that a save will not keep them; the log still plays.
TEST_F(MainFrameTest, ALogOpenedWithoutSomeOfItsPartsSaysSo)
{
    CSecureFile saved;
    ASSERT_TRUE(saved.LoadData(SaveLog("drive.log", 1)));
    std::string text(saved.GetData(), static_cast<size_t>(saved.GetSize()));
    const size_t notes = text.find("<notes>");
    const size_t threshold = text.find("<threshold>");
    ASSERT_NE(notes, std::string::npos);
    ASSERT_NE(threshold, std::string::npos);
    text.insert(threshold + 11, Repeated("<i/>", CLogPartBounds::kMaxChannelPartNodes));
    text.insert(notes + 7, "KEEPME" + Repeated("<a/>", CLogPartBounds::kMaxLogPartNodes));
    const std::string path = m_folder.Path() + "/crowded.xml";
    std::ofstream(path, std::ios::binary) << text;

    FrameUnderTest under(m_folder);
    under.document.GetOptions().showNotesOnOpen = true;
    under.prompts.notesAccepted = false;
    ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(path)));
    EXPECT_TRUE(under.prompts.messages.isEmpty()) << "told once the window shows the log";
    QCoreApplication::processEvents();
    ASSERT_EQ(under.prompts.messages.size(), 1);
    EXPECT_EQ(under.prompts.notesAsked, 1);
    EXPECT_EQ(under.prompts.messagesBeforeNotes, 1) << "the notes come after the message";
    const QString message = under.prompts.messages[0];
    const std::string name = under.document.GetLogData().GetChannel(0)->GetName(false);
    for (const std::string& expected : {std::string("the \"notes\" at line 1: XML text of more than 131072"),
                                        "the \"threshold\" of the channel \"" + name +
                                            "\" (pid_address=\"12\") at line 1: XML text of more than 1024",
                                        std::string("Saving the log will not keep them")}) {
        EXPECT_TRUE(message.contains(QString::fromStdString(expected))) << message.toStdString();
    }
    EXPECT_FALSE(under.document.IsModified());
    under.document.OnPlay();
    EXPECT_TRUE(under.document.IsPlaying());
    under.document.OnStop();
    GetInfoPageState().Reset();
}

// A legacy log whose file is damaged after some records opens with the records before the damage:
// the window says that the file is damaged and how much of it was read, and Ctrl+S asks for a
// name, so that the rest of the file is never written over without the user choosing its name;
// saved under another, the log opens from there. A legacy log of more addresses than a log holds
// opens with the most, says how many were left out, and is saved in place as a log document
// without some of its parts is.
TEST_F(MainFrameTest, ALegacyLogReadOnlyInPartSaysSoAndCtrlSAsksForAName)
{
    const uint32_t most = static_cast<uint32_t>(CLogPartBounds::kMaxChannels);
    LegacyLogBytes damaged = LegacyHeader("SIMPLEPACBEGI2");
    for (uint32_t i = 0; i < 10; ++i)
        AddPidRecord(damaged, i * 100, 12, i == 5 ? 255 : 2, uint64_t(0x1000 + i) << 24);
    LegacyLogBytes crowded = LegacyHeader("SIMPLEPACBEGI3");
    for (uint32_t address = 0; address < most + 100; ++address)
        AddMemoryRecord(crowded, address, address, address);
    LegacyLogBytes both = LegacyHeader("SIMPLEPACBEGI2");
    for (uint32_t pid = 0; pid <= most; ++pid)
        AddPidRecord(both, pid, static_cast<uint16_t>(pid), 1, 0);
    AddPidRecord(both, 0, 12, 6, 0);
    const std::string readInPart = "\n\nSaving the log asks for a name: save it under another name to keep this "
                                   "file as it is.";
    struct Case
    {
        const char* name;
        const LegacyLogBytes& bytes;
        int32_t channels;
        std::string told;
        bool inPart;
        // The parameter database knows every channel, and a log document keeps them all.
        bool savedWhole;
    };
    const Case cases[] = {
        {"damaged.log", damaged, 1,
         "The file is damaged: its record 6, at byte 92, claims 255 data bytes, where a record holds at most 5. Only "
         "the 5 records before it are read, 92 of the file's 152 bytes." +
             readInPart,
         true, true},
        {"crowded.log", crowded, int32_t(most),
         "Some parts of this log could not be read and are left out:\nthe channels from record 8193 on (100 beyond "
         "the 8192 a log may hold).\n\nSaving the log will not keep them: save it under another name to keep this "
         "file as it is.",
         false, false},
        // A log of PIDs keeps every PID, past the bound of a log of memory addresses too.
        {"many-pids.log", both, int32_t(most + 1),
         "The file is damaged: its record 8194, at byte 98348, claims 6 data bytes, where a record holds at most 5. "
         "Only the 8193 records before it are read, 98348 of the file's 98360 bytes." +
             readInPart,
         true, false},
    };
    FrameUnderTest under(m_folder);
    under.document.GetOptions().showNotesOnOpen = false;
    under.document.GetOptions().showNotesOnClose = false;
    QAction* save = under.frame.FindCommand(ID_FILE_SAVE);
    ASSERT_EQ(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.Path() + "/" + c.name;
        const std::string bytes(c.bytes.begin(), c.bytes.end());
        std::ofstream(path, std::ios::binary) << bytes;
        under.prompts.messages.clear();
        CapturedLog events;
        ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(path)));
        QCoreApplication::processEvents();
        ASSERT_EQ(under.prompts.messages.size(), 1);
        EXPECT_EQ(under.prompts.messages[0].toStdString(), c.told);
        EXPECT_EQ(events.CountContaining("CVelmoraDoc::OnOpenDocument, Legacy log file read and parse\nThe file is "
                                         "damaged"),
                  c.inPart ? 1u : 0u);
        EXPECT_EQ(under.document.GetLogData().GetChannelCount(), c.channels);
        EXPECT_EQ(under.document.IsOpenLog(QString::fromStdString(path)), !c.inPart);

        // A note typed, then Ctrl+S.
        under.prompts.notesAnswer = "Typed note";
        under.document.OnCommand(ID_SHOW_LOG_NOTES);
        under.frame.UpdateCommands();
        ASSERT_TRUE(save->isEnabled());
        under.prompts.fileTitles.clear();
        under.prompts.suggestions.clear();
        under.prompts.fileAnswer.clear();
        save->trigger();
        if (!c.inPart) {
            EXPECT_TRUE(under.prompts.fileTitles.isEmpty()) << "the file's own log is saved in place";
            EXPECT_NE(ReadFileBytes(path), bytes);
            continue;
        }
        EXPECT_EQ(under.prompts.fileTitles, QStringList{QStringLiteral("Save As")});
        EXPECT_EQ(under.prompts.suggestions, QStringList{QString::fromStdString(path)});
        EXPECT_EQ(ReadFileBytes(path), bytes) << "cancelled, nothing is written";
        EXPECT_TRUE(under.document.IsModified());

        const std::string copy = m_folder.Path() + "/copy-" + c.name;
        under.prompts.fileAnswer = QString::fromStdString(copy);
        save->trigger();
        EXPECT_EQ(ReadFileBytes(path), bytes);
        EXPECT_TRUE(under.document.IsOpenLog(QString::fromStdString(copy)));
        if (!c.savedWhole)
            continue;
        const std::string shown = DescribeLog(under.document.GetLogData());
        under.prompts.messages.clear();
        ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(path)));
        ASSERT_TRUE(under.frame.OpenLog(QString::fromStdString(copy)));
        QCoreApplication::processEvents();
        EXPECT_EQ(DescribeLog(under.document.GetLogData()), shown);
        EXPECT_EQ(under.document.GetLogData().GetNotes(), "Typed note");
    }
    GetInfoPageState().Reset();
}

namespace {

// A main window over a documents folder of its own whose dashboards folder holds the given
// files (made before the window, so that no shipped dashboard joins them), with a log open so
// that the Dashboard commands are enabled.
class FrameDashboardsTest : public MainFrameTest
{
protected:
    void Open(const std::vector<std::pair<std::string, std::string>>& files)
    {
        const std::string log = SaveLog("drive.log", 1);
        m_dashboards = g_AppFolders.GetDataPath("", "dashboards");
        std::filesystem::create_directories(m_dashboards);
        for (const auto& [name, text] : files)
            std::ofstream(m_dashboards + name, std::ios::binary) << text;
        m_under = std::make_unique<FrameUnderTest>(m_folder);
        m_under->document.GetOptions().showNotesOnOpen = false;
        ASSERT_TRUE(m_under->frame.OpenLog(QString::fromStdString(log)));
    }

    CLayoutComboBox& Box() const { return *m_under->frame.GetLayoutComboBoxCtrl(); }
    CParamsView& View() const { return *m_under->frame.GetParamsView(); }

    QStringList Listed() const
    {
        QStringList entries;
        for (int index = 0; index < Box().count(); ++index)
            entries << Box().itemText(index);
        return entries;
    }

    // The user picks the entry in the box.
    void Choose(const QString& shown)
    {
        const int index = Box().findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(index, 0) << shown.toStdString();
        Box().setCurrentIndex(index);
        emit Box().activated(index);
    }

    // The toolbar's command, as the user clicks it.
    void Click(int command)
    {
        m_under->frame.UpdateCommands();
        QAction* action = m_under->frame.FindCommand(command);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    // The dashboard tabs' texts as the tab strip shows them.
    QStringList Tabs() const
    {
        QStringList texts;
        for (int index = 0; index < View().GetTabCount(); ++index) {
            if (View().GetTabItemTabView(index))
                texts << View().GetTabStrip()->tabText(index);
        }
        return texts;
    }

    static std::string Layout(const std::vector<std::string>& captions)
    {
        std::string layout = "<log_layout version=\"1.0\">";
        for (const std::string& caption : captions)
            layout += "<tab_view caption=\"" + caption + "\" param_view_class=\"CParamChartView\" />";
        return layout + "</log_layout>";
    }

    // The caption attributes of a file, as its bytes hold them.
    // The tabs' captions as the program reads them from the file, as their bytes.
    static std::vector<std::string> StoredCaptions(const std::string& path)
    {
        CXmlDom dom;
        std::string error;
        EXPECT_TRUE(CDashboardFile::Load(path, dom, error)) << error;
        std::vector<std::string> captions;
        for (const TiXmlElement* tab = dom.RootElement() ? dom.RootElement()->FirstChildElement("tab_view") : nullptr;
             tab; tab = tab->NextSiblingElement("tab_view"))
            captions.push_back(tab->Attribute("caption") ? tab->Attribute("caption") : "");
        return captions;
    }

    ScopedTempDir m_documents;
    ScopedEnv m_documentsEnv{"XDG_DOCUMENTS_DIR", m_documents.Path()};
    std::string m_dashboards;
    std::unique_ptr<FrameUnderTest> m_under;
};

} // namespace

// A caption's trailing digits are the tab's number, given again as the tabs open; any other
// text of a caption, a "%d" the user wrote too, is shown and saved as it was.
TEST_F(FrameDashboardsTest, OnlyACaptionsTrailingNumberChangesWhenItsDashboardOpensAndIsSaved)
{
    struct Case
    {
        std::string stored;
        QString shown; // the tab is the case's position in the table, counted from 1
        std::string saved;
    };
    const Case cases[] = {
        {"Boost %d psi", QStringLiteral("Boost %d psi"), "Boost %d psi"},
        {"100%d 5", QStringLiteral("100%d 2"), "100%d 2"},
        {"Chart 12", QStringLiteral("Chart 3"), "Chart 3"},
        {"Boost", QStringLiteral("Boost"), "Boost"},
        {"%d", QStringLiteral("%d"), "%d"},
        {"50%", QStringLiteral("50%"), "50%"},
        {"Duty %d%", QStringLiteral("Duty %d%"), "Duty %d%"},
        {"%d%d", QStringLiteral("%d%d"), "%d%d"},
        {"12", QStringLiteral("9"), "9"},
        {"Caf\xe9 %d", QStringLiteral(u"Café %d"), "Caf\xe9 %d"},
        {"Caf\xe9 7", QStringLiteral(u"Café 11"), "Caf\xe9 11"},
        {"Temp\xc3\xa9rature %d", QStringLiteral(u"Température %d"), "Temp\xc3\xa9rature %d"},
        {"Temp\xc3\xa9rature 40", QStringLiteral(u"Température 13"), "Temp\xc3\xa9rature 13"},
    };
    std::vector<std::string> stored;
    QStringList shown;
    std::vector<std::string> saved;
    for (const Case& c : cases) {
        stored.push_back(c.stored);
        shown << c.shown;
        saved.push_back(c.saved);
    }
    Open({{"Captions.dsh", Layout(stored)}});

    Choose(QStringLiteral("Captions"));
    ASSERT_TRUE(m_under->prompts.messages.isEmpty()) << m_under->prompts.messages.join("\n").toStdString();
    EXPECT_EQ(Tabs(), shown);
    for (int tab = 0; tab < shown.size(); ++tab)
        EXPECT_EQ(View().GetTabCaption(tab + 1), shown[tab]) << "behind the Info tab";

    Click(ID_DASHBOARD_SAVE);
    EXPECT_EQ(StoredCaptions(m_dashboards + "Captions.dsh"), saved);
    EXPECT_EQ(FileNamesIn(m_dashboards), std::vector<std::string>{"Captions.dsh"});

    // Opened again, every caption stays: the numbers are the tabs' own again.
    Choose(QStringLiteral("Captions"));
    EXPECT_EQ(Tabs(), shown);
    Click(ID_DASHBOARD_SAVE);
    EXPECT_EQ(StoredCaptions(m_dashboards + "Captions.dsh"), saved);

    // The program's own captions are numbered on, a caption renamed to hold "%d" keeps it.
    Click(ID_ADD_GAUGE_TAB);
    ASSERT_TRUE(View().SetTabCaption(View().GetTabCount() - 1, QStringLiteral(u"Café %d°")));
    Click(ID_DASHBOARD_SAVE);
    std::vector<std::string> renamed = saved;
    renamed.push_back("Caf\xc3\xa9 %d\xc2\xb0");
    EXPECT_EQ(StoredCaptions(m_dashboards + "Captions.dsh"), renamed);
    Click(ID_ADD_CHART_TAB);
    EXPECT_EQ(Tabs().mid(shown.size()),
              (QStringList{QStringLiteral(u"Café %d°"), QStringLiteral("Chart %1").arg(shown.size() + 2)}));
}

// The box lists a dashboard whatever the capitals of its ".dsh", and opens, saves and deletes
// exactly the file it lists; a new name that ends in ".dsh" in any capitals gets no other.
TEST_F(FrameDashboardsTest, ADashboardListedWithItsSuffixInCapitalsOpensAndIsSavedUnderItsOwnName)
{
    Open({{"A.DSH", Layout({"From A"})}, {"c.Dsh", Layout({"From c"})}, {"b.dsh", Layout({"From b"})}});
    EXPECT_EQ(Listed(), (QStringList{"<new dashboard>", "A", "b", "c"}));

    const std::pair<QString, std::string> listed[] = {{"A", "A.DSH"}, {"b", "b.dsh"}, {"c", "c.Dsh"}};
    for (const auto& [shown, file] : listed) {
        SCOPED_TRACE(file);
        Choose(shown);
        EXPECT_TRUE(m_under->prompts.messages.isEmpty()) << m_under->prompts.messages.join("\n").toStdString();
        EXPECT_EQ(Tabs(), QStringList{QStringLiteral("From ") + shown});
        EXPECT_EQ(Box().currentText(), shown);

        View().AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Saved in %d"));
        const int asked = m_under->prompts.fileTitles.size();
        Click(ID_DASHBOARD_SAVE);
        EXPECT_EQ(m_under->prompts.fileTitles.size(), asked) << "the shown dashboard is saved without a question";
        EXPECT_EQ(StoredCaptions(m_dashboards + file),
                  (std::vector<std::string>{"From " + shown.toStdString(), "Saved in 2"}));
        EXPECT_EQ(FileNamesIn(m_dashboards), (std::vector<std::string>{"A.DSH", "b.dsh", "c.Dsh"}));
    }

    // A new dashboard named with the suffix in capitals is saved under that name, shown, and
    // saved there again.
    Box().SelectNewDashboard();
    m_under->prompts.fileAnswer = QString::fromStdString(m_dashboards + "X.DSH");
    Click(ID_DASHBOARD_SAVE);
    EXPECT_TRUE(m_under->prompts.questions.isEmpty()) << "the file dialog asks before it replaces a file";
    EXPECT_EQ(FileNamesIn(m_dashboards), (std::vector<std::string>{"A.DSH", "X.DSH", "b.dsh", "c.Dsh"}));
    EXPECT_EQ(Box().currentText(), QStringLiteral("X"));
    EXPECT_EQ(Box().GetSaveFileName(), QStringLiteral("X.DSH"));
    View().AddViewTab(&CParamChartView::staticMetaObject, QStringLiteral("Later"));
    const int asked = m_under->prompts.fileTitles.size();
    Click(ID_DASHBOARD_SAVE);
    EXPECT_EQ(m_under->prompts.fileTitles.size(), asked);
    EXPECT_EQ(StoredCaptions(m_dashboards + "X.DSH").back(), "Later");
    EXPECT_EQ(FileNamesIn(m_dashboards), (std::vector<std::string>{"A.DSH", "X.DSH", "b.dsh", "c.Dsh"}));

    // Delete removes the listed file.
    Choose(QStringLiteral("c"));
    Click(ID_DASHBOARD_DELETE);
    EXPECT_EQ(FileNamesIn(m_dashboards), (std::vector<std::string>{"A.DSH", "X.DSH", "b.dsh"}));
    EXPECT_EQ(Listed(), (QStringList{"<new dashboard>", "A", "b", "X"}));
    EXPECT_TRUE(Box().IsNewDashboard());
}
