// The update check as the program runs it: its questions over the main window, the settings
// that start it, and its end with the program.
#include "TestHttpServer.h"
#include "TestSigner.h"
#include "TestSupport.h"
#include "app/SettingsStore.h"
#include "app/UpdateSettings.h"
#include "app/VelmoraApp.h"
#include "comm/HTTPConnectThread.h"
#include "dialogs/VLUpdate.h"
#include "frame/MainFrame.h"
#include "frame/UiThreadBridge.h"
#include "util/AppFolders.h"
#include "views/pages/InfoPageState.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// The name the test CA signs under and the settings expect. Also the path the installer is served
// from; its signature is served at the same path plus .p7s.
const char* const kSigner = "Quorvex Software";
const char* const kInstallerPath = "/files/Velmora_3.4.5.0.exe";

// Runs the UI thread's events, with the patience of a loaded machine, until the condition holds.
template <typename Condition>
bool PumpUntil(Condition condition)
{
    // One 30-second deadline counted from the call. Each pass handles events for at most 5 ms, so
    // the condition is rechecked often. On timeout it returns false, so an ASSERT fails rather
    // than the test hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The update question shown over the window, if any.
CVLUpdate* OpenQuestion(QWidget* window)
{
    // Hidden CVLUpdate children are skipped, since answered questions stay as children until their
    // deferred deletion runs.
    for (CVLUpdate* dialog : window->findChildren<CVLUpdate*>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

void Click(CVLUpdate* dialog, QDialogButtonBox::StandardButton which)
{
    // Clicks through the dialog's button box, so the standard Ok or Cancel button gets the press,
    // just as a user's click would.
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

} // namespace

TEST(UiThreadBridge, UpdateQuestionsShowOverTheMainWindowAndEndAsCancelAtExit)
{
    QWidget window;
    window.show();
    QStringList shown;
    // Collects the failure reports that the bridge shows on this thread.
    CUiThreadBridge bridge([&shown](const QString& text) { shown << text; });
    bridge.SetDialogParent(&window);
    std::vector<int> answers;
    std::atomic<bool> done{false};
    // Each AskToUpdate blocks the worker until this thread answers. As the expected answers show,
    // Ok gives 1, while Cancel and the end of prompts give 0.
    std::thread worker([&] {
        answers.push_back(bridge.AskToUpdate("Velmora Version 3.4.5.0 is available."));
        answers.push_back(bridge.AskToUpdate("Download complete. Install Now ?"));
        answers.push_back(bridge.AskToUpdate("A question open at exit"));
        answers.push_back(bridge.AskToUpdate("A question after exit"));
        bridge.ReportUpdateFailure("The update's installer could not be started.");
        done = true;
    });
    // The bridge posts each question to this thread, so none appears until events run here.
    ASSERT_TRUE(PumpUntil([&] { return OpenQuestion(&window) != nullptr; }));
    CVLUpdate* first = OpenQuestion(&window);
    EXPECT_EQ(first->GetText(), QStringLiteral("Velmora Version 3.4.5.0 is available."));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Velmora Update Available"));
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    Click(first, QDialogButtonBox::Ok);
    ASSERT_TRUE(PumpUntil([&] {
        CVLUpdate* open = OpenQuestion(&window);
        return open && open->GetText() == QStringLiteral("Download complete. Install Now ?");
    }));
    Click(OpenQuestion(&window), QDialogButtonBox::Cancel);
    ASSERT_TRUE(PumpUntil([&] {
        CVLUpdate* open = OpenQuestion(&window);
        return open && open->GetText() == QStringLiteral("A question open at exit");
    }));

    // Closes the open third question as Cancel and makes the fourth, asked afterwards, return 0
    // without showing, which lets the worker finish.
    bridge.EndUpdatePrompts();
    EXPECT_EQ(OpenQuestion(&window), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(answers, std::vector<int>({1, 0, 0, 0}));
    // The failure report arrives as a posted event, so it is delivered only once events run.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList({"The update's installer could not be started."}));
    // Answered questions are deleted later, and flushing deferred deletes lets the check see them
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.findChildren<CVLUpdate*>().isEmpty()) << "closed questions go";
}

namespace {

// The program with the update settings of a test: its server on 127.0.0.1 and a certificate
// authority of its own.
class UpdateCheckApp : public testing::Test
{
protected:
    // Writes the test CA's certificate to the file that WriteSettings names as the update CA.
    UpdateCheckApp() { m_ca.WriteCaFile(m_caFile); }
    ~UpdateCheckApp() override
    {
        // The disconnect leaves its page on the program's one information page.
        GetInfoPageState().Reset();
        // These keys live in the per-user store named by organisation and application, not in a
        // temporary folder. So each key WriteSettings writes is removed by hand to keep other
        // tests unaffected.
        QSettings store(QStringLiteral("Quorvex"), QStringLiteral("Velmora"));
        store.remove(QStringLiteral("Settings/Update Host"));
        store.remove(QStringLiteral("Settings/Update Signer"));
        store.remove(QStringLiteral("Settings/Update CA File"));
        store.remove(QStringLiteral("Settings/Update Size Limit"));
    }

    void WriteSettings(const std::string& host)
    {
        QSettings store(QStringLiteral("Quorvex"), QStringLiteral("Velmora"));
        store.beginGroup(QStringLiteral("Settings"));
        store.setValue(QStringLiteral("Update Host"), QString::fromStdString(host));
        store.setValue(QStringLiteral("Update Signer"), QString::fromLatin1(kSigner));
        store.setValue(QStringLiteral("Update CA File"), QString::fromStdString(m_caFile));
        // A 4096-byte download limit, well above the short scripts these tests serve as
        // installers.
        store.setValue(QStringLiteral("Update Size Limit"), 4096);
        store.endGroup();
        // Flushed so that a CVelmoraApp created afterwards reads these values.
        store.sync();
    }

    void OfferSignedInstaller(const std::string& installer)
    {
        // The root answers with one update entry that points at the installer on this server. The
        // .p7s file beside it is the installer signed by the test CA under kSigner.
        m_server.Serve("/", 200, "<r><update name='Velmora' url='" + m_server.Url(kInstallerPath) + "'/></r>");
        m_server.Serve(kInstallerPath, 200, installer);
        m_server.Serve(std::string(kInstallerPath) + ".p7s", 200, m_ca.Sign(installer, kSigner));
    }

    // The program's runtime log; the tests look in it for the messages about the update thread's
    // exit and the installer.
    static std::string RuntimeLog() { return ReadFileBytes(g_AppFolders.GetDataPath("runtime.txt", "")); }

    ScopedRuntimeFolder m_runtime;
    ScopedTempDir m_temp;
    // Sends temporary files into m_temp, which is where the downloaded installer is expected to be
    // started from.
    ScopedEnv m_tmpdir{"TMPDIR", m_temp.Path()};
    // Keeps requests to the local server away from any proxy set in the environment.
    ScopedEnv m_noProxy{"no_proxy", "127.0.0.1"};
    ScopedTempDir m_files;
    // Valid only because m_files is declared above it, and members are built in declaration order.
    std::string m_caFile = m_files.Path() + "/ca.pem";
    TestSigner m_ca{"Velmora Test CA"};
    TestHttpServer m_server;
};

} // namespace

TEST_F(UpdateCheckApp, RunsBesideStartUpAfterTheSettingsAndEndsWithTheProgram)
{
    {
        CVelmoraApp app;
        ASSERT_TRUE(app.InitInstance());
        // Without a host in the settings, InitInstance starts no check and logs why; the server
        // sees no request.
        EXPECT_EQ(app.GetUpdateCheck(), nullptr) << "no update host, no check";
        app.ExitInstance(0);
        EXPECT_NE(RuntimeLog().find("No update host is set; no update check."), std::string::npos);
        EXPECT_TRUE(m_server.Requests().empty());
    }

    // A server that never answers does not hold the start or the exit.
    TestHttpServer::Response silent;
    silent.kind = TestHttpServer::Response::Silent;
    m_server.Serve("/", silent);
    WriteSettings(m_server.Host());
    {
        CVelmoraApp app;
        ASSERT_TRUE(app.InitInstance());
        // With the settings written, the check starts beside start-up, and the main window is
        // already visible.
        ASSERT_NE(app.GetUpdateCheck(), nullptr);
        EXPECT_TRUE(app.GetMainFrame()->isVisible());
        // Waits until the request has reached the server, so IsRunning is checked while that
        // request hangs unanswered.
        ASSERT_TRUE(m_server.WaitForRequests(1));
        EXPECT_TRUE(app.GetUpdateCheck()->IsRunning());
        app.ExitInstance(0);
        // ExitInstance ends the check even though its request never got an answer. The log must
        // show the update thread's exit before the app's exit completes.
        EXPECT_EQ(app.GetUpdateCheck(), nullptr);
        const std::string log = RuntimeLog();
        const size_t ended = log.find("Exit HTTP Update Thread");
        ASSERT_NE(ended, std::string::npos) << log;
        EXPECT_LT(ended, log.find("CVelmoraApp::ExitInstance complete."));
    }

    // Nor does a question the user leaves open: it closes as Cancel, and nothing is fetched.
    OfferSignedInstaller("#!/bin/sh\n");
    {
        CVelmoraApp app;
        ASSERT_TRUE(app.InitInstance());
        // This question is left open on purpose: exit must close it as Cancel.
        ASSERT_TRUE(PumpUntil([&] { return OpenQuestion(app.GetMainFrame()) != nullptr; }));
        EXPECT_EQ(
            OpenQuestion(app.GetMainFrame())->GetText(),
            QStringLiteral("Velmora Version 3.4.5.0 is available on the Quorvex website. Update and Install now?"));
        app.ExitInstance(0);
        EXPECT_EQ(app.GetUpdateCheck(), nullptr);
        EXPECT_NE(RuntimeLog().find("Exit HTTP Update Thread"), std::string::npos);
    }
    // One root request from each of the last two runs and none from the first. The installer was
    // never fetched, since its question was never answered.
    EXPECT_EQ(m_server.Paths(), std::vector<std::string>({"/", "/"}));
}

TEST_F(UpdateCheckApp, AnAcceptedUpdateDisconnectsStartsTheInstallerAndClosesTheWindow)
{
    const std::string marker = m_files.Path() + "/ran";
    // The script writes a .tmp file and then renames it, so the marker exists only once it is
    // complete and is never read half written.
    OfferSignedInstaller("#!/bin/sh\necho started > '" + marker + ".tmp' && mv '" + marker + ".tmp' '" + marker +
                         "'\n");
    WriteSettings(m_server.Host());
    CVelmoraApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* window = app.GetMainFrame();
    ASSERT_TRUE(PumpUntil([&] { return OpenQuestion(window) != nullptr; }));
    // Ok on the first question starts the download; the second question appears once it is done.
    Click(OpenQuestion(window), QDialogButtonBox::Ok);
    ASSERT_TRUE(PumpUntil([&] {
        CVLUpdate* open = OpenQuestion(window);
        return open && open->GetText() == QStringLiteral("Download complete. Install Now ?");
    }));
    // A link to the tuner is searching meanwhile; the update disconnects it.
    CLinkSettings link;
    // A key file for StartCommThread, so a link is running when the install is accepted.
    link.keyFilePath = m_files.Path() + "/velmora.keys";
    std::ofstream(link.keyFilePath) << "link_secret = 100BF2E79C9A7C15A80CE98DE22CD2A0E4C57B4792865B9E\n";
    ASSERT_TRUE(app.StartCommThread(link));
    Click(OpenQuestion(window), QDialogButtonBox::Ok);

    // The window has to close before the installer is seen to run.
    ASSERT_TRUE(PumpUntil([&] { return !window->isVisible(); })) << "the window closes for the installer";
    EXPECT_EQ(app.GetCommThread(), nullptr) << "the tuner was let go first";
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(marker); })) << "the installer runs";
    EXPECT_EQ(ReadFileBytes(marker), "started\n");
    app.ExitInstance(0);
    const std::string log = RuntimeLog();
    EXPECT_NE(log.find("The installer's signature verifies."), std::string::npos) << log;
    // The installer is started from TMPDIR, which m_tmpdir points at m_temp, under a name with
    // this prefix.
    EXPECT_NE(log.find("Started the installer " + m_temp.Path() + "/velmora-update-"), std::string::npos) << log;
}

