#include "app/VelmoraApp.h"

#include "app/LogPreread.h"
#include "app/SettingsStore.h"
#include "app/TerminationSignals.h"
#include "app/UpdateSettings.h"
#include "app/VelmoraDoc.h"
#include "comm/CommMessages.h"
#include "comm/CommThread.h"
#include "comm/HTTPConnectThread.h"
#include "data/DiagDB.h"
#include "data/ProgramDatabase.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/TransferProgressDlg.h"
#include "frame/MainFrame.h"
#include "util/AppFolders.h"
#include "util/EventLog.h"
#include "util/StringTable.h"
#include "views/pages/InfoPageState.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <cstring>

namespace {

// The name of the running-instance lock, as earlier releases of the program used it.
const char* const kRunningInstanceName = "Velmora.3.3";

} // namespace

void CVelmoraApp::PrepareScreenScaling()
{
    // Without scaling Qt grows only the fonts, which then no longer fit the fixed sizes of the
    // bars and panes. A factor of 1.5 stays 1.5 rather than being rounded to 2.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

CVelmoraApp::CVelmoraApp()
    : m_eventTarget("runtime.txt")
    , m_uiBridge([this](const QString& text) { m_prompts.Message(text, IDocumentPrompts::Stop); })
{
}

CVelmoraApp::~CVelmoraApp()
{
    m_endSignals.reset();
    StopUpdateCheck();
    StopCommThread();
    if (g_FileErrorPrompter == &m_uiBridge)
        g_FileErrorPrompter = nullptr;
    if (g_EventLog.GetTarget() == &m_eventTarget)
        g_EventLog.SetTarget(nullptr);
}

bool CVelmoraApp::InitInstance(const QString& commandLineFile)
{
    // A name relative to the folder the user started in; start-up moves into the logs folder.
    const QString logFile = commandLineFile.isEmpty() ? QString() : QFileInfo(commandLineFile).absoluteFilePath();
    try {
        // A second copy is not refused: the lock only records which copy came first.
        m_runningInstance.Acquire(kRunningInstanceName);
        g_EventLog.SetTarget(&m_eventTarget);
        // From here on, before the long part of start-up (the read of a large log), a signal to
        // end ends the run as File, Exit does: the open's progress takes it in, and the event
        // loop ends the run once start-up is done.
        m_endSignals = std::make_unique<CTerminationSignals>([this](int signal) { OnEndSignal(signal); });
        // A database that cannot be opened is reported in the event log; the program still
        // starts and opens logs, without parameter definitions.
        OpenParameterDatabase(g_DiagDB, g_AppFolders.GetProgramDataFolder());
        // With the storage keys loaded, the log on the command line is read while the window is
        // built: for a large log start-up then costs next to nothing beside the read.
        auto preread = std::make_unique<CLogPreread>(logFile.toStdString());
        g_AppFolders.ChangeFolder("logs");
        g_EventLog.Info(VLOG_PLACE, "CVelmoraApp::InitInstance", LoadResString(1));
        g_EventLog.Info(VLOG_PLACE, "CVelmoraApp::InitInstance", "The Velmora is initializing.");

        // The event loop is about to wait for events: the UI thread is idle.
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                &CVelmoraApp::OnIdle);

        // Settings live in QSettings("Quorvex", "Velmora"), group "Settings".
        m_settings = std::make_unique<CSettingsStore>();
        if (!m_settings->GetRefusal().isEmpty())
            g_EventLog.Error(VLOG_PLACE, "CVelmoraApp::InitInstance", m_settings->GetRefusal().toStdString());
        m_document = std::make_unique<CVelmoraDoc>(*m_settings, m_prompts);
        m_mainFrame = std::make_unique<CMainFrame>(*m_document, *m_settings);
        m_prompts.SetParent(m_mainFrame.get());
        g_FileErrorPrompter = &m_uiBridge;
        m_uiBridge.SetPostHandler(
            [this](uint32_t message, uintptr_t wParam, const std::string* text) { OnPost(message, wParam, text); });
        m_uiBridge.SetDialogParent(m_mainFrame.get());
        m_document->SetCommLink(this);
        m_liveRecording = std::make_unique<CCommLiveRecording>(*this, *m_document);
        m_document->SetLiveRecording(m_liveRecording.get());
        m_mainFrame->SetAboutHandler([this] { OnAppAbout(); });
        // A file on the command line opens that log; without one the document starts empty.
        if (logFile.isEmpty())
            m_document->OnNewDocument();
        else
            m_mainFrame->OpenLog(logFile, std::move(preread));
        m_mainFrame->ShowWindowFromSavedPosition();
        StartUpdateCheck();
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraApp::InitInstance");
    }
    return true;
}

int CVelmoraApp::ExitInstance(int exitCode)
{
    try {
        g_FileErrorPrompter = nullptr;
        // The threads end before the window they post to, and posts still queued are dropped.
        StopUpdateCheck();
        StopCommThread();
        m_uiBridge.SetPostHandler(nullptr);
        m_uiBridge.SetDialogParent(nullptr);
        // The document goes with the main window and sets the settings on its way; the store
        // writes them, and tells the event log why when it cannot keep them.
        m_mainFrame.reset();
        m_document.reset();
        if (m_settings)
            m_settings->Keep();
        m_settings.reset();
        g_AppFolders.ChangeFolder("");
    } catch (...) {
        g_EventLog.UnknownException(VLOG_PLACE, "CVelmoraApp::ExitInstance");
    }
    g_EventLog.Info(VLOG_PLACE, "CVelmoraApp::ExitInstance", "CVelmoraApp::ExitInstance complete.");
    m_eventTarget.Flush();
    g_EventLog.SetTarget(nullptr);
    m_runningInstance.Release();
    // A signal that comes while the settings are written no longer cuts the exit short; one
    // that comes later ends the program as it would any other.
    m_endSignals.reset();
    return exitCode;
}

