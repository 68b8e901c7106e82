/*
 * Drives the application object through its life cycle and checks what each stage leaves behind.
 * Constructing CVelmoraApp empties the runtime log, and InitInstance opens the main window,
 * installs the file-error prompter and takes the running-instance lock. ExitInstance stops any
 * communications thread before logging its own completion, then clears the hooks it installed. Log
 * lines reach the file when the UI thread goes idle, so tests spin an event loop or call
 * ExitInstance before reading it. WaitUntil polls a condition met on another thread, and the last
 * two tests check the About dialog's texts and that CUiThreadBridge defers file errors to the UI
 * thread.
 */
#include "app/VelmoraApp.h"
#include "TestSupport.h"
#include "comm/CommThread.h"
#include "comm/ProgramLink.h"
#include "data/DiagDB.h"
#include "dialogs/AboutDlg.h"
#include "frame/MainFrame.h"
#include "frame/UiThreadBridge.h"
#include "util/AppFolders.h"
#include "util/RunningInstanceLock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// The application as a test starts it, with a lock of its own.
class VelmoraApp : public testing::Test
{
protected:
    // A fixture member, so it is made before and destroyed after every test body, bracketing each
    // CVelmoraApp the tests create.
    ScopedRuntimeFolder m_runtime;
};

} // namespace

TEST_F(VelmoraApp, StartsWithAnEmptyWindowAndLogsUntilExit)
{
    const std::string logPath = g_AppFolders.GetDataPath("runtime.txt", "");
    {
        // A line from a previous run is written first, so the check below shows that constructing
        // the application truncates the log rather than appending to it.
        std::ofstream(logPath) << "a line from the previous run\r\n";
    }
    CVelmoraApp app;
    EXPECT_EQ(ReadFileBytes(logPath), "") << "emptied when the application object is made";

    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.GetMainFrame(), nullptr);
    EXPECT_TRUE(app.GetMainFrame()->isVisible());
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("Untitled - Velmora"));
    EXPECT_NE(g_FileErrorPrompter, nullptr) << "file errors of the core reach the user";

    // Lines reach the disk when the UI thread goes idle.
    QEventLoop loop;
    // The single-shot timer quits the loop after 50 ms, giving the UI thread idle time; without it
    // the InitInstance line may still be queued when the file is read.
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_NE(ReadFileBytes(logPath).find("CVelmoraApp::InitInstance, Velmora"), std::string::npos);

    // Exit writes the remaining lines and takes back both hooks InitInstance set: the file-error
    // prompter and the event log's target.
    EXPECT_EQ(app.ExitInstance(0), 0);
    EXPECT_EQ(g_FileErrorPrompter, nullptr);
    const std::string content = ReadFileBytes(logPath);
    // Each log line carries its level, the source file and a line number before the method name
    // and text.
    EXPECT_NE(content.find(" Info: ./app/VelmoraApp.cpp, line "), std::string::npos) << content;
    EXPECT_NE(content.find("CVelmoraApp::ExitInstance complete.\r\n"), std::string::npos) << content;
    EXPECT_EQ(g_EventLog.GetTarget(), nullptr);
}

TEST_F(VelmoraApp, StartUpLogsTheVersionAndTakesTheRunningInstanceLock)
{
    const std::string logPath = g_AppFolders.GetDataPath("runtime.txt", "");
    {
        // The scope ends this instance before the lock is tried again below, so the lock must be
        // free once ExitInstance and the destructor have run.
        CVelmoraApp app;
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(app.IsFirstRunningInstance());
        EXPECT_EQ(std::filesystem::current_path(),
                  std::filesystem::path(g_AppFolders.GetDataPath("", "logs")).parent_path())
            << "the logs folder is the current folder";
        app.ExitInstance(0);
    }
    const std::string content = ReadFileBytes(logPath);
    EXPECT_NE(content.find("Info: ./app/VelmoraApp.cpp, line "), std::string::npos);
    EXPECT_NE(content.find(", CVelmoraApp::InitInstance, Velmora Version 3.4.4.28\r\n"), std::string::npos) << content;
    EXPECT_NE(content.find(", CVelmoraApp::InitInstance, The Velmora is initializing.\r\n"), std::string::npos);
    // No key file exists in the runtime folder, so the database fails to open and its file name
    // shows up in the log.
    EXPECT_NE(content.find("velmora.keys"), std::string::npos) << "a database that cannot open is reported in the log";

    // With another holder of the lock, a second application still starts but reports that it is
    // not the first instance.
    CRunningInstanceLock otherCopy;
    ASSERT_TRUE(otherCopy.Acquire("Velmora.3.3")) << "released when the first copy ended";
    CVelmoraApp second;
    ASSERT_TRUE(second.InitInstance());
    EXPECT_FALSE(second.IsFirstRunningInstance()) << "a second copy runs, without the lock";
    second.ExitInstance(0);
}

// A key file whose link secret is the tests' (bytes 0x10 to 0x27).
std::string WriteTestKeyFile(const ScopedTempDir& folder)
{
    const std::string path = folder.Path() + "/velmora.keys";
    std::ofstream(path) << "link_secret = 100BF2E79C9A7C15A80CE98DE22CD2A0E4C57B4792865B9E\n";
    return path;
}

