// The whole program as its user runs it: the application with its main window and its event
// loop, the communications thread on the emulated tuner's pseudo-terminal and the update check
// against a local server. Its end with a dialog open, the help beside it, and the files it is
// handed that are no regular files.
#include "FakeDocumentPrompts.h"
#include "TestHttpServer.h"
#include "TestSigner.h"
#include "TestSupport.h"
#include "app/DashboardFile.h"
#include "app/FrameCommands.h"
#include "app/SettingsStore.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "comm/CommThread.h"
#include "comm/HTTPConnectThread.h"
#include "comm/ProgramLink.h"
#include "data/LogTestSupport.h"
#include "data/PidRecordMgr.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/FileDownloadSel.h"
#include "dialogs/InfoDlg.h"
#include "dialogs/TransferProgressDlg.h"
#include "dialogs/VLUpdate.h"
#include "frame/MainFrame.h"
#include "util/AppFolders.h"
#include "util/TestStorageKeys.h"
#include "util/UiInterfaces.h"
#include "views/chart/ParamChartView.h"
#include "views/gauges/GaugeSettings.h"
#include "views/pages/InfoPageState.h"
#include "views/pages/WebDialog.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamsView.h"
#include "xml/XmlDom.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kTunerVin = "1G1YY26U365112345";
const char* const kSigner = "Quorvex Software";
const char* const kInstallerPath = "/files/Velmora_3.4.5.0.exe";
const char* const kThemeKey = "Settings/Gauge Theme";
const char* const kExitLine = "CVelmoraApp::ExitInstance complete.";

// Runs the UI thread's event loop (which goes idle in between, so the event log reaches
// runtime.txt) until the condition holds; false when it did not with the patience of a loaded
// machine.
bool PumpUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QEventLoop slice;
        QTimer::singleShot(5, &slice, &QEventLoop::quit);
        slice.exec();
    }
    return true;
}