TEST(UpdateSettings, AreReadFromTheSettingsGroupWithTheRunningVersion)
{
    struct Case
    {
        const char* what;
        QVariant host;
        QVariant limit;
        std::string expectedHost;
        uint64_t expectedLimit;
    };
    // The limit a default UpdateCheckSettings holds. A missing, non-numeric, zero or negative
    // stored limit falls back to it.
    const uint64_t defaultLimit = UpdateCheckSettings().downloadLimit;
    // The second case shows the host trimmed of surrounding spaces. Signer and CA file are stored
    // alike in every case, so they must read back unchanged.
    const Case cases[] = {
        {"nothing stored", QVariant(), QVariant(), "", defaultLimit},
        {"a host and a limit", QStringLiteral(" updates.example.com:8080 "), QStringLiteral("5000000"),
         "updates.example.com:8080", 5000000},
        {"a limit that is no number", QStringLiteral("updates.example.com"), QStringLiteral("5 MB"),
         "updates.example.com", defaultLimit},
        {"no limit", QStringLiteral("updates.example.com"), 0, "updates.example.com", defaultLimit},
        {"a negative limit", QStringLiteral("updates.example.com"), -1, "updates.example.com", defaultLimit},
    };
    for (const Case& c : cases) {
        ScopedTempDir folder;
        // A new file in its own folder for each case, so no value from an earlier case carries
        // over.
        CSettingsStore store(QString::fromStdString(folder.Path() + "/Velmora.conf"));
        store.beginGroup(QStringLiteral("Settings"));
        if (c.host.isValid())
            store.setValue(QStringLiteral("Update Host"), c.host);
        if (c.limit.isValid())
            store.setValue(QStringLiteral("Update Size Limit"), c.limit);
        store.setValue(QStringLiteral("Update Signer"), QStringLiteral("Quorvex Software"));
        store.setValue(QStringLiteral("Update CA File"), QStringLiteral("/etc/velmora/update-ca.pem"));
        store.endGroup();
        const UpdateCheckSettings settings = LoadUpdateCheckSettings(store);
        EXPECT_EQ(settings.host, c.expectedHost) << c.what;
        EXPECT_EQ(settings.downloadLimit, c.expectedLimit) << c.what;
        EXPECT_EQ(settings.expectedSigner, "Quorvex Software") << c.what;
        EXPECT_EQ(settings.caFile, "/etc/velmora/update-ca.pem") << c.what;
        // The running version is not written to the store in any case, so it comes from the
        // program rather than from the settings.
        EXPECT_EQ(settings.runningVersion, "Velmora Version 3.4.4.28") << c.what;
    }
}
