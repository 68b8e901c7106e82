// The program's link to the emulated tuner over a pseudo-terminal, through the document and the
// main window as the user drives them: connecting, the tool's and the vehicle's identity, the
// vehicle's supported parameters, real-time data mode, parameters picked in the tree, recording,
// re-querying, disconnecting, the serial-speed wizard, a line that closes while recording, and
// downloading the logs the tuner recorded.
#include "CommThreadTestSupport.h"
#include "FakeDocumentPrompts.h"
#include "TestSupport.h"
#include "app/CommLink.h"
#include "app/CommLiveRecording.h"
#include "app/DashboardFolder.h"
#include "app/FrameCommands.h"
#include "app/SettingsStore.h"
#include "app/VelmoraDoc.h"
#include "comm/LogFileList.h"
#include "data/ColorRef.h"
#include "data/LogData.h"
#include "data/LogDocumentReader.h"
#include "data/LogTestSupport.h"
#include "data/ParamAddressBase.h"
#include "data/ParamAddressFactory.h"
#include "data/ParamDescriptor.h"
#include "data/ParamValue.h"
#include "data/PidRecordKey.h"
#include "dialogs/CancelContinueDlg.h"
#include "dialogs/ColorPickerButton.h"
#include "dialogs/PidNumPropsDlg.h"
#include "dialogs/PidPropsDlg.h"
#include "dialogs/TransferProgressDlg.h"
#include "frame/LayoutComboBox.h"
#include "frame/MainFrame.h"
#include "frame/UiThreadBridge.h"
#include "util/SecureFile.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/pages/InfoPageState.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"
#include "views/tree/ParamTreeItem.h"
#include "views/tree/ParamTreePane.h"
#include "views/tree/ParamTreeView.h"

#include <QApplication>
#include <QDialog>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

const char* const kTunerVin = "1G1YY26U365112345";

// Sixty PCM PIDs more than the log tests' database holds, so the vehicle is asked in three
// batches of up to thirty.
std::string ManyPidRows()
{
    std::string rows = "INSERT INTO Parameters (Id, ModuleName, ParamAddr, Acronym, Description, Size, QuantityType,"
                       " ReadType, SetName, Packed, PackedSize) VALUES ";
    for (int i = 0; i < 60; ++i) {
        const int address = 0x100 + i;
        rows += (i ? ", " : "") + std::string("(") + std::to_string(100 + i) + ", 'PCM', " + std::to_string(address) +
                ", 'P" + std::to_string(address) + "', 'Extra " + std::to_string(i) +
                "', 1, 'UNM', 'PID', 'SAE', 0, 0)";
    }
    return rows + ";";
}

// Runs the UI thread's events until the condition holds; false when it did not in time.
bool PumpUntil(const std::function<bool()>& condition)
{
    return WaitUntil([&condition] {
        QCoreApplication::processEvents();
        return condition();
    });
}

// The application's side of the link as the document sees it: a communications thread over
// the tuner's pseudo-terminal, posting to the main window through the UI bridge.
class TunerLink : public ICommLink
{
public:
    TunerLink(const CEmulatedTuner& tuner, IMainWindowPoster& poster) : m_poster(poster) { ListTuner(tuner); }
    ~TunerLink() { StopCommThread(); }

    // The machine's one serial port: a tuner that comes back comes on a pseudo-terminal of its
    // own.
    void ListTuner(const CEmulatedTuner& tuner) { m_ports.Set({SerialPortInfo{tuner.GetPortPath(), false}}); }

    CCommThread* GetCommThread() const override { return m_thread.get(); }
    bool StartCommThread(bool highSpeedSerial) override
    {
        if (m_thread)
            return true;
        ++starts;
        highSpeed = highSpeedSerial;
        const CommThreadSettings settings = programTimings ? CommThreadSettings() : QuickThreadSettings();
        m_thread = CCommThread::CreateThread(TestSecret(), settings, &m_poster, &GetInfoPageState(),
                                             std::make_unique<PortListSource>(m_ports));
        return m_thread != nullptr;
    }
    void StopCommThread() override
    {
        if (m_thread)
            m_thread->ExitThread();
        m_thread.reset();
    }

    int starts = 0;
    bool highSpeed = false;
    // The tests' thread waits briefly for what fails and asks an idle tool whether it is there
    // only after a minute, so that no health check takes a fault a test orders; the tests of a
    // lost tuner use every wait of the program's own.
    bool programTimings = false;

private:
    IMainWindowPoster& m_poster;
    PortList m_ports;
    std::shared_ptr<CCommThread> m_thread;
};

class LiveLinkTest : public testing::Test
{
protected:
    explicit LiveLinkTest(ToolSimConfig config = QuickTunerConfig())
        : m_database(std::string(kTestSchema) + kLogTestRows + ManyPidRows())
        , m_settings(QString::fromStdString(m_folder.Path() + "/Velmora.conf"))
        , m_document(m_settings, m_prompts)
        , m_frame(m_document, m_settings)
        , m_bridge([](const QString&) {})
        , m_tuner(config)
        , m_link(m_tuner, m_bridge)
        , m_live(m_link, m_document)
    {
        EXPECT_TRUE(m_tuner.Start());
        EXPECT_TRUE(g_DiagDB.Open(m_database.Path(), kMaskVfsName));
        g_PidRecordMgr.Clear();
        g_PidRecordMgr.SetVehicle(CVehicleIdentifier());
        g_PidRecordMgr.DeletePidSupportedInfo(kTunerVin);
        GetInfoPageState().Reset();
        // The main window's relay, with the error text each result left behind.
        m_bridge.SetPostHandler([this](uint32_t message, uintptr_t wParam, const std::string* text) {
            if (message != CommPost::WM_COMM_RESULT)
                return;
            m_frame.OnCommResultMessage(static_cast<int>(wParam), text);
            m_errorTexts.push_back(Field("ERROR"));
        });
        m_document.SetCommLink(&m_link);
        m_document.SetLiveRecording(&m_live);
        m_document.GetLiveData().SetHaltPauseMs(5);
        m_document.GetOptions().showNotesOnClose = false;
        m_document.GetOptions().loadDefaultDashboard = false;
        m_document.OnNewDocument();
    }
    ~LiveLinkTest() override
    {
        m_link.StopCommThread();
        m_bridge.SetPostHandler(nullptr);
        g_PidRecordMgr.DeletePidSupportedInfo(kTunerVin);
        g_PidRecordMgr.Clear();
        g_PidRecordMgr.SetVehicle(CVehicleIdentifier());
        g_DiagDB.Close();
    }

    static std::string Field(const char* id)
    {
        const CInfoPageState::Fields fields = GetInfoPageState().GetFields();
        const auto found = fields.find(id);
        return found == fields.end() ? std::string() : found->second;
    }
    static std::string Page() { return GetInfoPageState().GetCurrentPage(); }
    static bool SupportFileExists() { return std::filesystem::exists(CPidRecordMgr::SupportFilePath(kTunerVin)); }
    bool Enabled(int command) const { return m_document.QueryCommand(command).enabled; }

    // Reconnect, and wait until the vehicle's supported parameters are known.
    bool ConnectUntilReady()
    {
        m_document.OnCommand(ID_RECONNECT_TO_TOOL);
        return PumpUntil([] { return Field("STATUS") == "Ready to collect Live Data."; });
    }

    // Real-time data mode with engine speed and coolant temperature ticked in the tree.
    bool StartLiveDataWithTwoParameters()
    {
        m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
        CParamTreeView* tree = Tree();
        bool ticked = true;
        for (uint32_t address : {12u, 5u}) {
            CParamTreeItem* item = FindTreeItem(address);
            ticked = ticked && item && tree->ToggleParam(item, false, false);
        }
        return ticked;
    }

    CParamTreeView* Tree() const { return m_frame.GetParamTreePane()->GetTree(); }
    CParamTreeItem* FindTreeItem(uint32_t address) const
    {
        std::unique_ptr<CParamAddressBase> wanted = GetParamAddressFactory().Create(kPidAddressType);
        wanted->SetAddress32(address);
        wanted->SetPidRecord(g_PidRecordMgr.FindRecord(CPidRecordKey(address, "PCM")));
        return Tree()->FindParamItem(*wanted);
    }
    // Every item of the tree by its path of labels, in the tree's order.
    std::vector<std::string> TreePaths() const
    {
        std::vector<std::string> paths;
        std::function<void(QTreeWidgetItem*, const std::string&)> visit = [&](QTreeWidgetItem* item,
                                                                              const std::string& parent) {
            const std::string path = parent + "/" + item->text(0).toStdString();
            paths.push_back(path);
            for (int i = 0; i < item->childCount(); ++i)
                visit(item->child(i), path);
        };
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
            visit(Tree()->topLevelItem(i), std::string());
        return paths;
    }
    static bool HasGroup(const std::vector<std::string>& paths, const std::string& group)
    {
        return std::any_of(paths.begin(), paths.end(), [&group](const std::string& path) {
            return path.size() > group.size() && path.compare(path.size() - group.size(), group.size(), group) == 0 &&
                   path[path.size() - group.size() - 1] == '/';
        });
    }
    int TreeParamCount() const
    {
        int count = 0;
        std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
            if (CParamTreeItem::Of(item))
                ++count;
            for (int i = 0; i < item->childCount(); ++i)
                visit(item->child(i));
        };
        for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
            visit(Tree()->topLevelItem(i));
        return count;
    }
    int RecordedSamples(uint32_t address)
    {
        CLogData& log = m_document.GetLogData();
        for (int32_t index = 0; index < log.GetChannelCount(); ++index) {
            const CParamDescriptor* channel = log.GetChannel(index);
            if (channel->GetAddress()->GetAddress32() == address)
                return channel->GetCount();
        }
        return 0;
    }

    MaskedTestDatabase m_database;
    ScopedTempDir m_folder;
    CSettingsStore m_settings;
    FakeDocumentPrompts m_prompts;
    CVelmoraDoc m_document;
    CMainFrame m_frame;
    CUiThreadBridge m_bridge;
    CEmulatedTuner m_tuner;
    TunerLink m_link;
    CCommLiveRecording m_live;
    std::vector<std::string> m_errorTexts;
};

} // namespace