std::string RuntimeLog()
{
    return ReadFileBytes(g_AppFolders.GetDataPath("runtime.txt", ""));
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The program's own settings file, as the user's runs read and write it.
std::string OwnSettingsFile()
{
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).toStdString() +
           "/Quorvex/Velmora.conf";
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The private folders that update checks left in the temporary folder.
size_t FoldersIn(const std::string& folder)
{
    return FileNamesIn(folder).size();
}

// The program as a test starts it, with settings of the test's own that it takes away again.
class RunningProgram : public testing::Test
{
protected:
    RunningProgram()
    {
        std::ofstream(m_keyFile) << "link_secret = 101112131415161718191A1B1C1D1E1F2021222324252627\n";
        m_ca.WriteCaFile(m_caFile);
        QSettings store(QStringLiteral("Quorvex"), QStringLiteral("Velmora"));
        m_savedTheme = store.value(QString::fromLatin1(kThemeKey));
        fs::remove(CPidRecordMgr::SupportFilePath(kTunerVin));
    }
    ~RunningProgram() override
    {
        GetInfoPageState().Reset();
        QSettings store(QStringLiteral("Quorvex"), QStringLiteral("Velmora"));
        for (const char* key : {"Settings/Update Host", "Settings/Update Signer", "Settings/Update CA File"})
            store.remove(QString::fromLatin1(key));
        if (m_savedTheme.isValid())
            store.setValue(QString::fromLatin1(kThemeKey), m_savedTheme);
        else
            store.remove(QString::fromLatin1(kThemeKey));
        fs::remove(CPidRecordMgr::SupportFilePath(kTunerVin));
        g_PidRecordMgr.Clear();
        g_PidRecordMgr.SetVehicle(CVehicleIdentifier());
    }

    // The update check asks the test's server and trusts the test's authority (or the file given).
    void WriteUpdateSettings(const std::string& caFile)
    {
        QSettings store(QStringLiteral("Quorvex"), QStringLiteral("Velmora"));
        store.setValue(QStringLiteral("Settings/Update Host"), QString::fromStdString(m_server.Host()));
        store.setValue(QStringLiteral("Settings/Update Signer"), QString::fromLatin1(kSigner));
        store.setValue(QStringLiteral("Settings/Update CA File"), QString::fromStdString(caFile));
        store.sync();
    }
    void OfferSignedInstaller()
    {
        const std::string installer = "#!/bin/sh\n";
        m_server.Serve("/", 200, "<r><update name='Velmora' url='" + m_server.Url(kInstallerPath) + "'/></r>");
        m_server.Serve(kInstallerPath, 200, installer);
        m_server.Serve(std::string(kInstallerPath) + ".p7s", 200, m_ca.Sign(installer, kSigner));
    }

    // Connects to the tuner as the serial-port search does, the tuner's port being the one
    // extra device; true once the vehicle is known.
    bool Connect(CVelmoraApp& app, const CEmulatedTuner& tuner)
    {
        CLinkSettings link;
        link.extraDevicePaths = {tuner.GetPortPath()};
        link.keyFilePath = m_keyFile;
        if (!app.StartCommThread(link))
            return false;
        return PumpUntil([&app] {
            const CVelmoraDoc& document = *app.GetDocument();
            return document.QueryCommand(ID_SHOW_TROUBLE_CODES).enabled &&
                   document.QueryCommand(ID_DOWNLOAD_LOG_DATA).enabled;
        });
    }

    static void Trigger(CVelmoraApp& app, int command)
    {
        QAction* action = app.GetMainFrame()->FindCommand(command);
        ASSERT_NE(action, nullptr);
        action->trigger();
    }

    // A gauge theme other than the stored one, which only the settings written at exit store.
    int OtherTheme() const { return (m_savedTheme.toInt() + 1) % 7; }
    static int StoredTheme()
    {
        QSettings store(QStringLiteral("Quorvex"), QStringLiteral("Velmora"));
        return store.value(QString::fromLatin1(kThemeKey), -1).toInt();
    }

    ScopedRuntimeFolder m_runtime;
    ScopedTempDir m_files;
    ScopedTempDir m_temp;
    ScopedEnv m_tmpdir{"TMPDIR", m_temp.Path()};
    ScopedEnv m_noProxy{"no_proxy", "127.0.0.1"};
    std::string m_keyFile = m_files.Path() + "/velmora.keys";
    std::string m_caFile = m_files.Path() + "/ca.pem";
    TestSigner m_ca{"Velmora Test CA"};
    TestHttpServer m_server;
    QVariant m_savedTheme;
};

// Runs the program's event loop as main does, with the steps queued into it, and ends the
// program with what the loop returned.
int RunUntilExit(CVelmoraApp& app, const std::function<void()>& steps)
{
    QTimer::singleShot(0, steps);
    // A program that does not end fails the test instead of holding it.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    stuck.start(120000);
    const int loopResult = QApplication::exec();
    stuck.stop();
    return app.ExitInstance(loopResult);
}

// The program on the test vehicle's parameter database, with a log of its drive; the notes
// do not come up on opening it, and the setting is as it was afterwards.
class RunningProgramOnALog : public LogDatabaseTest
{
protected:
    RunningProgramOnALog()
    {
        m_savedNotesOnOpen = QSettings(QStringLiteral("Quorvex"), QStringLiteral("Velmora")).value(kNotesOnOpenKey);
    }
    ~RunningProgramOnALog() override
    {
        QSettings store(QStringLiteral("Quorvex"), QStringLiteral("Velmora"));
        if (m_savedNotesOnOpen.isValid())
            store.setValue(kNotesOnOpenKey, m_savedNotesOnOpen);
        else
            store.remove(kNotesOnOpenKey);
    }

    // Opens the drive in the running program's main window.
    bool OpenDrive(CVelmoraApp& app)
    {
        app.GetDocument()->GetOptions().showNotesOnOpen = false;
        return app.GetMainFrame()->OpenLog(QString::fromStdString(SaveDrive()));
    }

    // The drive saved as a log with the program's own document code; its path.
    std::string SaveDrive()
    {
        CSettingsStore settings(QString::fromStdString(m_files.Path() + "/maker.conf"));
        FakeDocumentPrompts prompts;
        CParamsView view;
        CVelmoraDoc document(settings, prompts);
        document.SetParamsView(&view);
        document.GetOptions().showNotesOnClose = false;
        AddDrive(document.GetLogData());
        // A chart of the drive's channels, which the playback runs over.
        CParamTabView* chart = view.AddViewTab(&CParamChartView::staticMetaObject);
        for (int32_t index = 0; index < document.GetLogData().GetChannelCount(); ++index)
            EXPECT_TRUE(chart && chart->AddGauge(document.GetLogData().GetChannel(index)->GetAddress()));
        document.SetLayoutModified(true, false);
        const std::string path = m_files.Path() + "/drive.log";
        prompts.fileAnswer = QString::fromStdString(path);
        EXPECT_TRUE(document.OnFileSaveAs());
        document.SetParamsView(nullptr);
        return path;
    }

    const QString kNotesOnOpenKey = QStringLiteral("Settings/Show Log Notes On Open");
    ScopedRuntimeFolder m_runtime;
    ScopedTempDir m_files;
    QVariant m_savedNotesOnOpen;
};

// Clicks the command's toolbar button as the window system hands the main window a click, which
// a modal window in front holds back.
void ClickToolButton(CMainFrame& window, int command)
{
    QAction* action = window.FindCommand(command);
    for (const QToolBar* bar : window.findChildren<QToolBar*>()) {
        if (const QWidget* button = bar->widgetForAction(action)) {
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              button->mapTo(&window, button->rect().center()));
            return;
        }
    }
    ADD_FAILURE() << "no toolbar button of command " << command;
}