// Waits, with the patience of a loaded machine, until the condition holds.
template <typename Condition>
bool WaitUntil(Condition condition)
{
    // Polls every millisecond against a 30 second steady-clock deadline and returns false on
    // timeout, so a stuck thread fails the expectation instead of hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The program connects to an emulated tuner given as an extra device, and its exit ends the
// running thread cleanly: the tuner is told to leave remote control before the last line.
TEST_F(VelmoraApp, ExitStopsARunningCommunicationsThread)
{
    ScopedTempDir folder;
    CEmulatedTuner tuner(QuickTunerConfig());
    ASSERT_TRUE(tuner.Start());
    const std::string logPath = g_AppFolders.GetDataPath("runtime.txt", "");
    CVelmoraApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetCommThread(), nullptr) << "no link at start-up";

    CLinkSettings settings;
    settings.extraDevicePaths = {tuner.GetPortPath()};
    // The setting is copied into the global g_HighSpeedSerial, which the test puts back to true at
    // its end so later tests do not inherit the slow speed.
    settings.highSpeedSerial = false;
    settings.keyFilePath = WriteTestKeyFile(folder);
    ASSERT_TRUE(app.StartCommThread(settings));
    EXPECT_FALSE(g_HighSpeedSerial) << "the speed of the drivers it makes";
    CCommThread* thread = app.GetCommThread();
    ASSERT_NE(thread, nullptr);
    // A second start while a thread runs still succeeds but keeps the same thread.
    EXPECT_TRUE(app.StartCommThread(settings));
    EXPECT_EQ(app.GetCommThread(), thread) << "one thread at most";
    // Vehicle info becomes valid only after the thread has talked to the tuner, so exit is tested
    // against a working link.
    EXPECT_TRUE(WaitUntil([thread] { return thread->IsVehicleInfoValid(); }));

    EXPECT_EQ(app.ExitInstance(0), 0);
    EXPECT_EQ(app.GetCommThread(), nullptr);
    const std::vector<std::string> queries = tuner.QueriesSeen();
    // Exactly one exit_rpc_loop request and the tuner back in raw mode show the thread left remote
    // control once.
    EXPECT_EQ(std::count(queries.begin(), queries.end(), "exit_rpc_loop"), 1);
    EXPECT_EQ(tuner.GetMode(), CEmulatedTuner::Mode::Raw);
    const std::string content = ReadFileBytes(logPath);
    const size_t stopped = content.find("CommThread::ExitThread complete.");
    ASSERT_NE(stopped, std::string::npos) << content;
    // The thread's completion line comes before the application's, so ExitInstance waits for the
    // thread to end before it finishes.
    EXPECT_LT(stopped, content.find("CVelmoraApp::ExitInstance complete."));
    g_HighSpeedSerial = true;
}

TEST_F(VelmoraApp, WithoutTheLinkSecretNoThreadStarts)
{
    ScopedTempDir folder;
    CVelmoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CLinkSettings settings;
    settings.keyFilePath = folder.Path() + "/velmora.keys";
    {
        CapturedLog log;
        // The key file is missing: no thread starts and exactly one log line names the file.
        EXPECT_FALSE(app.StartCommThread(settings));
        EXPECT_EQ(log.CountContaining("velmora.keys"), 1u);
    }
    EXPECT_EQ(app.GetCommThread(), nullptr);
    settings.keyFilePath = WriteTestKeyFile(folder);
    ASSERT_TRUE(app.StartCommThread(settings)); // no device: it searches
    app.StopCommThread();
    EXPECT_EQ(app.GetCommThread(), nullptr);
    // Stopping again with no thread running is allowed and changes nothing.
    app.StopCommThread();
    app.ExitInstance(0);
}

TEST(AboutDlg, ShowsVersionBuildAndDatabaseDate)
{
    // A default-constructed database is not open, so the ParamDb line ends right after its label.
    CDiagDB closed;
    CAboutDlg dialog(closed);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Velmora"));
    EXPECT_EQ(dialog.VersionText(), QStringLiteral("Velmora Version 3.4.4.28"));
    EXPECT_TRUE(dialog.BuildText().startsWith(QStringLiteral("Build: ")));
    EXPECT_TRUE(dialog.BuildText().contains(QStringLiteral(" @ ")));
    EXPECT_EQ(dialog.ParamDbText(), QStringLiteral("ParamDb: ")) << "nothing behind it without a database";
}

TEST(UiThreadBridge, FileErrorsFromAnyThreadAreShownLaterOnTheUiThread)
{
    QStringList shown;
    std::vector<std::thread::id> shownOn;
    CUiThreadBridge bridge([&](const QString& text) {
        shown << text;
        shownOn.push_back(std::this_thread::get_id());
    });
    // Joining the worker before the main thread's call sets the order in which the two messages
    // are queued.
    std::thread worker([&bridge] { bridge.ShowFileError("drive.log could not be read."); });
    worker.join();
    bridge.ShowFileError("export.csv could not be written.");
    // Neither call shows anything at once; each only queues its text for the UI thread.
    EXPECT_TRUE(shown.isEmpty()) << "the caller never waits for the user";

    // Processing events delivers the queued texts in the order they were posted, and each one runs
    // on this thread.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList({"drive.log could not be read.", "export.csv could not be written."}));
    for (const std::thread::id& thread : shownOn)
        EXPECT_EQ(thread, std::this_thread::get_id());
}