TEST_F(LiveLinkTest, ConnectsReadsTheToolAndVehicleAndAsksWhichParametersItSupports)
{
    EXPECT_TRUE(Enabled(ID_RECONNECT_TO_TOOL));
    for (int command : {ID_DISCONNECT_FROM_TOOL, ID_REAL_TIME_DATA_MODE, ID_REQUERY_VEHICLE_INFO, ID_SHOW_TOOL_INFO})
        EXPECT_FALSE(Enabled(command)) << command;

    m_document.OnCommand(ID_RECONNECT_TO_TOOL);
    EXPECT_EQ(Page(), "GET_INFO.HTM");
    EXPECT_EQ(m_link.starts, 1);
    EXPECT_TRUE(m_link.highSpeed) << "the speed of the option";
    EXPECT_FALSE(Enabled(ID_RECONNECT_TO_TOOL)) << "one thread at most";
    ASSERT_TRUE(PumpUntil([] { return Field("STATUS") == "Ready to collect Live Data."; })) << Field("STATUS");

    EXPECT_EQ(Page(), "CONNECTED.HTM");
    EXPECT_EQ(Field("VIN"), kTunerVin);
    EXPECT_EQ(Field("BUS_TYPE"), "E40 Engine Control Module / CAN");
    EXPECT_EQ(Field("DESCRIPTION"), m_document.GetConnectedVehicle().GetShortDescription());
    EXPECT_EQ(Field("ERROR"), "&nbsp;");
    const std::vector<std::string> percentages = {"Receiving data (33%), please stand by...",
                                                  "Receiving data (66%), please stand by..."};
    EXPECT_NE(std::search(m_errorTexts.begin(), m_errorTexts.end(), percentages.begin(), percentages.end()),
              m_errorTexts.end())
        << testing::PrintToString(m_errorTexts);
    EXPECT_FALSE(m_document.IsPidQueryInProgress());
    EXPECT_TRUE(SupportFileExists()) << "the vehicle's support file";
    EXPECT_TRUE(g_PidRecordMgr.AnyPidSupported());

    for (int command : {ID_DISCONNECT_FROM_TOOL, ID_REAL_TIME_DATA_MODE, ID_REQUERY_VEHICLE_INFO, ID_SHOW_TOOL_INFO,
                        ID_SHOW_VEHICLE_INFO, ID_SHOW_TROUBLE_CODES})
        EXPECT_TRUE(Enabled(command)) << command;
    EXPECT_FALSE(Enabled(ID_RECONNECT_TO_TOOL));
    EXPECT_TRUE(PumpUntil([this] { return m_frame.GetConnectionText() == QStringLiteral("Connected"); }));

    m_document.OnCommand(ID_SHOW_TOOL_INFO);
    m_document.OnCommand(ID_SHOW_VEHICLE_INFO);
    ASSERT_EQ(m_prompts.informationCaptions, QStringList({"Tool Information", "Vehicle Information"}));
    EXPECT_TRUE(m_prompts.informationTexts[0].startsWith("Tool: Ravlin\r\nSerial: RV0417220\r\nType: gm_e40\r\n"
                                                         "Part: 4100\r\n"))
        << m_prompts.informationTexts[0].toStdString();
    EXPECT_TRUE(m_prompts.informationTexts[1].contains(QStringLiteral("vin: 1G1YY26U365112345\r\n")))
        << m_prompts.informationTexts[1].toStdString();

    m_document.OnCommand(ID_SHOW_TROUBLE_CODES);
    EXPECT_TRUE(m_document.IsWaitDialogShown());
    ASSERT_TRUE(PumpUntil([this] { return m_prompts.informationCaptions.size() == 3; }));
    EXPECT_EQ(m_prompts.informationCaptions[2], QStringLiteral("Diagnostics Trouble Codes"));
    EXPECT_FALSE(m_document.IsWaitDialogShown());
}

TEST_F(LiveLinkTest, RecordsTheParametersTickedInTheTreeAndAsksToSaveThem)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(StartLiveDataWithTwoParameters());
    EXPECT_EQ(m_document.GetDataSource(), CVelmoraDoc::SourceLive);
    EXPECT_EQ(Field("STATUS"), "Live Data Mode");
    EXPECT_EQ(Page(), "LIVE_DATA.HTM");
    const int offered = TreeParamCount();
    EXPECT_GT(offered, 2) << "the vehicle's supported parameters";
    CParamsView* view = m_frame.GetParamsView();
    ASSERT_NE(view->GetActiveTabView(), nullptr);
    EXPECT_EQ(view->GetTabStrip()->tabText(view->GetTabStrip()->currentIndex()), QStringLiteral("Chart 1"));
    EXPECT_TRUE(m_frame.GetStatusBarText().endsWith(QStringLiteral("% of live data parameter capacity used.")));

    m_prompts.fileAnswer = QString::fromStdString(m_folder.Path() + "/drive.log");
    m_document.OnCommand(ID_PLAYBACK_RECORD);
    ASSERT_TRUE(m_document.IsRecording());
    EXPECT_EQ(TreeParamCount(), 2) << "while recording the tree offers what the stream carries";
    ASSERT_TRUE(PumpUntil([this] { return RecordedSamples(12) >= 5 && RecordedSamples(5) >= 5; }));
    EXPECT_FALSE(m_document.IsWaitDialogShown()) << "gone with the first packets";

    EXPECT_TRUE(m_document.OnPlaybackKey(' ', false));
    EXPECT_TRUE(m_document.IsRecordPaused());
    EXPECT_TRUE(m_document.OnPlaybackKey(' ', false));
    EXPECT_TRUE(m_document.IsRecording());

    m_document.OnCommand(ID_PLAYBACK_STOP);
    EXPECT_TRUE(m_document.IsStopped());
    EXPECT_EQ(m_prompts.fileTitles, QStringList({"Save As"}));
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() + "/drive.log"));
    EXPECT_EQ(Page(), "PLAY_BACK.HTM");
    EXPECT_TRUE(PumpUntil([this] { return !m_link.GetCommThread()->IsStreaming(); }));
    EXPECT_TRUE(m_tuner.StreamHalted());

    // Starting afresh over a changed log asks first; Cancel keeps the log and the page.
    m_document.SetLayoutModified(true, false);
    const int samples = RecordedSamples(12);
    m_prompts.saveAnswer = IDocumentPrompts::Cancel;
    m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
    EXPECT_EQ(m_prompts.saveQuestions.size(), 1);
    EXPECT_EQ(RecordedSamples(12), samples);
    EXPECT_EQ(Page(), "PLAY_BACK.HTM");
    m_prompts.saveAnswer = IDocumentPrompts::No;
    m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
    EXPECT_FALSE(m_document.HasLogData());
    EXPECT_EQ(Page(), "LIVE_DATA.HTM");
    EXPECT_EQ(TreeParamCount(), offered) << "every supported parameter again";
    EXPECT_EQ(view->GetTabStrip()->count(), 2) << "the dashboard was kept beside the Info tab";
}

// Live-data mode for the tuner's GM vehicle opens the vehicle's default dashboard from the
// dashboards folder while no dashboard is loaded, and the box shows its name; once a dashboard
// is loaded, live-data mode keeps the tabs on screen.
TEST_F(LiveLinkTest, LiveDataModeOpensTheVehiclesDefaultDashboardUnlessOneIsLoaded)
{
    ScopedTempDir documents;
    const ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", documents.Path());
    std::ofstream(CDashboardFolder::Prepare() + "Default_GM.dsh")
        << "<log_layout version=\"1.0\"><tab_view selected=\"1\" caption=\"GM Engine\" "
           "param_view_class=\"CParamGaugeView\"><param_tab_view><param_view gauges_per_row=\"2\"><gauge "
           "class=\"CKnobView\"><gauge_view style=\"1\" fill=\"1\"><param pid_address=\"12\" name=\"\" "
           "acronym=\"\" setname=\"SAE\"/></gauge_view></gauge></param_view></param_tab_view></tab_view></log_layout>";
    CLayoutComboBox* box = m_frame.GetLayoutComboBoxCtrl();
    box->FillList();
    m_document.GetOptions().loadDefaultDashboard = true;
    CParamsView* view = m_frame.GetParamsView();
    auto captions = [view] {
        QStringList texts;
        for (int index = 0; index < view->GetTabStrip()->count(); ++index)
            texts << view->GetTabStrip()->tabText(index);
        return texts;
    };
    view->AddViewTab(&CParamChartView::staticMetaObject, QStringLiteral("Before"));

    ASSERT_TRUE(ConnectUntilReady());
    m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
    EXPECT_EQ(captions(), (QStringList{"Info", "GM Engine"}));
    EXPECT_EQ(box->currentText(), QStringLiteral("Default_GM"));
    auto* panel = qobject_cast<CParamGaugeView*>(view->GetTabItemTabView(1)->GetParamView());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetGaugeCount(), 1) << "the vehicle's engine speed";

    m_document.OnAddChartTab();
    const QStringList loaded = captions();
    ASSERT_EQ(loaded.size(), 3);
    m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
    EXPECT_EQ(captions(), loaded) << "a dashboard is loaded: its tabs stay";
}

TEST_F(LiveLinkTest, ReQueryAsksTheVehicleAgainAndDisconnectReleasesTheTuner)
{
    m_document.OnCommand(ID_SETTING_INFREQUENT_PIDS);
    EXPECT_TRUE(m_prompts.questions.isEmpty()) << "nothing to ask without a link";
    m_document.OnCommand(ID_SETTING_INFREQUENT_PIDS);
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(PumpUntil([this] { return Enabled(ID_REQUERY_VEHICLE_INFO); }));
    m_prompts.yesNoAnswer = false;
    m_document.OnCommand(ID_SETTING_INFREQUENT_PIDS);
    ASSERT_EQ(m_prompts.questions.size(), 1);
    EXPECT_TRUE(m_prompts.questions[0].startsWith(QStringLiteral("Click \"Yes\" to re-query")));
    EXPECT_TRUE(SupportFileExists()) << "No asks nothing again";

    const size_t asked = CountOf(m_tuner.QueriesSeen(), "get_pid_supported");
    m_document.OnCommand(ID_REQUERY_VEHICLE_INFO);
    EXPECT_FALSE(SupportFileExists());
    ASSERT_TRUE(PumpUntil([&] {
        return SupportFileExists() && CountOf(m_tuner.QueriesSeen(), "get_pid_supported") > asked &&
               Field("STATUS") == "Ready to collect Live Data.";
    }));

    m_document.OnCommand(ID_DISCONNECT_FROM_TOOL);
    EXPECT_EQ(m_link.GetCommThread(), nullptr);
    EXPECT_EQ(Page(), "DISCONNECTED.HTM");
    EXPECT_EQ(m_tuner.GetMode(), CEmulatedTuner::Mode::Raw) << "the tuner left remote control";
    EXPECT_TRUE(Enabled(ID_RECONNECT_TO_TOOL));
    EXPECT_TRUE(PumpUntil([this] { return m_frame.GetConnectionText() == QStringLiteral("Disconnected"); }));
}