// Works the program's questions on the way to a dialog, each once: the first download question
// gets Yes and the list of the tuner's logs its first entry.
class DownloadQuestions
{
public:
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_answered)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->text() != QStringLiteral("Download a Log File for Playback?"))
                return;
            m_answered = box;
            QMetaObject::invokeMethod(box->button(QMessageBox::Yes), &QAbstractButton::click, Qt::QueuedConnection);
        } else if (auto* files = qobject_cast<CFileDownloadSel*>(modal)) {
            m_answered = files;
            files->GetList()->item(0)->setSelected(true);
            QMetaObject::invokeMethod(files, &QDialog::accept, Qt::QueuedConnection);
        }
    }

private:
    QPointer<QWidget> m_answered;
};

} // namespace

// Whatever dialog of the program is open when the program ends, it ends cleanly: the window
// closes, the loop returns 0, the last line reaches runtime.txt and the settings are written.
// File, Exit (or the window's close button) reaches the window past a modeless dialog; past a
// modal one only the program itself closes it, as the update check does for an installer.
TEST_F(RunningProgram, EndsCleanlyWithAnyOfItsDialogsOpen)
{
    enum class Exit { FileExit, WindowClosedByTheProgram };
    enum class Tuner { None, Answering, Slow };
    struct Case
    {
        const char* what;
        Tuner tuner;
        std::string slowQuery; // the request a slow tuner holds its answer to
        bool updateCheck;
        std::function<void(CVelmoraApp&)> open;
        std::function<bool(CVelmoraApp&)> isOpen;
        Exit exit;
    };
    const auto waiting = [](CVelmoraApp& app) { return app.GetDocument()->IsWaitDialogShown(); };
    const auto modal = [](const QMetaObject& type) {
        return [&type](CVelmoraApp&) {
            QWidget* widget = QApplication::activeModalWidget();
            return widget && widget->isVisible() && widget->inherits(type.className());
        };
    };
    const Case cases[] = {
        {"\"Communicating with tool...\" for the trouble codes of a silent tool", Tuner::Slow, "get_diagnostics", false,
         [](CVelmoraApp& app) { Trigger(app, ID_SHOW_TROUBLE_CODES); }, waiting, Exit::FileExit},
        {"\"Communicating with tool...\" for a slow download", Tuner::Slow, "get_log_data", false,
         [](CVelmoraApp& app) { Trigger(app, ID_DOWNLOAD_LOG_DATA); }, waiting, Exit::FileExit},
        {"the trouble codes shown", Tuner::Answering, "", false,
         [](CVelmoraApp& app) { Trigger(app, ID_SHOW_TROUBLE_CODES); }, modal(CInfoDlg::staticMetaObject),
         Exit::WindowClosedByTheProgram},
        {"About Velmora", Tuner::None, "", false, [](CVelmoraApp& app) { Trigger(app, ID_APP_ABOUT); },
         modal(CAboutDlg::staticMetaObject), Exit::WindowClosedByTheProgram},
        {"a file error's message", Tuner::None, "", false,
         [](CVelmoraApp&) { g_FileErrorPrompter->ShowFileError("drive.log could not be read."); },
         modal(QMessageBox::staticMetaObject), Exit::WindowClosedByTheProgram},
        {"the update question", Tuner::None, "", true, [](CVelmoraApp&) {},
         [](CVelmoraApp& app) {
             const QList<CVLUpdate*> questions = app.GetMainFrame()->findChildren<CVLUpdate*>();
             return !questions.isEmpty() && questions.first()->isVisible();
         },
         Exit::WindowClosedByTheProgram},
    };
    OfferSignedInstaller();
    for (const Case& c : cases) {
        std::unique_ptr<CEmulatedTuner> tuner;
        if (c.tuner != Tuner::None) {
            ToolSimConfig config = QuickTunerConfig();
            config.faults.holdReplyTo = c.slowQuery;
            tuner = std::make_unique<CEmulatedTuner>(config);
            ASSERT_TRUE(tuner->Start()) << c.what;
        }
        if (c.updateCheck)
            WriteUpdateSettings(m_caFile);
        // Only the settings written at this exit can hold the theme chosen below.
        QSettings(QStringLiteral("Quorvex"), QStringLiteral("Velmora")).remove(QString::fromLatin1(kThemeKey));
        CVelmoraApp app;
        ASSERT_TRUE(app.InitInstance()) << c.what;
        if (tuner) {
            ASSERT_TRUE(Connect(app, *tuner)) << c.what;
        }
        app.GetDocument()->ApplyGaugeTheme(OtherTheme());

        bool seen = false;
        DownloadQuestions questions;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            CMainFrame* window = app.GetMainFrame();
            if (seen) {
                // The loop ends once the window is closed, as with the last window of the desktop.
                if (!window->isVisible())
                    QCoreApplication::quit();
                return;
            }
            questions.Answer();
            if (!c.isOpen(app))
                return;
            seen = true;
            if (c.exit == Exit::FileExit)
                Trigger(app, ID_APP_EXIT);
            else
                window->close();
        });
        const int exitCode = RunUntilExit(app, [&] {
            watcher.start(5);
            c.open(app);
        });
        watcher.stop();

        EXPECT_TRUE(seen) << c.what;
        EXPECT_EQ(exitCode, 0) << c.what;
        const std::string log = RuntimeLog();
        EXPECT_TRUE(Contains(log, kExitLine)) << c.what << "\n" << log;
        EXPECT_EQ(StoredTheme(), OtherTheme()) << c.what << ": the settings were written";
        EXPECT_EQ(FoldersIn(m_temp.Path()), 0u) << c.what;
        QSettings(QStringLiteral("Quorvex"), QStringLiteral("Velmora")).remove(QStringLiteral("Settings/Update Host"));
        if (tuner)
            tuner->ReleaseHeldReply();
    }
}