void CVelmoraApp::OnAppAbout()
{
    CAboutDlg dialog(g_DiagDB, m_mainFrame.get());
    dialog.exec();
}

bool CVelmoraApp::StartCommThread(const CLinkSettings& settings)
{
    if (m_commThread)
        return true;
    LinkSecret secret{};
    std::string error;
    if (!LoadLinkSecret(settings.keyFilePath, secret, error)) {
        g_EventLog.Error(VLOG_PLACE, "CVelmoraApp::StartCommThread", error);
        return false;
    }
    g_HighSpeedSerial = settings.highSpeedSerial;
    CommThreadSettings thread;
    thread.extraDevicePaths = settings.extraDevicePaths;
    thread.usbUnit = settings.usbUnit;
    m_commThread = CCommThread::CreateThread(secret, thread, &m_uiBridge, &GetInfoPageState());
    secret.fill(0);
    return m_commThread != nullptr;
}

bool CVelmoraApp::StartCommThread(bool highSpeedSerial)
{
    if (!m_settings)
        return false;
    CLinkSettings settings = CLinkSettings::Load(*m_settings);
    settings.highSpeedSerial = highSpeedSerial;
    return StartCommThread(settings);
}

void CVelmoraApp::StopCommThread()
{
    if (!m_commThread)
        return;
    m_commThread->ExitThread();
    m_commThread.reset();
}

void CVelmoraApp::OnPost(uint32_t message, uintptr_t wParam, const std::string* text)
{
    if (!m_mainFrame)
        return;
    // The mode-entry messages have no receiver in the main window.
    if (message == CommPost::WM_COMM_RESULT)
        m_mainFrame->OnCommResultMessage(static_cast<int>(wParam), text);
    else if (message == CommPost::WM_CLOSE)
        m_mainFrame->close();
}

void CVelmoraApp::StartUpdateCheck()
{
    if (m_updateCheck || !m_settings)
        return;
    const UpdateCheckSettings settings = LoadUpdateCheckSettings(*m_settings);
    if (settings.host.empty()) {
        g_EventLog.Info(VLOG_PLACE, "CVelmoraApp::StartUpdateCheck", "No update host is set; no update check.");
        return;
    }
    m_updateCheck = CHTTPConnectThread::CreateThread(settings, &m_uiBridge, &m_uiBridge);
}

void CVelmoraApp::StopUpdateCheck()
{
    if (!m_updateCheck)
        return;
    // A transfer ends at once; a question waiting for the user closes as Cancel.
    m_updateCheck->Cancel();
    m_uiBridge.EndUpdatePrompts();
    m_updateCheck->ExitThread();
    m_updateCheck.reset();
}

// The system asks the program to end (SIGTERM at logout or shutdown, SIGHUP when its terminal
// goes): it ends as File, Exit ends it, with nobody there to answer a question. Every question
// from now on is answered without asking, with the answer that saves nothing (an unsaved log
// stays unsaved), an operation that may be cancelled is cancelled, and the rest of the end goes
// on whenever the UI thread is idle.
void CVelmoraApp::OnEndSignal(int signal)
{
    if (m_signalledEnd != SignalledEnd::NotAsked)
        return;
    m_signalledEnd = SignalledEnd::Asked;
    g_EventLog.Info(VLOG_PLACE, "CVelmoraApp::OnEndSignal",
                    std::string("The system asks the program to end (") + ::strsignal(signal) +
                        "): it ends as File, Exit ends it, without questions.");
    m_prompts.AnswerWithoutAsking();
    m_uiBridge.EndUpdatePrompts();
    CancelOperationsUnderWay();
}

// A long operation (an export) runs the event loop by hand, which never goes idle: the end would
// wait for it, and a system shutting down would kill the program first, midway through its
// file. One whose window offers Cancel stops now, as its Cancel stops it, leaving the file that
// was there; one without (a save) finishes, and the end goes on after it.
void CVelmoraApp::CancelOperationsUnderWay()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* progress = qobject_cast<CTransferProgressDlg*>(window);
        if (progress && progress->OffersCancel())
            progress->reject();
    }
}

// One step a turn: a menu or a dialog in front is closed (as Cancel), and once the UI thread is
// back in its outer event loop with nothing in front, the main window closes, as File, Exit
// closes it, and the loop ends. The window is closed only there: closing it from inside a
// dialog's loop would take away widgets that the code which opened the dialog still uses. An
// idle loop is also never one a long task runs by hand (a progress dialog's repaint), which
// never waits for events.
void CVelmoraApp::ContinueSignalledEnd()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    if (QThread::currentThread()->loopLevel() > 1)
        return;
    m_signalledEnd = SignalledEnd::WindowClosed;
    // The end a signal asked for is not refused: the loop ends also when something kept the
    // window open.
    if (m_mainFrame)
        m_mainFrame->close();
    QCoreApplication::quit();
}

void CVelmoraApp::OnIdle()
{
    if (m_signalledEnd == SignalledEnd::Asked)
        ContinueSignalledEnd();
    m_eventTarget.Flush();
}