// The next run of the program finds the vehicle's support in the file the first one wrote, and
// asks nothing: it offers the same parameters, the tuner's analog inputs among them.
TEST_F(LiveLinkTest, ASecondConnectionOffersWhatTheFirstOffered)
{
    ASSERT_TRUE(ConnectUntilReady());
    m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
    const std::vector<std::string> first = TreePaths();
    EXPECT_TRUE(HasGroup(first, "Analog Inputs")) << testing::PrintToString(first);
    m_document.OnCommand(ID_DISCONNECT_FROM_TOOL);
    // What the program holds when it starts again.
    g_PidRecordMgr.Clear();
    g_PidRecordMgr.SetVehicle(CVehicleIdentifier());
    const size_t asked = CountOf(m_tuner.QueriesSeen(), "get_pid_supported");

    ASSERT_TRUE(ConnectUntilReady());
    EXPECT_EQ(CountOf(m_tuner.QueriesSeen(), "get_pid_supported"), asked);
    m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
    EXPECT_EQ(TreePaths(), first);
}

TEST_F(LiveLinkTest, TheSpeedWizardDisconnectsAndReconnectsOnlyWhenContinuedTwice)
{
    struct Case
    {
        bool highSpeed;
        QList<bool> answers;
        QList<int> pages;
        bool connectedAfter;
        bool highSpeedAfter;
    };
    const Case cases[] = {
        {true, {false}, {CCancelContinueDlg::LowerSpeedIntro}, true, true},
        {true, {true, false}, {CCancelContinueDlg::LowerSpeedIntro, CCancelContinueDlg::LowerSpeedSteps}, false, true},
        {true, {true, true}, {CCancelContinueDlg::LowerSpeedIntro, CCancelContinueDlg::LowerSpeedSteps}, true, false},
        {false, {true, true}, {CCancelContinueDlg::HigherSpeedIntro, CCancelContinueDlg::HigherSpeedSteps}, true, true},
    };
    for (const Case& c : cases) {
        if (!m_link.GetCommThread()) {
            ASSERT_TRUE(ConnectUntilReady());
        }
        // As the menu offers it: the thread has finished with the vehicle.
        ASSERT_TRUE(PumpUntil([this] { return Enabled(ID_SETTING_HIGH_SERIAL_BAUD); }));
        m_document.GetOptions().highSpeedSerial = c.highSpeed;
        m_prompts.wizardAnswers = c.answers;
        m_prompts.wizardPages.clear();
        m_document.OnCommand(ID_SETTING_HIGH_SERIAL_BAUD);
        EXPECT_EQ(m_prompts.wizardPages, c.pages);
        EXPECT_EQ(m_link.GetCommThread() != nullptr, c.connectedAfter);
        EXPECT_EQ(m_document.GetOptions().highSpeedSerial, c.highSpeedAfter);
        if (c.connectedAfter) {
            EXPECT_TRUE(PumpUntil([this] { return m_link.GetCommThread()->IsVehicleInfoValid(); }));
            EXPECT_EQ(m_link.highSpeed, m_document.GetOptions().highSpeedSerial);
        }
    }
}

namespace {

// The text of a log document the program saved.
std::string SavedLogText(const std::string& path)
{
    CSecureFile file;
    if (!file.LoadData(path))
        return std::string();
    return std::string(file.GetData(), static_cast<size_t>(file.GetSize()));
}

// The samples of one parameter in a log the program saved.
int SavedSampleCount(const std::string& text, uint32_t address)
{
    const size_t param = text.find("pid_address=\"" + std::to_string(address) + "\"");
    const size_t count = text.find("count=\"", param);
    return param == std::string::npos || count == std::string::npos ? -1 : std::atoi(text.c_str() + count + 7);
}

// Every wait of the link is the program's own: a tuner that goes away is noticed at once only
// when the program notices it, not because the tests' waits are short.
class LostTunerTest : public LiveLinkTest
{
protected:
    LostTunerTest() { m_link.programTimings = true; }
};

} // namespace

// The tuner's program ends while recording (its end of the line hangs up): within moments, not
// after the framing's patience, the recording ends with the connection error and its samples are
// saved; the thread searches, finds the tuner when it is back, and records again. Quitting with
// the line hung up does not wait for the tuner either.
TEST_F(LostTunerTest, ATunerThatGoesAwayWhileRecordingEndsTheRecordingAndIsFoundAgain)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(StartLiveDataWithTwoParameters());
    const std::string saved = m_folder.Path() + "/lost.log";
    m_prompts.fileAnswer = QString::fromStdString(saved);
    m_document.OnCommand(ID_PLAYBACK_RECORD);
    ASSERT_TRUE(m_document.IsRecording());
    ASSERT_TRUE(PumpUntil([this] { return RecordedSamples(12) >= 5; }));
    ASSERT_TRUE(PumpUntil([this] { return m_frame.GetConnectionState() == 3; }));

    m_tuner.HangUp();
    ASSERT_TRUE(PumpUntil([this] { return m_document.IsStopped(); })) << Page();
    EXPECT_EQ(Page(), "CONN_ERROR.HTM");
    EXPECT_EQ(m_prompts.fileTitles, QStringList({"Save As"}));
    const int kept = RecordedSamples(12);
    EXPECT_GE(kept, 5);
    EXPECT_EQ(SavedSampleCount(SavedLogText(saved), 12), kept);
    EXPECT_FALSE(m_document.IsModified());
    EXPECT_TRUE(PumpUntil([this] { return m_frame.GetConnectionText() == QStringLiteral("Disconnected"); }));

    CEmulatedTuner back(QuickTunerConfig());
    ASSERT_TRUE(back.Start());
    m_link.ListTuner(back);
    ASSERT_TRUE(PumpUntil([this, &back] {
        return CountOf(back.QueriesSeen(), "get_vehicle_id") > 0 && Field("STATUS") == "Ready to collect Live Data." &&
               Enabled(ID_REAL_TIME_DATA_MODE);
    })) << Field("STATUS");
    // The dashboard kept from the first recording holds the two parameters.
    m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
    m_document.OnCommand(ID_PLAYBACK_RECORD);
    ASSERT_TRUE(m_document.IsRecording());
    EXPECT_TRUE(PumpUntil([this] { return RecordedSamples(12) >= 5; }));

    // The way the program quits: the window closes (the recording ends first), then the link.
    m_prompts.fileAnswer.clear();
    back.HangUp();
    const auto quitStart = std::chrono::steady_clock::now();
    m_frame.close();
    m_link.StopCommThread();
    const auto quitTime = std::chrono::steady_clock::now() - quitStart;
    EXPECT_TRUE(m_document.IsStopped());
    // Loosely: a farewell to the gone tuner used to hold the quit for 7.5 s.
    EXPECT_LT(quitTime, std::chrono::seconds(3));
}

// The queue drops the batches behind a failed one without a word: the request still ends, and
// the link commands come back.
TEST_F(LiveLinkTest, AFailedPidSupportBatchEndsTheRequest)
{
    ToolSimFaults faults;
    faults.failingQueries = {"get_pid_supported"};
    m_tuner.SetFaults(faults);
    m_document.OnCommand(ID_RECONNECT_TO_TOOL);
    ASSERT_TRUE(PumpUntil([] { return Field("STATUS") == "CRITICAL FAILURE"; })) << Field("STATUS");
    EXPECT_EQ(Field("ERROR"), "Failure querying PIDs!<BR/>Try again through the vehicle info toolbar button.");
    EXPECT_FALSE(m_document.IsPidQueryInProgress());
    ASSERT_TRUE(PumpUntil([this] { return Enabled(ID_DISCONNECT_FROM_TOOL); })) << "Disconnect is not held back";
    EXPECT_TRUE(m_prompts.fileTitles.isEmpty()) << "never the CSV export";
}

// A tuner that never answers the PID-support question: the UI goes on, the link commands wait
// for the request, and the request ends when the tool's time runs out.
TEST_F(LiveLinkTest, ASilentTunerKeepsTheRequestOutstandingUntilItFails)
{
    ToolSimFaults faults;
    faults.silentQueries["get_pid_supported"] = 1000;
    m_tuner.SetFaults(faults);
    m_document.OnCommand(ID_RECONNECT_TO_TOOL);
    ASSERT_TRUE(PumpUntil([this] { return m_document.IsPidQueryInProgress(); }));
    EXPECT_FALSE(Enabled(ID_DISCONNECT_FROM_TOOL));
    EXPECT_FALSE(Enabled(ID_REAL_TIME_DATA_MODE));
    EXPECT_FALSE(Enabled(ID_SETTING_HIGH_SERIAL_BAUD));
    EXPECT_TRUE(PumpUntil([this] { return !m_document.IsPidQueryInProgress(); }));
    EXPECT_EQ(Field("STATUS"), "CRITICAL FAILURE");
}

// Closing the window ends a recording, with its own prompts, before the save question.
TEST_F(LiveLinkTest, ClosingTheWindowWhileRecordingStopsTheRecordingFirst)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(StartLiveDataWithTwoParameters());
    m_document.OnCommand(ID_PLAYBACK_RECORD);
    ASSERT_TRUE(PumpUntil([this] { return RecordedSamples(12) >= 2; }));
    bool stoppedAtQuestion = false;
    m_prompts.onSaveQuestion = [this, &stoppedAtQuestion] { stoppedAtQuestion = m_document.IsStopped(); };
    m_prompts.saveAnswer = IDocumentPrompts::Cancel;
    m_frame.close();
    EXPECT_EQ(m_prompts.fileTitles, QStringList({"Save As"})) << "the recording's own question came first";
    ASSERT_EQ(m_prompts.saveQuestions.size(), 1);
    EXPECT_TRUE(stoppedAtQuestion);
    EXPECT_TRUE(m_tuner.StreamHalted() || PumpUntil([this] { return m_tuner.StreamHalted(); }));
    m_prompts.onSaveQuestion = nullptr;
}

