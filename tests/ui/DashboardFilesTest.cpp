// Dashboard files as the user works them through the Dashboard toolbar: saved as a new or as
// the shown dashboard, chosen in the box, deleted; opened through real widgets with their
// gauges and chart tabs; and bad files and folders that must leave the program standing.
#include "ViewTestSupport.h"
#include "app/DashboardFile.h"
#include "app/DashboardFolder.h"
#include "app/FrameCommands.h"
#include "frame/LayoutComboBox.h"
#include "views/chart/EmbeddedChartView.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/KnobView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/gauges/ThermometerView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tree/ParamTreeView.h"

#include <QCoreApplication>
#include <QTabWidget>

#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class DashboardFilesTest : public ViewTest
{
protected:
    DashboardFilesTest()
    {
        AddEngineLog();
        m_tree.SetParamsView(&m_view);
        m_document.SetParamTreeView(&m_tree);
        m_tree.UpdateParamsFromLogData();
        m_document.SetDataSource(CVelmoraDoc::SourceLogFile);
        m_document.SetDashboardList(&m_box);
        m_document.ShowInfoTab();
        m_folder = CDashboardFolder::Prepare();
        m_box.FillList();
    }
    ~DashboardFilesTest() override
    {
        m_document.SetDashboardList(nullptr);
        m_document.SetParamTreeView(nullptr);
    }

    // A chart tab of the engine speed, and a gauge tab of a knob, a thermometer and an
    // embedded chart.
    void BuildDashboard()
    {
        CParamTabView* chart = m_view.AddViewTab(&CParamChartView::staticMetaObject, QStringLiteral("Chart"));
        ASSERT_TRUE(chart->AddGauge(Address(kRpm).get()));
        CParamTabView* gauges = m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Gauge %d"));
        ASSERT_TRUE(gauges->AddGauge(Address(kRpm).get(), &CKnobView::staticMetaObject));
        ASSERT_TRUE(gauges->AddGauge(Address(kCoolant).get(), &CThermometerView::staticMetaObject));
        ASSERT_TRUE(gauges->AddGauge(Address(kCoolant).get(), &CEmbeddedChartView::staticMetaObject));
    }

    // The dashboard tabs' captions, in order.
    QStringList Tabs() const
    {
        QStringList captions;
        for (int index = 0; index < m_view.GetTabCount(); ++index) {
            if (m_view.GetTabItemTabView(index))
                captions << m_view.GetTabStrip()->tabText(index);
        }
        return captions;
    }

    std::string Layout()
    {
        const std::unique_ptr<TiXmlElement> layout(m_view.WriteAsXml());
        return NodeToString(layout.get());
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(m_folder + name) << text; }

    void Choose(const QString& name)
    {
        const int index = m_box.findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        m_box.setCurrentIndex(index);
        emit m_box.activated(index);
    }

    ScopedTempDir m_documents;
    ScopedEnv m_documentsEnv{"XDG_DOCUMENTS_DIR", m_documents.Path()};
    CParamTreeView m_tree;
    CLayoutComboBox m_box;
    std::string m_folder;
};

} // namespace