// Help, Help Topics shows the help in a window of its own beside the main window, which stays
// usable: a click on Play plays the log. Asked again, the same help window comes forward. The
// program ends cleanly with it open, and it goes with the main window.
TEST_F(RunningProgramOnALog, HelpTopicsOpensBesideTheProgramWhichGoesOn)
{
    CVelmoraApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(OpenDrive(app));
    CMainFrame* window = app.GetMainFrame();
    const auto helpWindows = [window] { return window->findChildren<CWebDialog*>(); };
    const auto askForHelp = [window] { window->FindCommand(ID_HELP)->trigger(); };
    QPointer<CWebDialog> help;
    bool modal = false;
    bool playedBesideHelp = false;
    bool mainWindowInFront = false;
    bool sameHelpInFront = false;
    bool closing = false;
    bool helpClosedWithWindow = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (closing) {
            // The loop ends once the window is closed, as with the last window of the desktop.
            if (!window->isVisible())
                QCoreApplication::quit();
            return;
        }
        if (helpWindows().size() != 1 || !helpWindows().first()->isVisible())
            return;
        help = helpWindows().first();
        if (QApplication::activeModalWidget()) {
            // It would hold back every click on the main window, and the program's end with it.
            modal = true;
            QCoreApplication::exit(3);
            return;
        }
        // The commands follow the opened log on their next update.
        if (!window->FindCommand(ID_PLAYBACK_PLAY)->isEnabled())
            return;
        ClickToolButton(*window, ID_PLAYBACK_PLAY);
        playedBesideHelp = app.GetDocument()->IsPlaying() && help->isVisible();

        window->activateWindow();
        QCoreApplication::processEvents();
        mainWindowInFront = QApplication::activeWindow() == window;
        askForHelp();
        QCoreApplication::processEvents();
        sameHelpInFront = helpWindows() == QList<CWebDialog*>{help.data()} && help->isVisible() &&
                          QApplication::activeWindow() == help;

        closing = true;
        window->close();
        helpClosedWithWindow = !window->isVisible() && (!help || !help->isVisible());
    });
    const int exitCode = RunUntilExit(app, [&] {
        watcher.start(5);
        askForHelp();
    });
    watcher.stop();

    EXPECT_FALSE(modal);
    EXPECT_TRUE(playedBesideHelp);
    EXPECT_TRUE(mainWindowInFront);
    EXPECT_TRUE(sameHelpInFront) << "one help window, brought forward";
    EXPECT_TRUE(helpClosedWithWindow);
    EXPECT_TRUE(help.isNull()) << "the help window went with the main window";
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(Contains(RuntimeLog(), kExitLine)) << RuntimeLog();
}