// Stop right after Connect or Record, before the tuner began the stream: the stream they asked
// for never runs behind the stopped document, the queue runs dry, and the next recording records.
TEST_F(LiveLinkTest, AStopBeforeTheStreamBeganLeavesNoStreamRunning)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(StartLiveDataWithTwoParameters());
    CCommThread* thread = m_link.GetCommThread();
    for (int start : {ID_PLAYBACK_CONNECT, ID_PLAYBACK_RECORD}) {
        m_document.OnCommand(start);
        ASSERT_FALSE(m_document.IsStopped()) << start;
        m_document.OnCommand(ID_PLAYBACK_STOP);
        ASSERT_TRUE(m_document.IsStopped()) << start;
        EXPECT_TRUE(PumpUntil([thread] { return thread->GetCommandCount() == 0 && !thread->IsStreaming(); }))
            << start << ": a stream runs that nobody records";
    }
    m_document.OnCommand(ID_PLAYBACK_RECORD);
    ASSERT_TRUE(m_document.IsRecording());
    EXPECT_TRUE(PumpUntil([this] { return RecordedSamples(12) >= 3; }));
    m_document.OnCommand(ID_PLAYBACK_STOP);
    EXPECT_TRUE(PumpUntil([thread] { return !thread->IsStreaming(); }));
}

namespace {

// A tuner that streams on for a while after the program asked it to stop, longer than the
// program's halts wait.
ToolSimConfig TunerThatHaltsLate()
{
    ToolSimConfig config = QuickTunerConfig();
    config.faults.lateHaltMs = 1500;
    return config;
}

class LateHaltTest : public LiveLinkTest
{
protected:
    LateHaltTest() : LiveLinkTest(TunerThatHaltsLate()) {}
};

} // namespace

// The end of a stream that outlived its recording does not end the recording started after it.
TEST_F(LateHaltTest, AStreamThatEndsLateDoesNotEndTheNextRecording)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(StartLiveDataWithTwoParameters());
    CCommThread* thread = m_link.GetCommThread();
    m_document.OnCommand(ID_PLAYBACK_RECORD);
    ASSERT_TRUE(PumpUntil([this] { return RecordedSamples(12) >= 3; }));
    m_document.OnCommand(ID_PLAYBACK_STOP);
    ASSERT_TRUE(m_document.IsStopped());
    ASSERT_TRUE(thread->IsStreaming()) << "the tuner has not ended the first stream yet";

    m_prompts.saveAnswer = IDocumentPrompts::No;
    m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
    m_document.OnCommand(ID_PLAYBACK_RECORD);
    ASSERT_TRUE(m_document.IsRecording());
    // The first stream's last packets may still join the recording; its end must not end it.
    ASSERT_TRUE(PumpUntil([this] { return m_tuner.StreamsBegun() == 2; }));
    const int samples = RecordedSamples(12);
    EXPECT_TRUE(PumpUntil([this, samples] { return RecordedSamples(12) >= samples + 3; }));
    EXPECT_TRUE(m_document.IsRecording()) << "ended by the first stream's end";
    m_document.OnCommand(ID_PLAYBACK_STOP);
    EXPECT_TRUE(PumpUntil([thread] { return !thread->IsStreaming(); }));
}

namespace {

ToolSimConfig TunerWithLogs(std::vector<std::string> names)
{
    ToolSimConfig config = QuickTunerConfig();
    config.logNames = std::move(names);
    return config;
}

class LogDownloadTest : public LiveLinkTest
{
protected:
    explicit LogDownloadTest(ToolSimConfig config = QuickTunerConfig()) : LiveLinkTest(std::move(config)) {}

    // Download, and wait until no request to the tool is outstanding any more.
    bool DownloadUntilDone(const std::function<bool()>& done)
    {
        EXPECT_TRUE(Enabled(ID_DOWNLOAD_LOG_DATA));
        m_document.OnCommand(ID_DOWNLOAD_LOG_DATA);
        return PumpUntil([this, &done] { return !m_document.IsPidQueryInProgress() && done(); });
    }
    // Yes to a log for playback, the tuner's LOG0002, until it plays.
    bool DownloadOneLogForPlayback()
    {
        m_prompts.yesNoAnswers = {true};
        m_prompts.downloadChoice = QStringList{"LOG0002"};
        return DownloadUntilDone([this] { return m_document.GetDataSource() == CVelmoraDoc::SourceDownload; });
    }
    // Every channel of the log is bound to the records the manager holds now, and converts.
    void ExpectChannelsBoundToTheirRecords()
    {
        CLogData& log = m_document.GetLogData();
        ASSERT_GT(log.GetChannelCount(), 0);
        for (int32_t index = 0; index < log.GetChannelCount(); ++index) {
            const CParamDescriptor* channel = log.GetChannel(index);
            const uint32_t address = channel->GetAddress()->GetAddress32();
            EXPECT_EQ(channel->GetPidRecord(), g_PidRecordMgr.FindRecord(CPidRecordKey(address, "PCM"))) << address;
            EXPECT_FALSE(channel->GetValueText(0).empty()) << address;
        }
    }
    std::vector<std::string> RequestedLogs() const
    {
        std::vector<std::string> files;
        for (const std::string& text : m_tuner.RequestTexts()) {
            const RpcRequest request = ParseRpcRequest(text);
            for (const RpcQuery& query : request.queries) {
                if (query.name == "get_log_data")
                    files.push_back(query.Attribute("file"));
            }
        }
        return files;
    }
};

} // namespace

TEST_F(LogDownloadTest, OneLogDownloadedPlaysAtOnceAndSaveProposesTheToolsName)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(DownloadOneLogForPlayback());

    EXPECT_EQ(m_prompts.offeredDownloads, QList<QStringList>{QStringList({"LOG0001", "LOG0002"})});
    EXPECT_EQ(m_prompts.questions, QStringList{"Download a Log File for Playback?"});
    EXPECT_EQ(RequestedLogs(), std::vector<std::string>{"LOG0002.LOG"});
    EXPECT_EQ(Page(), "PLAY_BACK.HTM");
    EXPECT_EQ(Field("STATUS"), "Log Data Downloaded");
    EXPECT_EQ(Field("ERROR"), "&nbsp;");
    EXPECT_EQ(m_document.GetLogData().GetNotes(), "Recorded by the tool as LOG0002");
    EXPECT_TRUE(m_document.HasLogData());
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_FALSE(std::filesystem::exists(CVelmoraDoc::DownloadFilePath())) << "loaded, the transfer file goes";
    EXPECT_FALSE(m_document.IsWaitDialogShown());
    EXPECT_GT(TreeParamCount(), 0);
    ExpectChannelsBoundToTheirRecords();
    for (int command : {ID_DOWNLOAD_LOG_DATA, ID_DISCONNECT_FROM_TOOL, ID_REQUERY_VEHICLE_INFO, ID_FILE_SAVE})
        EXPECT_TRUE(Enabled(command)) << command;

    ScopedTempDir saved;
    m_prompts.fileAnswer = QString::fromStdString(saved.Path() + "/kept.log");
    ASSERT_TRUE(m_document.OnFileSave());
    EXPECT_EQ(m_prompts.suggestions.last(), QStringLiteral("LOG0002.LOG"));
    EXPECT_NE(SavedLogText(saved.Path() + "/kept.log").find("Recorded by the tool as LOG0002"), std::string::npos);
}

// A downloaded log brings its own parameter records; the connected vehicle's support comes back
// from its file, without a question: live-data mode then offers what it offered before, and the
// dashboard kept through the download records.
TEST_F(LogDownloadTest, LiveDataModeAfterADownloadOffersWhatItOfferedBeforeAndRecords)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(StartLiveDataWithTwoParameters());
    const std::vector<std::string> offered = TreePaths();
    EXPECT_TRUE(HasGroup(offered, "Analog Inputs")) << testing::PrintToString(offered);
    ASSERT_TRUE(DownloadOneLogForPlayback());
    const size_t asked = CountOf(m_tuner.QueriesSeen(), "get_pid_supported");

    m_prompts.saveAnswer = IDocumentPrompts::No;
    m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
    EXPECT_EQ(Page(), "LIVE_DATA.HTM");
    EXPECT_EQ(TreePaths(), offered);
    m_prompts.fileAnswer.clear();
    m_document.OnCommand(ID_PLAYBACK_RECORD);
    EXPECT_TRUE(m_prompts.messages.isEmpty()) << m_prompts.messages.join("\n").toStdString();
    ASSERT_TRUE(m_document.IsRecording());
    EXPECT_TRUE(PumpUntil([this] { return RecordedSamples(12) >= 2 && RecordedSamples(5) >= 2; }));
    m_document.OnCommand(ID_PLAYBACK_STOP);
    EXPECT_EQ(CountOf(m_tuner.QueriesSeen(), "get_pid_supported"), asked) << "nothing asked again";
}

// Without the vehicle's support file (removed, or unreadable), after a download replaced the
// records, live-data mode asks the tool again: what it says is supported joins the tree as the
// answers come, and the log and the tabs the user has stay.
TEST_F(LogDownloadTest, SupportAnsweredInLiveDataModeJoinsTheTreeAndKeepsTheTabs)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(StartLiveDataWithTwoParameters());
    const std::vector<std::string> offered = TreePaths();
    std::filesystem::remove(CPidRecordMgr::SupportFilePath(kTunerVin));
    ASSERT_TRUE(DownloadOneLogForPlayback());
    const size_t asked = CountOf(m_tuner.QueriesSeen(), "get_pid_supported");

    m_prompts.saveAnswer = IDocumentPrompts::No;
    m_document.OnCommand(ID_REAL_TIME_DATA_MODE);
    ASSERT_TRUE(m_document.IsPidQueryInProgress());
    ASSERT_TRUE(PumpUntil([this] { return !m_document.IsPidQueryInProgress(); }));
    EXPECT_GT(CountOf(m_tuner.QueriesSeen(), "get_pid_supported"), asked);
    EXPECT_EQ(m_document.GetDataSource(), CVelmoraDoc::SourceLive);
    EXPECT_EQ(TreePaths(), offered);
    for (uint32_t address : {12u, 5u}) {
        const CParamTreeItem* item = FindTreeItem(address);
        ASSERT_NE(item, nullptr) << address;
        EXPECT_TRUE(m_frame.GetParamsView()->IsParamInAnyTab(*item->GetAddress())) << address;
    }
    m_prompts.fileAnswer.clear();
    m_document.OnCommand(ID_PLAYBACK_RECORD);
    ASSERT_TRUE(m_document.IsRecording());
    EXPECT_TRUE(PumpUntil([this] { return RecordedSamples(12) >= 2 && RecordedSamples(5) >= 2; }));
    m_document.OnCommand(ID_PLAYBACK_STOP);
}