TEST_F(DashboardFilesTest, SaveDeleteAndTheBoxWorkOnTheShownDashboardByItsExactName)
{
    BuildDashboard();
    EXPECT_TRUE(m_document.QueryCommand(ID_DASHBOARD_SAVE).enabled);
    EXPECT_FALSE(m_document.QueryCommand(ID_DASHBOARD_DELETE).enabled) << "nothing to delete for a new one";

    // A new dashboard is named by the user, in the dashboards folder; the box then shows it.
    Write("Boost Old.dsh", "the user's older dashboard");
    m_box.FillList();
    m_prompts.fileAnswer = QString::fromStdString(m_folder + "Boost.dsh");
    m_document.OnCommand(ID_DASHBOARD_SAVE);
    EXPECT_EQ(m_prompts.fileFolders, QStringList{QString::fromStdString(m_folder)});
    EXPECT_EQ(m_prompts.suggestions, QStringList{QStringLiteral("user_dashboard.dsh")});
    EXPECT_EQ(m_box.currentText(), QStringLiteral("Boost"));
    const std::string saved = ReadFileBytes(m_folder + "Boost.dsh");
    EXPECT_NE(saved.find("<log_layout version=\"1.0\">"), std::string::npos) << saved;
    EXPECT_TRUE(m_document.QueryCommand(ID_DASHBOARD_DELETE).enabled);

    // Saving the shown dashboard overwrites exactly its file, without a question.
    m_view.AddViewTab(&CParamGaugeView::staticMetaObject, QStringLiteral("Extra"));
    m_document.OnCommand(ID_DASHBOARD_SAVE);
    EXPECT_EQ(m_prompts.fileFolders.size(), 1) << "no dialog";
    EXPECT_NE(ReadFileBytes(m_folder + "Boost.dsh").find("Extra"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(m_folder + "Boost Old.dsh"), "the user's older dashboard");
    EXPECT_TRUE(m_prompts.messages.isEmpty());

    // Choosing a name opens it: its tabs replace the ones on screen, the Info tab stays.
    m_view.AddViewTab(&CParamChartView::staticMetaObject, QStringLiteral("Unsaved"));
    Choose(QStringLiteral("Boost"));
    EXPECT_EQ(Tabs(), (QStringList{"Chart", "Gauge 2", "Extra"}));

    // Delete on "<new dashboard>" deletes nothing; on a name, that file alone, and the tabs stay.
    m_box.SelectNewDashboard();
    m_document.OnCommand(ID_DASHBOARD_DELETE);
    EXPECT_EQ(FileNamesIn(m_folder), (std::vector<std::string>{"Boost Old.dsh", "Boost.dsh"}));
    m_box.SelectDashboard(QStringLiteral("Boost.dsh"));
    m_document.OnCommand(ID_DASHBOARD_DELETE);
    EXPECT_EQ(FileNamesIn(m_folder), (std::vector<std::string>{"Boost Old.dsh"}));
    EXPECT_TRUE(m_box.IsNewDashboard());
    EXPECT_EQ(Tabs(), (QStringList{"Chart", "Gauge 2", "Extra"}));

    // Cancelling the name of a new one saves nothing.
    m_prompts.fileAnswer.clear();
    m_document.OnCommand(ID_DASHBOARD_SAVE);
    EXPECT_EQ(FileNamesIn(m_folder), (std::vector<std::string>{"Boost Old.dsh"}));

    m_document.SetPlayState(CPlaybackModel::Recording);
    EXPECT_FALSE(m_document.QueryCommand(ID_DASHBOARD_SAVE).enabled);
    EXPECT_FALSE(m_document.QueryCommand(ID_DASHBOARD_COMBO).enabled);
    m_document.SetPlayState(CPlaybackModel::Stopped);
    m_document.SetDataSource(CVelmoraDoc::SourceNone);
    EXPECT_FALSE(m_document.QueryCommand(ID_DASHBOARD_SAVE).enabled);
}

TEST_F(DashboardFilesTest, ADashboardOfGaugesAndChartTabsRoundTripsWithoutItsEmbeddedCharts)
{
    BuildDashboard();
    m_prompts.fileAnswer = QString::fromStdString(m_folder + "Round.dsh");
    m_document.OnCommand(ID_DASHBOARD_SAVE);
    const std::string saved = ReadFileBytes(m_folder + "Round.dsh");
    EXPECT_EQ(saved.find("CEmbeddedChartView"), std::string::npos) << saved;
    m_view.RemoveParamTabs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(m_folder + "Round.dsh")));
    EXPECT_EQ(Tabs(), (QStringList{"Chart", "Gauge 2"}));
    // The gauge tab takes the stored count a row at its own width: what it writes then comes
    // back unchanged.
    const std::string opened = Layout();
    EXPECT_NE(opened.find("gauges_per_row=\"4\""), std::string::npos) << opened;
    m_document.OnCommand(ID_DASHBOARD_SAVE);
    ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(m_folder + "Round.dsh")));
    EXPECT_EQ(Layout(), opened);
    ASSERT_EQ(m_view.GetTabCount(), 3) << "the Info tab, the chart tab and the gauge tab";
    auto* panel = qobject_cast<CParamGaugeView*>(m_view.GetTabItemTabView(2)->GetParamView());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetGaugeCount(), 2) << "the embedded chart was not written";
    EXPECT_NE(qobject_cast<CKnobView*>(panel->GetGaugeWindow(0)), nullptr);
    EXPECT_NE(qobject_cast<CThermometerView*>(panel->GetGaugeWindow(1)), nullptr);
    int32_t uses = 0;
    EXPECT_TRUE(m_view.GetTabItemTabView(2)->GetParamRefCount(Address(kCoolant).get(), uses));
    EXPECT_EQ(uses, 1);
    m_document.SetPlaybackPosition(100, true);
    EXPECT_EQ(panel->GetGauge(0)->GetLastValue(), 90.0f) << "the restored gauges show the log";
}