// The system asks the program to end (SIGTERM at logout or shutdown, SIGHUP when its terminal
// goes) while a changed log is open, maybe with a dialog in front: the program ends as File, Exit
// ends it, and asks nothing. The log stays as it was saved, the display options chosen before
// are in the settings file, and runtime.txt has the program's last line.
TEST_F(RunningProgramOnALog, ASignalToEndEndsTheRunAsFileExitDoesWithoutQuestions)
{
    struct Case
    {
        const char* what;
        int signal;
        int inFront; // the command whose dialog is in front when the signal comes, or none
    };
    const Case cases[] = {
        {"SIGTERM with nothing in front", SIGTERM, 0},
        {"SIGHUP with About Velmora in front", SIGHUP, ID_APP_ABOUT},
        {"SIGTERM with File, New's save question in front", SIGTERM, ID_FILE_NEW},
    };
    const std::string ownFile = OwnSettingsFile();
    const std::string savedSettings = fs::exists(ownFile) ? ReadFileBytes(ownFile) : std::string();
    const QStringList choices = {QStringLiteral("Settings/Gauge Theme"),
                                 QStringLiteral("Settings/Show Infrequently Used Pids")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QSettings settings(QStringLiteral("Quorvex"), QStringLiteral("Velmora"));
            for (const QString& key : choices)
                settings.remove(key);
        }
        CVelmoraApp app;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(OpenDrive(app));
        const auto trigger = [&app](int command) { app.GetMainFrame()->FindCommand(command)->trigger(); };
        const std::string drive = app.GetDocument()->GetPathName().toStdString();
        const std::string savedDrive = ReadFileBytes(drive);
        app.GetDocument()->SetLayoutModified(true, false);
        ASSERT_TRUE(app.GetDocument()->IsModified());
        trigger(ID_THEME_MIDNIGHT);
        trigger(ID_SETTING_INFREQUENT_PIDS);

        bool signalled = false;
        // The dialog in front when the signal came, which the program closes.
        QPointer<QWidget> inFront;
        bool wasInFront = false;
        QStringList asked;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!signalled) {
                if (c.inFront != 0 && !(modal && modal->isVisible()))
                    return;
                inFront = modal;
                wasInFront = modal != nullptr;
                signalled = true;
                ::kill(::getpid(), c.signal);
            } else if (modal && modal != inFront && modal->isVisible()) {
                // Answered here, so that a question asked fails the case instead of holding it.
                asked << modal->windowTitle();
                modal->close();
            }
        });
        const int exitCode = RunUntilExit(app, [&] {
            watcher.start(5);
            if (c.inFront != 0)
                trigger(c.inFront);
        });
        watcher.stop();

        EXPECT_TRUE(signalled);
        EXPECT_EQ(wasInFront, c.inFront != 0);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(asked.join(QLatin1Char(',')).toStdString(), "") << "nothing was asked";
        EXPECT_EQ(ReadFileBytes(drive), savedDrive) << "the changed log was not saved";
        const std::string settings = ReadFileBytes(ownFile);
        EXPECT_TRUE(Contains(settings, "Gauge%20Theme=0")) << settings;
        EXPECT_TRUE(Contains(settings, "Show%20Infrequently%20Used%20Pids=1")) << settings;
        const std::string log = RuntimeLog();
        EXPECT_TRUE(Contains(log, kExitLine)) << log;
    }
    std::ofstream(ownFile, std::ios::binary) << savedSettings;
    SetGaugeTheme(4);
}

namespace {

// The signal while the test holds it reaches this handler, as the run's end would if the program
// had none of its own; the program's own handler, set later, takes it over.
volatile sig_atomic_t s_caughtByTheTest = 0;
extern "C" void CatchForTheTest(int)
{
    s_caughtByTheTest = 1;
}

class HeldByTheTest
{
public:
    explicit HeldByTheTest(int signal) : m_signal(signal)
    {
        s_caughtByTheTest = 0;
        struct sigaction action
        {
        };
        action.sa_handler = CatchForTheTest;
        sigemptyset(&action.sa_mask);
        sigaction(m_signal, &action, &m_former);
    }
    ~HeldByTheTest() { sigaction(m_signal, &m_former, nullptr); }
    HeldByTheTest(const HeldByTheTest&) = delete;
    HeldByTheTest& operator=(const HeldByTheTest&) = delete;

private:
    int m_signal;
    struct sigaction m_former
    {
    };
};

} // namespace

// A signal to end that comes while the log named on the command line is read at start-up, with
// "Loading" in front, is the program's: once the read is done the run ends as File, Exit ends
// it, the loop returning 0 and runtime.txt holding the program's last line.
TEST_F(RunningProgramOnALog, ASignalToEndWhileTheStartUpLogIsReadEndsTheRunAsFileExitDoes)
{
    const std::string drive = SaveDrive();
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        const HeldByTheTest held(signal);
        bool sentWhileLoading = false;
        QTimer sender;
        QObject::connect(&sender, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<CTransferProgressDlg*>(window);
                if (!sentWhileLoading && progress && progress->isVisible() &&
                    progress->GetCaption().startsWith(QStringLiteral("Loading"))) {
                    sentWhileLoading = true;
                    ::kill(::getpid(), signal);
                }
            }
        });
        sender.start(0);
        CVelmoraApp app;
        ASSERT_TRUE(app.InitInstance(QString::fromStdString(drive)));
        sender.stop();
        ASSERT_TRUE(sentWhileLoading);
        if (s_caughtByTheTest) {
            ADD_FAILURE() << "the signal came before the program handled it, and would have ended the run";
            app.ExitInstance(0);
            continue;
        }
        EXPECT_TRUE(app.GetDocument()->HasLogData()) << "the read goes on to its end";
        const int exitCode = RunUntilExit(app, [] {});
        EXPECT_EQ(exitCode, 0);
        const std::string log = RuntimeLog();
        EXPECT_TRUE(Contains(log, "The system asks the program to end")) << log;
        EXPECT_TRUE(Contains(log, kExitLine)) << log;
    }
}