// What the download shows when the list or the log does not come as it should; the link stays
// usable every time.
TEST_F(LogDownloadTest, FailedOrUnreadableDownloadsAreReportedAndEndTheRequest)
{
    ASSERT_TRUE(ConnectUntilReady());
    struct Case
    {
        const char* what;
        std::function<void(ToolSimFaults&)> listFault; // ordered before the list is asked for
        std::function<void(ToolSimFaults&)> logFault; // ordered once the list came
        std::string message; // the message box
        std::string error; // the page's ERROR
    };
    const std::string none;
    const Case cases[] = {
        {"the list query fails", [](ToolSimFaults& f) { f.failingQueries = {"file_list_directory"}; }, nullptr,
         "There was a failure querying the list of log files on the Tool.", none},
        {"the transfer fails", nullptr,
         [](ToolSimFaults& f) {
             f.silentQueries = {{"get_log_data", 3}};
         },
         none, "Unable to download log data.<BR/>Does the tool have a recorded log?"},
        {"the download is not XML", nullptr, [](ToolSimFaults& f) { f.nonXmlReplies = 1; }, none,
         "Downloaded file has incorrect format."},
        {"the tool complains in the log", nullptr, [](ToolSimFaults& f) { f.logDataError = "Log <memory> bad"; }, none,
         "Log &lt;memory&gt; bad"},
        {"the tool sends an empty log", nullptr, [](ToolSimFaults& f) { f.emptyLogs = 1; }, none,
         "LOG0001.LOG --> downloaded Data Log was empty."},
        {"the tool reports a problem", nullptr,
         [](ToolSimFaults& f) {
             f.failingQueries = {"get_log_data"};
             f.failureStatus = "Busy";
         },
         none, "The problem reported was: &#39;Busy&#39;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolSimFaults listFaults;
        if (c.listFault)
            c.listFault(listFaults);
        m_tuner.SetFaults(listFaults);
        m_prompts.messages.clear();
        m_prompts.yesNoAnswers = {true};
        m_prompts.downloadChoice = QStringList{"LOG0001"};
        m_prompts.onDownloadChoice = [this, &c] {
            ToolSimFaults logFaults;
            if (c.logFault)
                c.logFault(logFaults);
            m_tuner.SetFaults(logFaults);
        };
        GetInfoPageState().SetInfoPageField("ERROR", "");
        const bool expectBox = !c.message.empty();
        ASSERT_TRUE(DownloadUntilDone([this, &c, expectBox] {
            return expectBox ? !m_prompts.messages.isEmpty() : Field("ERROR") == c.error;
        })) << Field("ERROR");
        if (expectBox) {
            EXPECT_EQ(m_prompts.messages, QStringList{QString::fromStdString(c.message)});
        }
        EXPECT_FALSE(m_document.IsDownloadInProgress());
        EXPECT_FALSE(m_document.IsWaitDialogShown());
        EXPECT_FALSE(m_document.HasLogData());
        for (int command : {ID_DOWNLOAD_LOG_DATA, ID_DISCONNECT_FROM_TOOL, ID_REQUERY_VEHICLE_INFO})
            EXPECT_TRUE(PumpUntil([this, command] { return Enabled(command); })) << command;
    }
    m_prompts.onDownloadChoice = nullptr;
    m_tuner.SetFaults(ToolSimFaults());
}

TEST_F(LogDownloadTest, CancellingAnyQuestionEndsTheDownload)
{
    ASSERT_TRUE(ConnectUntilReady());
    struct Case
    {
        const char* what;
        QList<bool> answers;
        std::optional<QStringList> choice;
        QString file;
        QStringList messages;
    };
    const Case cases[] = {
        {"no to both questions", {false, false}, QStringList{"LOG0001"}, "x.log", {}},
        {"the choice cancelled", {true}, std::nullopt, "x.log", {}},
        {"two logs to play", {true}, QStringList{"LOG0001", "LOG0002"}, "x.log", {"Only One File can be Selected!"}},
        {"the save dialog cancelled", {false, true}, QStringList{"LOG0001"}, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompts.messages.clear();
        m_prompts.yesNoAnswers = c.answers;
        m_prompts.downloadChoice = c.choice;
        m_prompts.fileAnswer = c.file;
        ASSERT_TRUE(DownloadUntilDone([] { return Field("ERROR") == "Log download cancelled by user."; }));
        EXPECT_EQ(m_prompts.messages, c.messages);
        EXPECT_FALSE(m_document.IsDownloadInProgress());
        EXPECT_TRUE(RequestedLogs().empty());
        EXPECT_TRUE(Enabled(ID_DOWNLOAD_LOG_DATA));
        GetInfoPageState().SetInfoPageField("ERROR", "");
    }
}

namespace {

// Logs whose names would leave the folder they are saved in, among three sound ones.
class SeveralLogsTest : public LogDownloadTest
{
protected:
    SeveralLogsTest()
        : LogDownloadTest(TunerWithLogs({"../escaped", "LOG0001", "/tmp/absolute", "LOG0002", "sub/LOG9", "..", "",
                                         std::string(300, 'L'), "LOG0003"}))
    {
    }
};

} // namespace

TEST_F(SeveralLogsTest, SavesEachChosenLogInListOrderIntoTheChosenFolderWithoutReplacingUnasked)
{
    ASSERT_TRUE(ConnectUntilReady());
    ScopedTempDir target;
    const std::string folder = target.Path() + "/chosen";
    std::filesystem::create_directory(folder);
    std::ofstream(folder + "/LOG0002.LOG") << "the user's own file";
    m_prompts.yesNoAnswers = {false, true, false}; // not for playback; several; keep LOG0002.LOG
    m_prompts.downloadChoice = QStringList{"LOG0001", "LOG0002", "LOG0003"};
    m_prompts.fileAnswer = QString::fromStdString(folder + "/first.log");
    ASSERT_TRUE(DownloadUntilDone([] { return Field("STATUS") == "Downloaded and Saved LOG0003.LOG"; }))
        << Field("STATUS") << " " << Field("ERROR");

    EXPECT_EQ(m_prompts.offeredDownloads, QList<QStringList>{QStringList({"LOG0001", "LOG0002", "LOG0003"})})
        << "names that would leave the folder are not offered";
    EXPECT_EQ(m_prompts.suggestions.last(), QStringLiteral("LOG0001.LOG"));
    EXPECT_EQ(RequestedLogs(), (std::vector<std::string>{"LOG0001.LOG", "LOG0002.LOG", "LOG0003.LOG"}));
    ASSERT_EQ(m_prompts.questions.size(), 3);
    EXPECT_TRUE(m_prompts.questions[2].contains(QStringLiteral("LOG0002.LOG already exists")));
    EXPECT_NE(SavedLogText(folder + "/LOG0001.LOG").find("Recorded by the tool as LOG0001"), std::string::npos);
    EXPECT_NE(SavedLogText(folder + "/LOG0003.LOG").find("Recorded by the tool as LOG0003"), std::string::npos);
    std::ifstream kept(folder + "/LOG0002.LOG");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own file");
    EXPECT_FALSE(std::filesystem::exists(folder + "/first.log"));
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(target.Path()))
        written.push_back(entry.path().lexically_relative(target.Path()).string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written,
              (std::vector<std::string>{"chosen", "chosen/LOG0001.LOG", "chosen/LOG0002.LOG", "chosen/LOG0003.LOG"}));
    EXPECT_EQ(Field("ERROR"), "");
    EXPECT_EQ(Page(), "CONNECTED.HTM") << "the connected vehicle's page, its support still known";
    EXPECT_FALSE(m_document.IsDownloadInProgress());
    EXPECT_FALSE(m_document.IsModified());
    EXPECT_EQ(m_document.GetPathName().toStdString(), folder + "/LOG0003.LOG");
    ExpectChannelsBoundToTheirRecords();
    EXPECT_TRUE(Enabled(ID_DOWNLOAD_LOG_DATA));
}

TEST_F(SeveralLogsTest, AFailedSaveIsReportedAndEndsTheDownload)
{
    ASSERT_TRUE(ConnectUntilReady());
    ScopedTempDir target;
    // The chosen folder goes before the first log arrives: nothing can be saved there.
    const std::string folder = target.Path() + "/gone";
    std::filesystem::create_directory(folder);
    m_prompts.yesNoAnswers = {false, true};
    m_prompts.downloadChoice = QStringList{"LOG0001", "LOG0002"};
    m_prompts.fileAnswer = QString::fromStdString(folder + "/LOG0001.LOG");
    m_prompts.onDownloadChoice = [&folder] { std::filesystem::remove_all(folder); };
    ASSERT_TRUE(DownloadUntilDone([] { return Field("STATUS") == "Download stopped"; })) << Field("STATUS");
    m_prompts.onDownloadChoice = nullptr;

    EXPECT_EQ(Field("ERROR"), "The downloaded log could not be saved as " + folder +
                                  "/LOG0001.LOG. Cannot create a temporary file for " + folder +
                                  "/LOG0001.LOG: No such file or directory");
    EXPECT_EQ(RequestedLogs(), std::vector<std::string>{"LOG0001.LOG"}) << "the list ends at the failure";
    EXPECT_FALSE(m_document.IsDownloadInProgress());
    EXPECT_TRUE(m_document.IsModified()) << "the downloaded log can still be saved elsewhere";
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(Enabled(ID_DOWNLOAD_LOG_DATA));
}

// A log that arrives is no file's until it is saved: after the second log of a download could
// not be saved, the document's Save asks where to keep it instead of writing it over the first.
TEST_F(SeveralLogsTest, ALogThatCouldNotBeSavedIsNeverSavedOverTheOneBefore)
{
    ASSERT_TRUE(ConnectUntilReady());
    ScopedTempDir target;
    const std::string folder = target.Path();
    std::filesystem::create_directory(folder + "/LOG0002.LOG");
    m_prompts.yesNoAnswers = {false, true, true}; // not for playback; several; replace LOG0002.LOG
    m_prompts.downloadChoice = QStringList{"LOG0001", "LOG0002"};
    m_prompts.fileAnswer = QString::fromStdString(folder + "/LOG0001.LOG");
    ASSERT_TRUE(DownloadUntilDone([] { return Field("STATUS") == "Download stopped"; })) << Field("STATUS");
    ASSERT_EQ(Field("ERROR"), "The downloaded log could not be saved as " + folder + "/LOG0002.LOG. " + folder +
                                  "/LOG0002.LOG is not a regular file.");
    const std::string first = ReadFileBytes(folder + "/LOG0001.LOG");
    ASSERT_NE(SavedLogText(folder + "/LOG0001.LOG").find("Recorded by the tool as LOG0001"), std::string::npos);
    EXPECT_EQ(m_document.GetPathName().toStdString(), folder + "/LOG0002.LOG") << "the title names the log shown";
    ASSERT_TRUE(m_document.IsModified());

    const int asked = m_prompts.suggestions.size();
    m_prompts.fileAnswer = QString::fromStdString(folder + "/Elsewhere.LOG");
    ASSERT_TRUE(m_document.OnFileSave());
    EXPECT_EQ(m_prompts.suggestions.size(), asked + 1) << "Save asks where";
    EXPECT_TRUE(ReadFileBytes(folder + "/LOG0001.LOG") == first) << "the first log keeps its bytes";
    EXPECT_NE(SavedLogText(folder + "/Elsewhere.LOG").find("Recorded by the tool as LOG0002"), std::string::npos);
}

namespace {

// A tool's name that it offers, but that with ".LOG" is longer than a log's name in the folder
// may be.
std::string OverlongLogName()
{
    return std::string(CLogFileList::kMaxNameLength - 2, 'N');
}

class UnsavedLogTest : public LogDownloadTest
{
protected:
    UnsavedLogTest() : LogDownloadTest(TunerWithLogs({"LOG0001", "LOG0002", OverlongLogName()})) {}
};

} // namespace

// Of two logs, the first is saved, so that the document held its file; the second is not saved.
// The title, Save As and the page's message name the second by its own name, never the first.
TEST_F(UnsavedLogTest, ALogThatIsNotSavedIsNamedByItsOwnNameNotByTheOneSavedBefore)
{
    ASSERT_TRUE(ConnectUntilReady());
    struct Case
    {
        const char* what;
        std::string second; // the tool's name of the second log
        bool fileThere; // a file of the second log's name is in the folder already, and kept
        std::function<void(ToolSimFaults&)> secondFault; // ordered once the first log is saved
        std::string error; // the page's ERROR once the second log came
    };
    const Case cases[] = {
        {"the file there is kept", "LOG0002", true, nullptr, "LOG0002.LOG was not saved: the file there was kept."},
        {"the name is no file's in the folder", OverlongLogName(), false, nullptr,
         OverlongLogName() + ".LOG was not saved: the name is not one of a file in the folder."},
        {"the downloaded file does not read as a log", "LOG0002", false,
         [](ToolSimFaults& f) { f.logDataError = "Log memory bad"; }, "Log memory bad"},
        {"the log has no samples", "LOG0002", false, [](ToolSimFaults& f) { f.emptyLogs = 1; },
         "LOG0002.LOG --> downloaded Data Log was empty."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempDir target;
        const std::string folder = target.Path();
        if (c.fileThere)
            std::ofstream(folder + "/" + c.second + ".LOG") << "the user's own file";
        m_prompts.yesNoAnswers = {false, true, false}; // not for playback; several; keep the file there
        m_prompts.downloadChoice = QStringList{"LOG0001", QString::fromStdString(c.second)};
        m_prompts.fileAnswer = QString::fromStdString(folder + "/LOG0001.LOG");
        bool firstSaved = false;
        const QMetaObject::Connection onSave =
            QObject::connect(&m_document, &CVelmoraDoc::RecentFilesChanged, [this, &c, &firstSaved] {
                ToolSimFaults faults;
                if (!firstSaved && c.secondFault)
                    c.secondFault(faults);
                m_tuner.SetFaults(faults);
                firstSaved = true;
            });
        GetInfoPageState().SetInfoPageField("ERROR", "");
        const bool done = DownloadUntilDone([this, &c] { return Field("ERROR") == c.error; });
        QObject::disconnect(onSave);
        m_tuner.SetFaults(ToolSimFaults());
        ASSERT_TRUE(done) << Field("ERROR");
        ASSERT_TRUE(firstSaved);
        EXPECT_FALSE(m_document.IsDownloadInProgress());
        EXPECT_EQ(RequestedLogs().back(), c.second + ".LOG");

        const std::string name = c.second + ".LOG";
        EXPECT_EQ(m_document.GetTitle().toStdString(), name);
        EXPECT_EQ(m_frame.windowTitle().toStdString(), name + " - Velmora");
        m_prompts.fileAnswer.clear();
        EXPECT_FALSE(m_document.OnFileSaveAs());
        EXPECT_EQ(m_prompts.suggestions.last().toStdString(), name) << "what Save As proposes";
        EXPECT_NE(SavedLogText(folder + "/LOG0001.LOG").find("Recorded by the tool as LOG0001"), std::string::npos);
    }
}

namespace {

// A log name in ISO-8859-1 and one in UTF-8, as a tool may keep them.
class ToolLogNamesTest : public LogDownloadTest
{
protected:
    ToolLogNamesTest() : LogDownloadTest(TunerWithLogs({"Temp\xe9", "Caf\xc3\xa9"})) {}
};

} // namespace

// The names are offered as the texts of a log are shown, and the one chosen goes back to the
// tool as its own bytes.
TEST_F(ToolLogNamesTest, ALogNameGoesBackToTheToolAsItsOwnBytes)
{
    ASSERT_TRUE(ConnectUntilReady());
    m_prompts.yesNoAnswers = {true};
    m_prompts.downloadChoice = QStringList{QStringLiteral(u"Tempé")};
    ASSERT_TRUE(DownloadUntilDone([this] { return m_document.GetDataSource() == CVelmoraDoc::SourceDownload; }));

    EXPECT_EQ(m_prompts.offeredDownloads,
              QList<QStringList>{QStringList({QStringLiteral(u"Tempé"), QStringLiteral(u"Café")})});
    EXPECT_EQ(RequestedLogs(), std::vector<std::string>{"Temp\xe9.LOG"});
    EXPECT_EQ(m_document.GetLogData().GetNotes(), "Recorded by the tool as Temp\xe9");
}

namespace {

class NoLogsTest : public LogDownloadTest
{
protected:
    NoLogsTest() : LogDownloadTest(TunerWithLogs({})) {}
};

class LegacyDownloadTest : public LogDownloadTest
{
protected:
    LegacyDownloadTest() : LogDownloadTest(QuickTunerConfig(ToolSimConfig::Kind::LegacyTool)) {}
};

} // namespace

TEST_F(NoLogsTest, AToolWithoutLogsSaysSoAndLeavesNothingOutstanding)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(DownloadUntilDone([this] { return !m_prompts.messages.isEmpty(); }));
    EXPECT_EQ(m_prompts.messages, QStringList{"No files were found on the tool for download."});
    EXPECT_EQ(Field("ERROR"), "No files were found on the tool for download.");
    EXPECT_TRUE(m_prompts.offeredDownloads.isEmpty());
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_EQ(m_document.GetRepliesExpected(), 0);
    for (int command : {ID_DOWNLOAD_LOG_DATA, ID_DISCONNECT_FROM_TOOL, ID_REAL_TIME_DATA_MODE})
        EXPECT_TRUE(Enabled(command)) << command;
}

TEST_F(LegacyDownloadTest, ALegacyToolIsAskedToUploadAndItsLogArrivesByBlockTransfer)
{
    m_document.OnCommand(ID_RECONNECT_TO_TOOL);
    ASSERT_TRUE(PumpUntil([this] { return Enabled(ID_DOWNLOAD_LOG_DATA); }));
    m_document.OnCommand(ID_DOWNLOAD_LOG_DATA);
    EXPECT_EQ(Field("ERROR"), "On your Ravlin, select Options.<BR/>Then select Troubleshooting.<BR/>Then select Log "
                              "Upload.<BR/>The transfer may take several minutes.");
    EXPECT_EQ(Page(), "GET_INFO.HTM");
    ASSERT_TRUE(PumpUntil([this] { return m_document.GetDataSource() == CVelmoraDoc::SourceDownload; }));
    EXPECT_FALSE(m_tuner.BlocksSent().empty());
    EXPECT_TRUE(m_tuner.QueriesSeen().empty()) << "a legacy tool is asked nothing";
    EXPECT_TRUE(m_prompts.offeredDownloads.isEmpty());
    EXPECT_EQ(Page(), "PLAY_BACK.HTM");
    EXPECT_TRUE(m_document.HasLogData());
    EXPECT_TRUE(m_document.IsModified());
    EXPECT_EQ(m_document.GetToolInfo().XPathString("//ravl_version/@part"), "u0000");
    // The legacy vehicle's identity says it has no live data.
    EXPECT_EQ(Field("STATUS"), "(Live Data Unavailable)");
    EXPECT_FALSE(std::filesystem::exists(CVelmoraDoc::DownloadFilePath()));
    EXPECT_TRUE(Enabled(ID_DOWNLOAD_LOG_DATA));
}

// A log opened from a file while the tuner is connected is saved with the analog inputs the
// tuner has now.
TEST_F(LiveLinkTest, SavingWhileConnectedTakesTheToolsAnalogInputs)
{
    ASSERT_TRUE(ConnectUntilReady());
    CXmlDom reply(m_tuner.LogDocumentFor("LOG0001"));
    const TiXmlNode* data = reply.XPathNode("//log_data");
    ASSERT_NE(data, nullptr);
    CXmlDom bare;
    auto* root = new TiXmlElement("log_document");
    root->LinkEndChild(data->Clone());
    bare.LinkEndChild(root);
    ScopedTempDir folder;
    std::ofstream(folder.Path() + "/bare.xml") << bare.GetXml();
    m_document.OpenDocumentFile(QString::fromStdString(folder.Path() + "/bare.xml"));
    ASSERT_TRUE(m_document.HasLogData());
    ASSERT_TRUE(m_document.GetLogData().GetAnalogInputs().empty());

    m_prompts.fileAnswer = QString::fromStdString(folder.Path() + "/saved.log");
    ASSERT_TRUE(m_document.OnFileSaveAs());
    const std::string saved = SavedLogText(folder.Path() + "/saved.log");
    EXPECT_NE(saved.find("Wideband AFR"), std::string::npos);
    EXPECT_NE(saved.find("Exhaust Gas Temp"), std::string::npos);
}

// The status bar tells the state of the moment: a paused recording says so and a stopped one does
// not; a new live-data mode or download starts without the running time of the recording before.
TEST_F(LogDownloadTest, TheStatusBarShowsTheStateOfTheMoment)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(StartLiveDataWithTwoParameters());
    m_prompts.fileAnswer.clear();
    m_prompts.saveAnswer = IDocumentPrompts::No;
    m_prompts.yesNoAnswers = {true};
    m_prompts.downloadChoice = QStringList{"LOG0002"};
    const auto status = [this] { return m_frame.GetStatusBarText().toStdString(); };
    const auto pausedStream = [this, &status] {
        const std::string before = status();
        m_document.OnCommand(ID_PLAYBACK_CONNECT);
        ASSERT_TRUE(PumpUntil([&] { return status() != before && m_frame.GetStatusBarText().endsWith(" PAUSED"); }))
            << status();
    };
    const auto stop = [this] {
        m_document.OnCommand(ID_PLAYBACK_STOP);
        ASSERT_TRUE(PumpUntil([this] { return !m_link.GetCommThread()->IsStreaming(); }));
    };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* shows; // the status bar's whole text
    };
    const Step steps[] = {
        {"a paused recording", pausedStream, "Running Time: [0-9:.]+ PAUSED"},
        {"stopped", stop, "Running Time: [0-9:.]+"},
        {"live-data mode again", [this] { m_document.OnCommand(ID_REAL_TIME_DATA_MODE); },
         "[0-9]+% of live data parameter capacity used\\."},
        {"paused again", pausedStream, "Running Time: [0-9:.]+ PAUSED"},
        {"stopped again", stop, "Running Time: [0-9:.]+"},
        {"a download asked for", [this] { m_document.OnCommand(ID_DOWNLOAD_LOG_DATA); }, ""},
        {"the download played",
         [this] {
             ASSERT_TRUE(PumpUntil([this] { return m_document.GetDataSource() == CVelmoraDoc::SourceDownload; }));
         },
         "Playback Position: 0:00:00\\.000"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(std::regex_match(status(), std::regex(step.shows))) << status();
    }
}