TEST_F(DashboardFilesTest, BadFilesRestoreNothingAndLeaveOnlyTheInfoTab)
{
    const std::string good = "<log_layout version=\"1.0\"><tab_view selected=\"1\" caption=\"Kept\" "
                             "param_view_class=\"CParamGaugeView\"><param_tab_view/></tab_view></log_layout>";
    fs::create_directory(m_folder + "folder.dsh");
    struct Case
    {
        const char* what;
        std::string name;
        std::string text; // none: the file is not written
        bool restored;
        QStringList tabs;
    };
    const Case cases[] = {
        {"a good dashboard", "good.dsh", good, true, {"Kept"}},
        {"another root", "root.dsh", "<param_view/>", false, {}},
        {"another version", "version.dsh", "<log_layout version=\"2.0\"/>", false, {}},
        {"malformed XML", "broken.dsh", "<log_layout version=\"1.0\"><tab_view", false, {}},
        {"no XML at all", "empty.dsh", "", false, {}},
        {"nested too deeply", "deep.dsh", Repeated("<a>", 200) + Repeated("</a>", 200), false, {}},
        {"larger than any dashboard",
         "huge.dsh",
         "<log_layout version=\"1.0\">" + std::string(9u << 20, ' '),
         false,
         {}},
        {"a folder", "folder.dsh", "", false, {}},
        {"a missing file", "missing.dsh", "", false, {}},
        {"unknown classes, huge and negative sizes",
         "odd.dsh",
         "<log_layout version=\"1.0\"><tab_view caption=\"X\" param_view_class=\"CEmbeddedChartView\"/>"
         "<tab_view caption=\"Odd\" param_view_class=\"CParamGaugeView\"><param_tab_view><param_view "
         "zoom_level=\"-5\" gauge_size_x=\"2147483647\" gauge_size_y=\"-1\" gauges_per_row=\"-3\"><gauge "
         "class=\"QWidget\"><gauge_view/></gauge><gauge class=\"CEmbeddedChartView\"><gauge_view/></gauge>"
         "</param_view></param_tab_view></tab_view></log_layout>",
         true,
         {"Odd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.text.empty() || c.name == "empty.dsh")
            Write(c.name, c.text);
        BuildDashboard();
        EXPECT_EQ(m_document.OpenLayoutFile(QString::fromStdString(m_folder + c.name)), c.restored);
        EXPECT_EQ(Tabs(), c.tabs);
        EXPECT_EQ(m_view.GetTabCount(), c.tabs.size() + 1) << "the Info tab stays";
        m_view.RemoveParamTabs();
    }
}

TEST_F(DashboardFilesTest, AFailedWriteIsReportedAndKeepsThePreviousFile)
{
    BuildDashboard();
    Write("Track.dsh", "the previous dashboard");
    m_box.FillList();
    m_box.SelectDashboard(QStringLiteral("Track.dsh"));
    {
        const ScopedFileSizeLimit fullDisk(200);
        ASSERT_TRUE(fullDisk.IsSet());
        m_document.OnCommand(ID_DASHBOARD_SAVE);
    }
    ASSERT_EQ(m_prompts.messages.size(), 1) << "the user is told";
    EXPECT_TRUE(m_prompts.messages[0].startsWith(QStringLiteral("The dashboard could not be saved.")));
    EXPECT_EQ(ReadFileBytes(m_folder + "Track.dsh"), "the previous dashboard");
    EXPECT_EQ(FileNamesIn(m_folder), (std::vector<std::string>{"Track.dsh"})) << "no part of the new one is left";

    // A dashboards folder that vanished, or a file in its place: reported or skipped, no crash.
    fs::remove_all(m_folder);
    Choose(QStringLiteral("Track"));
    EXPECT_TRUE(Tabs().isEmpty());
    EXPECT_EQ(m_prompts.messages.size(), 2) << "the user is told it could not be opened";
    fs::remove_all(m_folder);
    std::ofstream(m_folder.substr(0, m_folder.size() - 1)) << "a file where the folder was";
    m_box.FillList();
    EXPECT_EQ(m_box.count(), 1);
    m_prompts.fileAnswer = QString::fromStdString(m_folder + "New.dsh");
    BuildDashboard();
    m_document.OnCommand(ID_DASHBOARD_SAVE);
    EXPECT_EQ(m_prompts.messages.size(), 3) << "the user is told";
    m_box.SelectDashboard(QStringLiteral("Track.dsh"));
    m_document.OnCommand(ID_DASHBOARD_DELETE);
    EXPECT_TRUE(fs::is_regular_file(m_folder.substr(0, m_folder.size() - 1)));
}

// Written back, a text may grow: '>' becomes "&gt;", a line break "&#x0A;", a '"' in a value
// quoted with ' "&quot;", and UTF-8 beside an ISO-8859-1 caption a reference per character. A
// dashboard whose saved text would be larger than a dashboard file may be opened fine and then
// been replaced by one the program refused; now what it saves, it opens, and a text it would
// refuse is never written.
TEST_F(DashboardFilesTest, ATextThatGrowsWhenWrittenIsSavedOnlyWhereItOpensAgain)
{
    BuildDashboard();
    m_prompts.fileAnswer = QString::fromStdString(m_folder + "Base.dsh");
    m_document.OnCommand(ID_DASHBOARD_SAVE);
    const std::string base = ReadFileBytes(m_folder + "Base.dsh");
    const std::string chartCaption = "caption=\"Chart\"";
    ASSERT_NE(base.find(chartCaption), std::string::npos) << base;

    struct Case
    {
        const char* what;
        // The file whose first tab's caption holds `units` of what grows.
        std::function<std::string(size_t units)> file;
    };
    const auto withCaption = [&](const std::string& declaration, const std::string& caption) {
        std::string text = base;
        text.replace(text.find(chartCaption), chartCaption.size(), caption);
        text.replace(0, text.find("?>") + 2, declaration);
        return text;
    };
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>";
    const Case cases[] = {
        {"'>' in a caption",
         [&](size_t units) { return withCaption(utf8, "caption=\"" + std::string(units, '>') + "\""); }},
        {"line breaks in a caption",
         [&](size_t units) { return withCaption(utf8, "caption=\"x" + std::string(units, '\n') + "x\""); }},
        {"'\"' in a value quoted with '",
         [&](size_t units) { return withCaption(utf8, "caption='" + std::string(units, '"') + "'"); }},
        {"UTF-8 beside an ISO-8859-1 caption",
         [&](size_t units) {
             std::string text = withCaption(latin1, "caption=\"" + Repeated("\xC3\xA9", units) + "\"");
             const size_t gauge = text.find("caption=\"Gauge") + std::string("caption=\"").size();
             text.replace(gauge, std::string("Gauge").size(), "Temp\xE9rature");
             return text;
         }},
    };
    for (const Case& c : cases) {
        // What one more unit adds to the saved text, and the most units it may hold.
        const auto savedSize = [&](size_t units) {
            Write("Probe.dsh", c.file(units));
            m_box.FillList();
            Choose(QStringLiteral("Probe"));
            m_document.OnCommand(ID_DASHBOARD_SAVE);
            return ReadFileBytes(m_folder + "Probe.dsh").size();
        };
        const size_t one = savedSize(1);
        const size_t perUnit = savedSize(2) - one;
        ASSERT_GE(perUnit, 4u) << c.what;
        const size_t most = 1 + (CDashboardFile::kMaxBytes - one) / perUnit;
        ASSERT_TRUE(m_prompts.messages.isEmpty()) << c.what << ": " << m_prompts.messages.join('|').toStdString();

        // Just under the bound: saved, and it opens again as it was.
        Write("Grow.dsh", c.file(most));
        m_box.FillList();
        Choose(QStringLiteral("Grow"));
        const std::string shown = Layout();
        m_document.OnCommand(ID_DASHBOARD_SAVE);
        EXPECT_TRUE(m_prompts.messages.isEmpty()) << c.what << ": " << m_prompts.messages.join('|').toStdString();
        const size_t saved = ReadFileBytes(m_folder + "Grow.dsh").size();
        EXPECT_LE(saved, CDashboardFile::kMaxBytes) << c.what;
        EXPECT_GT(saved + perUnit, CDashboardFile::kMaxBytes) << c.what;
        Choose(QStringLiteral("Grow"));
        EXPECT_TRUE(m_prompts.messages.isEmpty()) << c.what << ": " << m_prompts.messages.join('|').toStdString();
        EXPECT_TRUE(Layout() == shown) << c.what << ": the captions came back as they were";

        // One unit more: refused before anything is written, over the shown dashboard and as a
        // new one, with the reason.
        const std::string over = c.file(most + 1);
        Write("Grow.dsh", over);
        Choose(QStringLiteral("Grow"));
        ASSERT_TRUE(m_prompts.messages.isEmpty()) << c.what << ": the file itself opens";
        m_document.OnCommand(ID_DASHBOARD_SAVE);
        m_box.SelectNewDashboard();
        m_prompts.fileAnswer = QString::fromStdString(m_folder + "New.dsh");
        m_document.OnCommand(ID_DASHBOARD_SAVE);
        ASSERT_EQ(m_prompts.messages.size(), 2) << c.what;
        for (const QString& message : m_prompts.messages) {
            EXPECT_TRUE(message.startsWith(QStringLiteral("The dashboard could not be saved.\n"))) << c.what;
            EXPECT_TRUE(message.contains(QStringLiteral("more than the 8388608 a dashboard file may hold")))
                << c.what << ": " << message.toStdString();
        }
        EXPECT_TRUE(ReadFileBytes(m_folder + "Grow.dsh") == over) << c.what << ": the old bytes are kept";
        EXPECT_EQ(FileNamesIn(m_folder), (std::vector<std::string>{"Base.dsh", "Grow.dsh", "Probe.dsh"})) << c.what;
        m_prompts.messages.clear();
    }
}

TEST(DashboardFolder, AMadeFolderGetsTheShippedDashboardsWithoutWritingOverTheUsers)
{
    ScopedTempDir documents;
    const ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", documents.Path());
    ScopedTempDir shipped;
    for (const char* name : {"Default_GM.dsh", "Default_Ford.dsh", "notes.txt"})
        std::ofstream(shipped.Path() + "/" + name) << "shipped " << name;
    CDashboardFolder::SetShippedFolder(shipped.Path());

    const std::string folder = CDashboardFolder::Prepare();
    EXPECT_EQ(FileNamesIn(folder), (std::vector<std::string>{"Default_Ford.dsh", "Default_GM.dsh"}));
    // The user deletes one default and changes another: both stay as the user left them.
    fs::remove(folder + "Default_Ford.dsh");
    std::ofstream(folder + "Default_GM.dsh") << "the user's own";
    EXPECT_EQ(CDashboardFolder::Prepare(), folder);
    EXPECT_EQ(FileNamesIn(folder), (std::vector<std::string>{"Default_GM.dsh"}));
    EXPECT_EQ(ReadFileBytes(folder + "Default_GM.dsh"), "the user's own");
    EXPECT_EQ(CDashboardFolder::CopyMissing(shipped.Path(), folder), 1);
    EXPECT_EQ(ReadFileBytes(folder + "Default_GM.dsh"), "the user's own");
    CDashboardFolder::SetShippedFolder("");
}

// A dashboard the user may not write is not replaced, and the user is told; one that is
// replaced keeps its permissions. Tests may run as root, who may write any file: "may not"
// is tried as an ordinary user sees files, and root's own replacement keeps the file read-only.
TEST_F(DashboardFilesTest, SaveKeepsADashboardsPermissionsAndNeverReplacesOneTheUserMayNotWrite)
{
    const auto permissions = [](const std::string& path) { return fs::status(path).permissions() & fs::perms::mask; };
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    BuildDashboard();
    Write("Track.dsh", "the previous dashboard");
    Write("Shared.dsh", "the group's dashboard");
    fs::permissions(m_folder + "Track.dsh", readOnly);
    fs::permissions(m_folder + "Shared.dsh", shared);
    m_box.FillList();

    m_box.SelectDashboard(QStringLiteral("Track.dsh"));
    {
        const ScopedNoFileOverride user;
        ASSERT_TRUE(user.IsSet());
        m_document.OnCommand(ID_DASHBOARD_SAVE);
    }
    ASSERT_EQ(m_prompts.messages.size(), 1) << "the user is told";
    EXPECT_EQ(m_prompts.messages[0], QString::fromStdString("The dashboard could not be saved.\nCannot write " +
                                                            m_folder + "Track.dsh: Permission denied"));
    EXPECT_EQ(ReadFileBytes(m_folder + "Track.dsh"), "the previous dashboard");
    EXPECT_EQ(permissions(m_folder + "Track.dsh"), readOnly);
    if (::faccessat(AT_FDCWD, (m_folder + "Track.dsh").c_str(), W_OK, AT_EACCESS) == 0) {
        m_document.OnCommand(ID_DASHBOARD_SAVE);
        EXPECT_NE(ReadFileBytes(m_folder + "Track.dsh").find("<log_layout"), std::string::npos);
        EXPECT_EQ(permissions(m_folder + "Track.dsh"), readOnly) << "replaced by root, still read-only";
    }

    m_box.SelectDashboard(QStringLiteral("Shared.dsh"));
    m_document.OnCommand(ID_DASHBOARD_SAVE);
    EXPECT_NE(ReadFileBytes(m_folder + "Shared.dsh").find("<log_layout"), std::string::npos);
    EXPECT_EQ(permissions(m_folder + "Shared.dsh"), shared) << "not what the umask gives a new file";
    EXPECT_EQ(FileNamesIn(m_folder), (std::vector<std::string>{"Shared.dsh", "Track.dsh"})) << "nothing left over";
}

// The file dialog gives only a name without a dot its suffix: every new dashboard gets ".dsh",
// a file of the name so made is replaced only when the user says so, and a name as long as the
// file system allows is saved too. Only a dashboard saved in the dashboards folder is shown.
TEST_F(DashboardFilesTest, ANewDashboardsNameAlwaysEndsInItsSuffix)
{
    Write("Up.dsh", "the user's Up");
    Write("Kept.old.dsh", "the user's Kept.old");
    const std::string longest(250, 'd');
    struct Case
    {
        const char* what;
        std::string answer;
        bool replace; // the answer to a question, when one is asked
        std::string saved;
        QString shown;
    };
    const Case cases[] = {
        {"a name of another folder", m_folder + "../Up", true, m_folder + "../Up.dsh", CLayoutComboBox::kNewDashboard},
        {"a name with a dot", m_folder + "Track.old", true, m_folder + "Track.old.dsh", "Track.old"},
        {"a name with the suffix", m_folder + "Boost.dsh", true, m_folder + "Boost.dsh", "Boost"},
        {"a name with the suffix in capitals", m_folder + "Fast.DSH", true, m_folder + "Fast.DSH", "Fast"},
        {"a name as long as allowed", m_folder + longest, true, m_folder + longest + ".dsh",
         QString::fromStdString(longest)},
        {"a file of that name the user keeps", m_folder + "Kept.old", false, "", CLayoutComboBox::kNewDashboard},
        {"a file of that name the user replaces", m_folder + "Kept.old", true, m_folder + "Kept.old.dsh", "Kept.old"},
    };
    BuildDashboard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_box.FillList();
        m_prompts.questions.clear();
        m_prompts.messages.clear();
        m_prompts.fileAnswer = QString::fromStdString(c.answer);
        m_prompts.yesNoAnswer = c.replace;
        m_document.OnCommand(ID_DASHBOARD_SAVE);
        EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join("\n").toStdString();
        if (c.saved != c.answer) {
            EXPECT_FALSE(fs::exists(c.answer)) << "no file without the suffix";
        }
        if (!c.saved.empty()) {
            EXPECT_NE(ReadFileBytes(c.saved).find("<log_layout"), std::string::npos);
        }
        EXPECT_EQ(m_box.currentText(), c.shown);
    }
    EXPECT_EQ(ReadFileBytes(m_folder + "Up.dsh"), "the user's Up") << "the listed Up is another one";
    EXPECT_EQ(m_prompts.questions.size(), 1) << "asked before replacing Kept.old.dsh";
}