// A signal to end that comes while File, Export to CSV writes a wide log, its progress in front,
// cancels the export as the window's Cancel does: the CSV that was there stays, no part of the
// new one is left beside it, and the run then ends as File, Exit ends it, the loop returning 0.
TEST_F(RunningProgramOnALog, ASignalToEndDuringAnExportCancelsItAndEndsTheRunAsFileExitDoes)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(::strsignal(signal));
        CVelmoraApp app;
        ASSERT_TRUE(app.InitInstance());
        ASSERT_TRUE(OpenDrive(app));
        CParamDescriptor* speed = app.GetDocument()->GetLogData().GetChannel(0);
        for (uint32_t time = 1000; time < 1000000; ++time) // about 25 MB of CSV
            speed->AddSample(RawSample(time, 0x1AF8 + time % 1000, 2));
        const std::string csv = m_files.Path() + "/drive.csv";
        std::ofstream(csv) << "old content";
        const std::vector<std::string> filesBefore = FileNamesIn(m_files.Path());

        QPointer<QFileDialog> files;
        int progressWhenSignalled = -1;
        QStringList asked;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* progress = qobject_cast<CTransferProgressDlg*>(modal);
            if (progressWhenSignalled < 0 && progress) {
                progressWhenSignalled = progress->GetProgress();
                ::kill(::getpid(), signal);
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !files) {
                // The CSV's path typed as its name, and the file that is there replaced.
                files = dialog;
                dialog->setOption(QFileDialog::DontConfirmOverwrite);
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(csv));
                QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            } else if (progressWhenSignalled >= 0 && modal && !progress && modal->isVisible()) {
                // Answered here, so that a question asked fails the case instead of holding it.
                asked << modal->windowTitle();
                modal->close();
            }
        });
        const int exitCode = RunUntilExit(app, [&] {
            user.start(5);
            app.GetMainFrame()->FindCommand(ID_EXPORT_TO_CSV)->trigger();
        });
        user.stop();

        ASSERT_GE(progressWhenSignalled, 0) << "the export showed its progress";
        EXPECT_LT(progressWhenSignalled, 100) << "the signal came while the export ran";
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(asked.join(QLatin1Char(',')).toStdString(), "") << "nothing was asked";
        // Compared whole, not shown: a finished export is 25 MB.
        const std::string left = ReadFileBytes(csv);
        EXPECT_TRUE(left == "old content") << "the CSV that was there stays; " << left.size() << " bytes are there";
        EXPECT_EQ(FileNamesIn(m_files.Path()), filesBefore) << "no temporary file stays behind";
        const std::string log = RuntimeLog();
        EXPECT_TRUE(Contains(log, "The system asks the program to end")) << log;
        EXPECT_TRUE(Contains(log, kExitLine)) << log;
    }
}

// A log named on the command line that is a named pipe: the window shows at once and says why
// the log does not open; runtime.txt has it too.
TEST_F(RunningProgram, ALogOnTheCommandLineThatIsNoRegularFileIsRefusedAtOnce)
{
    ScopedFifo log(m_files.Path() + "/drive.log");
    ASSERT_TRUE(log.IsMade());
    const std::string refusal = log.Path() + " is not a regular file.";
    CVelmoraApp app;
    ASSERT_TRUE(app.InitInstance(QString::fromStdString(log.Path())));
    EXPECT_TRUE(app.GetMainFrame()->isVisible());
    // The message box runs a loop of its own: a timer inside it reads and closes it.
    QString told;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->close();
        }
    });
    reader.start(5);
    ASSERT_TRUE(PumpUntil([&told] { return !told.isEmpty(); }));
    reader.stop();
    EXPECT_TRUE(told.contains(QString::fromStdString(refusal))) << told.toStdString();
    EXPECT_EQ(app.ExitInstance(0), 0);
    EXPECT_TRUE(Contains(RuntimeLog(), "CVelmoraDoc::OnOpenDocument, " + refusal)) << RuntimeLog();
}