namespace {

// What the link may bring while the user works on the log shown: the tuner's other log, or the
// vehicle's information again (as a tuner that reconnects sends it), which reloads the
// parameter records the log's channels convert with.
enum class Arrival { OtherLog, VehicleInfo };
// While the file window is open, or once the file is being written.
enum class Moment { FileWindow, Writing };
enum class Operation { ExportToCsv, SaveAs };

// The log the user works on is long enough to be written in several steps (a CSV of a few
// megabytes); the one that arrives is short, as in the field, so that each shows in a file.
const int kLongLogSamples = 100'000;
const int kShortLogSamples = 90;
// A log that is only saved or exported after the file window closes needs no length, only one
// of its own, so that its file is no copy of the one that arrives.
const int kFileWindowLogSamples = 1'000;

// The tuner's name of the downloaded log shown, from the notes the tuner gives each log.
std::string ShownLogName(CVelmoraDoc& document)
{
    const std::string notes = document.GetLogData().GetNotes();
    const size_t name = notes.rfind(' ');
    return name == std::string::npos ? notes : notes.substr(name + 1);
}

class ArrivalDuringWorkTest : public LogDownloadTest
{
protected:
    // The tuner's log of that name has arrived and plays, as a log downloaded for playback.
    bool ShowDownloadedLog(const std::string& name, int samples)
    {
        Arrive(name, samples);
        return PumpUntil([&] {
            return !std::filesystem::exists(CVelmoraDoc::DownloadFilePath()) && ShownLogName(m_document) == name;
        });
    }
    // The file the operation wrote, as it compares: the rows of a CSV, a saved log's text.
    static std::string Written(Operation operation, const std::string& path)
    {
        return operation == Operation::ExportToCsv ? ReadFileBytes(path) : SavedLogText(path);
    }
    bool Run(Operation operation, const std::string& path)
    {
        m_prompts.fileAnswer = QString::fromStdString(path);
        return operation == Operation::ExportToCsv ? m_document.OnFileExportToCSV() : m_document.OnFileSaveAs();
    }
    static const CTransferProgressDlg* ShownProgress()
    {
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (const auto* progress = qobject_cast<const CTransferProgressDlg*>(window);
                progress && progress->isVisible())
                return progress;
        }
        return nullptr;
    }
    // Posts what arrives as the communications thread posts it, through the bridge.
    void Arrive(const std::string& logName, int samples)
    {
        std::ofstream(CVelmoraDoc::DownloadFilePath()) << m_tuner.LogDocumentFor(logName, samples);
        m_bridge.Post(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_LOG_DOWNLOADED, nullptr);
    }
    void Bring(Arrival arrival)
    {
        if (arrival == Arrival::OtherLog)
            Arrive("LOG0001", kShortLogSamples);
        else
            m_bridge.Post(CommPost::WM_COMM_RESULT, CommPost::ID_COMM_VEHICLE_INFO_READY, nullptr);
    }
};

} // namespace

// The link brings something while the user exports or saves the downloaded log shown, in the
// file window or while the file is written. It waits until the file is written, which holds the
// log that was shown when the user chose the command, and is handled right after.
TEST_F(ArrivalDuringWorkTest, WhatTheLinkBringsDuringAnExportOrASaveWaitsUntilTheFileIsWritten)
{
    ASSERT_TRUE(ConnectUntilReady());
    ScopedTempDir folder;
    struct Case
    {
        Operation operation;
        Moment moment;
        Arrival arrival;
    };
    const Case cases[] = {
        {Operation::ExportToCsv, Moment::FileWindow, Arrival::OtherLog},
        {Operation::ExportToCsv, Moment::Writing, Arrival::OtherLog},
        {Operation::ExportToCsv, Moment::FileWindow, Arrival::VehicleInfo},
        {Operation::ExportToCsv, Moment::Writing, Arrival::VehicleInfo},
        {Operation::SaveAs, Moment::FileWindow, Arrival::OtherLog},
        {Operation::SaveAs, Moment::Writing, Arrival::OtherLog},
        {Operation::SaveAs, Moment::FileWindow, Arrival::VehicleInfo},
        {Operation::SaveAs, Moment::Writing, Arrival::VehicleInfo},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << run << (c.operation == Operation::SaveAs ? ": save" : ": export")
                                        << (c.moment == Moment::Writing ? " while writing" : " in the file window")
                                        << (c.arrival == Arrival::OtherLog ? ", a log" : ", vehicle information"));
        // The vehicle's support is not known yet (its file is gone, or it was never asked), so
        // its information, when it comes, loads the parameter records anew.
        g_PidRecordMgr.DeletePidSupportedInfo(kTunerVin);
        ASSERT_TRUE(
            ShowDownloadedLog("LOG0002", c.moment == Moment::Writing ? kLongLogSamples : kFileWindowLogSamples));
        const std::string stem = folder.Path() + "/" + std::to_string(run++);
        m_prompts.onFileName = nullptr;
        ASSERT_TRUE(Run(c.operation, stem + "-alone")) << "the file when nothing comes";

        // It comes, and the events are let through until the bridge has handed it on, as the
        // file window's own loop or the write's progress window lets them through.
        const size_t delivered = m_errorTexts.size();
        const auto arrive = [&] {
            Bring(c.arrival);
            EXPECT_TRUE(PumpUntil([&] { return m_errorTexts.size() > delivered; }));
            EXPECT_EQ(m_document.GetWaitingLinkResults(), 1u) << "it waits for the operation";
        };
        // A timer of no interval runs each time the operation lets the events through; it
        // brings the arrival once the bar shows the writing begun and not yet done.
        const int writingBegins = c.operation == Operation::ExportToCsv ? 0 : 20;
        QTimer writing;
        QObject::connect(&writing, &QTimer::timeout, [&] {
            const CTransferProgressDlg* progress = ShownProgress();
            if (progress && progress->GetProgress() > writingBegins && progress->GetProgress() < 100) {
                writing.stop();
                arrive();
            }
        });
        m_prompts.onFileName = [&] {
            if (c.moment == Moment::Writing)
                writing.start(0);
            else
                arrive();
        };
        EXPECT_TRUE(Run(c.operation, stem + "-met"));
        m_prompts.onFileName = nullptr;
        writing.stop();
        ASSERT_GT(m_errorTexts.size(), delivered) << "it came while the operation ran";
        EXPECT_TRUE(Written(c.operation, stem + "-met") == Written(c.operation, stem + "-alone"))
            << "the log shown is written whole";

        if (c.arrival == Arrival::OtherLog) {
            EXPECT_TRUE(PumpUntil([&] { return ShownLogName(m_document) == "LOG0001"; }))
                << "then the log that came plays";
        }
        EXPECT_TRUE(
            PumpUntil([&] { return m_document.GetWaitingLinkResults() == 0 && !m_document.IsPidQueryInProgress(); }));
        ExpectChannelsBoundToTheirRecords();
    }
}