// The vehicle's support file in the vehicles folder is a named pipe: the window keeps going
// while the program connects, and runtime.txt says why the file was not read.
TEST_F(RunningProgram, AVehicleSupportFileThatIsNoRegularFileIsRefusedWhileConnecting)
{
    // The storage keys that the parameter database brings read a support file.
    InstallTestStorageKeys();
    ScopedFifo support(CPidRecordMgr::SupportFilePath(kTunerVin));
    ASSERT_TRUE(support.IsMade());
    CEmulatedTuner tuner(QuickTunerConfig());
    ASSERT_TRUE(tuner.Start());
    CVelmoraApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(Connect(app, tuner));
    const std::string refusal = "Log file open failed: " + support.Path() + " is not a regular file.";
    EXPECT_TRUE(PumpUntil([&refusal] { return Contains(RuntimeLog(), refusal); })) << RuntimeLog();
    EXPECT_TRUE(PumpUntil([&app] { return app.GetDocument()->QueryCommand(ID_SHOW_VEHICLE_INFO).enabled; }));
    EXPECT_EQ(app.ExitInstance(0), 0);
}

// The update check's certificate authority is a named pipe: the check refuses it as soon as the
// installer is to be checked, removes the installer's folder and ends; the exit does not wait.
TEST_F(RunningProgram, AnAuthorityFileThatIsNoRegularFileEndsTheUpdateCheck)
{
    ScopedFifo authority(m_files.Path() + "/update-ca.pem");
    ASSERT_TRUE(authority.IsMade());
    OfferSignedInstaller();
    WriteUpdateSettings(authority.Path());
    CVelmoraApp app;
    ASSERT_TRUE(app.InitInstance());
    ASSERT_TRUE(PumpUntil([&app] {
        const QList<CVLUpdate*> questions = app.GetMainFrame()->findChildren<CVLUpdate*>();
        if (questions.isEmpty() || !questions.first()->isVisible())
            return false;
        questions.first()->accept();
        return true;
    }));
    ASSERT_TRUE(PumpUntil([&app] { return !app.GetUpdateCheck()->IsRunning(); }));
    EXPECT_EQ(FoldersIn(m_temp.Path()), 0u) << "the unverified installer is gone";
    EXPECT_EQ(app.ExitInstance(0), 0);
    const std::string log = RuntimeLog();
    EXPECT_TRUE(Contains(log, "The certificate authority cannot be read: " + authority.Path() +
                                  " is not a regular file. The installer is not offered."))
        << log;
    EXPECT_EQ(m_server.Paths(), std::vector<std::string>({"/", kInstallerPath, std::string(kInstallerPath) + ".p7s"}));
}

// A settings file that is a named pipe: the program starts at once and says why in runtime.txt.
// When it is the program's own file, the run starts on the defaults and writes its settings
// nowhere; when it is the organization's, the program's own file is read and written alone.
// The pipe stays as it was.
TEST_F(RunningProgram, ASettingsFileThatIsNoRegularFileIsPassedOverAtOnce)
{
    const std::string folder =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).toStdString();
    const std::string ownFile = folder + "/Quorvex/Velmora.conf";
    const struct
    {
        std::string pipe;
        std::string told;
        bool kept;
    } cases[] = {
        {ownFile, "The program starts with its default settings and keeps none of this run.", false},
        {folder + "/Quorvex.conf", "The program reads its settings from " + ownFile + " alone.", true},
    };
    fs::create_directories(folder + "/Quorvex");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pipe);
        const std::string saved = ReadFileBytes(ownFile);
        {
            fs::remove(c.pipe);
            // Fed by its thread, so a program that reads it anyway fails instead of hanging.
            ScopedFifo settings(c.pipe);
            ASSERT_TRUE(settings.IsMade());
            CVelmoraApp app;
            ASSERT_TRUE(app.InitInstance());
            app.GetDocument()->ApplyGaugeTheme(OtherTheme());
            EXPECT_EQ(app.ExitInstance(0), 0);
            const std::string log = RuntimeLog();
            EXPECT_TRUE(Contains(log, "CVelmoraApp::InitInstance, " + c.pipe + " is not a regular file. " + c.told))
                << log;
            EXPECT_TRUE(Contains(log, kExitLine)) << log;
            EXPECT_TRUE(fs::is_fifo(c.pipe));
        }
        if (c.pipe == ownFile)
            std::ofstream(ownFile, std::ios::binary) << saved;
        EXPECT_EQ(StoredTheme() == OtherTheme(), c.kept);
        EXPECT_EQ(FoldersIn(m_temp.Path()), 0u) << "the private settings are gone";
    }
}