// A window that waits for the user holds what the link brings too: a log that arrives while a
// parameter's properties are edited comes once the window has closed, so OK stores the edit in
// the channel the window showed, which is still the log's.
TEST_F(ArrivalDuringWorkTest, ALogThatArrivesWhileAWindowWaitsForTheUserComesOnceItCloses)
{
    ASSERT_TRUE(ConnectUntilReady());
    ASSERT_TRUE(ShowDownloadedLog("LOG0002", kShortLogSamples));
    CParamDescriptor* channel = m_document.GetLogData().GetChannel(0);
    ASSERT_NE(channel, nullptr);
    const size_t delivered = m_errorTexts.size();
    bool arrived = false;
    QTimer::singleShot(0, [&] {
        Bring(Arrival::OtherLog);
        arrived = PumpUntil([&] { return m_errorTexts.size() > delivered; });
        EXPECT_EQ(ShownLogName(m_document), "LOG0002") << "the log stays while the window is open";
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    EditPidProps(*channel, m_frame.GetParamsView(), &m_frame);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(PumpUntil([this] { return ShownLogName(m_document) == "LOG0001"; }));
    ExpectChannelsBoundToTheirRecords();
}

namespace {

// The tuner takes a while over each log it is asked for, so that the user works on the log
// shown while the next one comes; within the tests' link, which gives up on a tuner silent for
// a second.
ToolSimConfig TunerThatTakesItsTime()
{
    ToolSimConfig config = QuickTunerConfig();
    config.logDelayMs = 400;
    return config;
}

class ChangedWhileDownloadingTest : public LogDownloadTest
{
protected:
    ChangedWhileDownloadingTest() : LogDownloadTest(TunerThatTakesItsTime()) {}
};

// A log the program saved, read back as the program opens it.
bool ReadSavedLog(const std::string& path, CLogData& log)
{
    CLogDocumentReader reader;
    return reader.ReadFile(path, nullptr) && reader.ReadLogData(log, nullptr);
}

CParamDescriptor* FirstNumericChannel(CLogData& log)
{
    for (int32_t index = 0; index < log.GetChannelCount(); ++index) {
        CParamDescriptor* channel = log.GetChannel(index);
        switch (channel->GetValueType()) {
        case CParamValue::TypeSigned:
        case CParamValue::TypeUnsigned:
        case CParamValue::TypeFloat: return channel;
        default: break;
        }
    }
    return nullptr;
}

} // namespace

// Of several logs downloaded and saved, the user works on the one shown while the next comes.
// What the user changed on it (its notes, a parameter's colour) is asked about before the next
// replaces it: Yes saves it into the log's file, No drops it, Cancel keeps the log shown and
// ends the download. A log left unchanged is replaced without a question, and every log the
// download brings is saved as the tool sent it.
TEST_F(ChangedWhileDownloadingTest, WhatTheUserChangesOnTheLogShownIsAskedAboutBeforeTheNextReplacesIt)
{
    ASSERT_TRUE(ConnectUntilReady());
    const std::string firstNotes = "Recorded by the tool as LOG0001";
    const std::string editedNotes = firstNotes + " EDITED-NOTE";
    const COLORREF picked = MakeColorRef(48, 96, 144);
    enum class Change { None, NotesWhileTheNextWaits, NotesBeforeTheNextIsSent, Colour };
    struct Case
    {
        const char* what;
        Change change;
        IDocumentPrompts::Answer answer;
    };
    const Case cases[] = {
        {"notes edited while the next log waits", Change::NotesWhileTheNextWaits, IDocumentPrompts::Yes},
        {"notes edited before the next log was sent", Change::NotesBeforeTheNextIsSent, IDocumentPrompts::Yes},
        {"a parameter's colour changed", Change::Colour, IDocumentPrompts::Yes},
        {"the change dropped", Change::NotesBeforeTheNextIsSent, IDocumentPrompts::No},
        {"the log shown kept", Change::NotesWhileTheNextWaits, IDocumentPrompts::Cancel},
        {"nothing changed", Change::None, IDocumentPrompts::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompts.saveAnswer = IDocumentPrompts::No;
        ASSERT_TRUE(m_document.OnNewDocument());
        ScopedTempDir target;
        const std::string folder = target.Path();
        m_prompts.saveQuestions.clear();
        m_prompts.saveAnswer = c.answer;
        m_prompts.yesNoAnswers = {false, true}; // not for playback; several
        m_prompts.downloadChoice = QStringList{"LOG0001", "LOG0002"};
        m_prompts.fileAnswer = QString::fromStdString(folder + "/LOG0001.LOG");
        m_prompts.notesAnswer = editedNotes;
        GetInfoPageState().SetInfoPageField("STATUS", "");
        m_document.OnCommand(ID_DOWNLOAD_LOG_DATA);
        ASSERT_TRUE(PumpUntil([] { return Field("STATUS") == "Downloaded and Saved LOG0001.LOG"; }))
            << Field("STATUS") << " " << Field("ERROR");
        ASSERT_TRUE(m_document.IsDownloadInProgress());
        EXPECT_FALSE(m_document.IsModified()) << "saved, and unchanged yet";

        std::unique_ptr<CParamAddressBase> recoloured;
        switch (c.change) {
        case Change::None: break;
        case Change::NotesWhileTheNextWaits:
            m_prompts.onNotes = [this] {
                EXPECT_TRUE(PumpUntil([this] { return m_document.GetWaitingLinkResults() == 1; })) << "LOG0002 waits";
            };
            m_document.OnCommand(ID_SHOW_LOG_NOTES);
            m_prompts.onNotes = nullptr;
            break;
        case Change::NotesBeforeTheNextIsSent:
            m_document.OnCommand(ID_SHOW_LOG_NOTES);
            EXPECT_EQ(m_document.GetWaitingLinkResults(), 0u);
            break;
        case Change::Colour: {
            CParamDescriptor* channel = FirstNumericChannel(m_document.GetLogData());
            ASSERT_NE(channel, nullptr);
            recoloured = channel->GetAddress()->Clone();
            ASSERT_NE(channel->GetColor(), picked);
            QTimer::singleShot(0, [picked] {
                auto* dialog = qobject_cast<CPidNumPropsDlg*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                dialog->GetColor()->SetColor(picked);
                dialog->accept();
            });
            ASSERT_TRUE(EditPidProps(*channel, m_frame.GetParamsView(), &m_frame));
            break;
        }
        }
        const auto showsTheFirst = [this, &firstNotes] {
            return m_document.GetLogData().GetNotes().compare(0, firstNotes.size(), firstNotes) == 0;
        };
        EXPECT_TRUE(showsTheFirst()) << "the next log has not replaced it yet";
        EXPECT_EQ(m_document.IsModified(), c.change != Change::None);

        const bool asked = c.change != Change::None;
        const bool kept = asked && c.answer == IDocumentPrompts::Cancel;
        const std::string end = kept ? "Download stopped" : "Downloaded and Saved LOG0002.LOG";
        ASSERT_TRUE(PumpUntil([&] { return Field("STATUS") == end && m_document.GetWaitingLinkResults() == 0; }))
            << Field("STATUS") << " " << Field("ERROR");
        EXPECT_EQ(m_prompts.saveQuestions, asked ? QStringList{"LOG0001.LOG"} : QStringList());

        const bool changeSaved = asked && c.answer == IDocumentPrompts::Yes;
        CLogData first;
        ASSERT_TRUE(ReadSavedLog(folder + "/LOG0001.LOG", first));
        const bool notesEdited =
            c.change == Change::NotesWhileTheNextWaits || c.change == Change::NotesBeforeTheNextIsSent;
        EXPECT_EQ(first.GetNotes(), changeSaved && notesEdited ? editedNotes : firstNotes);
        if (recoloured) {
            const CParamDescriptor* channel = first.FindParam(*recoloured);
            ASSERT_NE(channel, nullptr);
            EXPECT_EQ(channel->GetColor() == picked, changeSaved) << "the colour in LOG0001.LOG";
        }
        EXPECT_FALSE(std::filesystem::exists(CVelmoraDoc::DownloadFilePath()));
        EXPECT_FALSE(m_document.IsDownloadInProgress());
        EXPECT_FALSE(m_document.IsWaitDialogShown());
        EXPECT_TRUE(Enabled(ID_DOWNLOAD_LOG_DATA));
        if (kept) {
            EXPECT_EQ(m_document.GetLogData().GetNotes(), editedNotes) << "the log shown stays";
            EXPECT_EQ(m_document.GetTitle(), QStringLiteral("LOG0001.LOG"));
            EXPECT_TRUE(m_document.IsModified()) << "the change is still the user's to save";
            EXPECT_EQ(Field("ERROR"), "LOG0002.LOG was not loaded: the log shown was kept. It is still on the tool.");
            EXPECT_FALSE(std::filesystem::exists(folder + "/LOG0002.LOG"));
            continue;
        }
        EXPECT_EQ(ShownLogName(m_document), "LOG0002");
        EXPECT_FALSE(m_document.IsModified());
        CLogData second;
        ASSERT_TRUE(ReadSavedLog(folder + "/LOG0002.LOG", second));
        EXPECT_EQ(second.GetNotes(), "Recorded by the tool as LOG0002");
        if (recoloured) {
            const CParamDescriptor* channel = second.FindParam(*recoloured);
            ASSERT_NE(channel, nullptr);
            EXPECT_NE(channel->GetColor(), picked) << "the change stays the first log's";
        }
    }
}

// New while recording ends the recording first, as Open and Exit do: the recording is asked
// about once and saved once, whole, as it stood when it stopped.
TEST_F(LiveLinkTest, NewWhileRecordingStopsTheRecordingBeforeItsOneSave)
{
    ASSERT_TRUE(ConnectUntilReady());
    ScopedTempDir folder;
    struct Case
    {
        const char* what;
        bool saveAfterRecord; // "Prompt To Save Following Record"
        QStringList questions; // the "Save changes?" questions asked
    };
    const Case cases[] = {
        {"the recording's own save", true, {}},
        {"the question, then the save", false, {"Untitled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_document.GetOptions().promptSaveAfterRecord = c.saveAfterRecord;
        ASSERT_TRUE(StartLiveDataWithTwoParameters());
        m_document.OnCommand(ID_PLAYBACK_RECORD);
        ASSERT_TRUE(m_document.IsRecording());
        ASSERT_TRUE(PumpUntil([this] { return RecordedSamples(12) >= 3; }));

        const std::string path = folder.Path() + "/" + (c.saveAfterRecord ? "own" : "asked") + ".log";
        m_prompts.fileAnswer = QString::fromStdString(path);
        m_prompts.saveAnswer = IDocumentPrompts::Yes;
        m_prompts.saveQuestions.clear();
        m_prompts.fileTitles.clear();
        bool stoppedWhenAsked = true;
        int samplesWhenSaved = -1;
        m_prompts.onSaveQuestion = [&] { stoppedWhenAsked = stoppedWhenAsked && m_document.IsStopped(); };
        m_prompts.onFileName = [&] {
            stoppedWhenAsked = stoppedWhenAsked && m_document.IsStopped();
            samplesWhenSaved = RecordedSamples(12);
        };
        m_document.OnCommand(ID_FILE_NEW);
        m_prompts.onSaveQuestion = nullptr;
        m_prompts.onFileName = nullptr;

        EXPECT_EQ(m_prompts.saveQuestions, c.questions);
        EXPECT_EQ(m_prompts.fileTitles, QStringList{"Save As"}) << "one save";
        EXPECT_TRUE(stoppedWhenAsked) << "the recording ended before it was asked about";
        EXPECT_GE(samplesWhenSaved, 3);
        EXPECT_EQ(SavedSampleCount(SavedLogText(path), 12), samplesWhenSaved) << "the whole recording";
        EXPECT_TRUE(m_document.IsStopped());
        EXPECT_FALSE(m_document.HasLogData());
        EXPECT_FALSE(m_document.IsModified());
        EXPECT_TRUE(PumpUntil([this] { return !m_link.GetCommThread()->IsStreaming(); }));
    }
}