// A settings file the user may not read starts the run on the defaults, and one the user may
// not write ends it without its settings: runtime.txt says so, with the reason. The run is made
// as an ordinary user sees files, also for root.
TEST_F(RunningProgram, ASettingsFileThatCannotBeReadOrKeptIsToldInTheEventLog)
{
    const std::string ownFile = OwnSettingsFile();
    const struct
    {
        fs::perms mode;
        std::string told;
        bool kept;
    } cases[] = {
        {fs::perms::owner_write,
         "CVelmoraApp::InitInstance, Cannot read " + ownFile +
             ": Permission denied. The program starts with its default settings and keeps none of this run.",
         false},
        {fs::perms::owner_read,
         "CSettingsStore::Write, This run's settings are not kept: Cannot write " + ownFile + ": Permission denied.",
         false},
        {fs::perms::owner_read | fs::perms::owner_write, "settings are not", true},
    };
    // A theme that is neither the one the runs choose nor none, so the settings file is there.
    const int before = (OtherTheme() + 1) % 7;
    for (const auto& c : cases) {
        QSettings(QStringLiteral("Quorvex"), QStringLiteral("Velmora"))
            .setValue(QString::fromLatin1(kThemeKey), before);
        SCOPED_TRACE(c.told);
        fs::permissions(ownFile, c.mode);
        {
            // Nothing ends the case before the file's permissions are given back.
            const ScopedNoFileOverride user;
            EXPECT_TRUE(user.IsSet());
            CVelmoraApp app;
            EXPECT_TRUE(app.InitInstance());
            app.GetDocument()->ApplyGaugeTheme(OtherTheme());
            EXPECT_EQ(app.ExitInstance(0), 0);
        }
        fs::permissions(ownFile, fs::perms::owner_read | fs::perms::owner_write);
        const std::string log = RuntimeLog();
        EXPECT_EQ(CountOf(log, c.told), c.kept ? 0u : 1u) << "told once\n" << log;
        // The file itself: QSettings in this process still holds what it could not write.
        EXPECT_EQ(Contains(ReadFileBytes(ownFile), "Gauge%20Theme=" + std::to_string(OtherTheme())), c.kept);
    }
}

// An empty lock file beside the settings file (its program died before it wrote its name in it,
// or the disk was full) is taken for a writer for 30 s. A change during the run does not wait for
// it; the end of the run waits for it once, about two seconds in all however many writes the end
// makes, and runtime.txt tells once why the settings are not kept.
TEST_F(RunningProgram, AnEmptyLockFileHoldsTheEndOfARunOnceAndIsToldOnce)
{
    const std::string lockFile = OwnSettingsFile() + ".lock";
    fs::create_directories(fs::path(lockFile).parent_path());
    std::ofstream{lockFile};
    CVelmoraApp app;
    ASSERT_TRUE(app.InitInstance());
    QElapsedTimer choosing;
    choosing.start();
    // A setting that is a change whatever the file holds.
    Trigger(app, ID_SETTING_LAYOUT_SETS_DIRTY);
    QCoreApplication::processEvents();
    EXPECT_LT(choosing.elapsed(), 1000) << "the window was not held";

    QElapsedTimer ending;
    ending.start();
    const int exitCode = RunUntilExit(app, [&app] {
        // The window's place is among what the close sets.
        CMainFrame& window = *app.GetMainFrame();
        window.resize(window.width() + 1, window.height());
        Trigger(app, ID_APP_EXIT);
        // The loop ends once the window is closed, as with the last window of the desktop, whose
        // close posts the loop's end behind what the close itself posted.
        if (!app.GetMainFrame()->isVisible())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const qint64 ended = ending.elapsed();
    fs::remove(lockFile);
    EXPECT_EQ(exitCode, 0);
    EXPECT_GE(ended, 1900) << "the lock was waited for";
    // One wait of two seconds; each further one would take two more.
    EXPECT_LT(ended, 3900);
    const std::string log = RuntimeLog();
    EXPECT_EQ(CountOf(log, "This run's settings are not kept: Cannot write " + OwnSettingsFile() +
                               ": another program holds its lock " + lockFile + "."),
              1u)
        << log;
    EXPECT_EQ(CountOf(log, "settings are not kept"), 1u) << log;
    EXPECT_TRUE(Contains(log, kExitLine)) << log;
}

// A dashboard file that is a named pipe or a device is refused with the reason, unread.
TEST(DashboardFile, RefusesWhatIsNoRegularFile)
{
    ScopedTempDir folder;
    ScopedFifo pipe(folder.Path() + "/Boost.dsh");
    const std::string device = folder.Path() + "/Device.dsh";
    fs::create_symlink("/dev/zero", device);
    for (const std::string& path : {pipe.Path(), device, folder.Path()}) {
        CXmlDom dom;
        std::string error;
        EXPECT_FALSE(CDashboardFile::Load(path, dom, error));
        EXPECT_EQ(error, path + " is not a regular file.");
    }
}
