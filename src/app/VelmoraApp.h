#pragma once
// The application object: owns the event-log file, the communications thread and the update
// check, starts the program and stops it cleanly, also when the system asks it to end.
#include "app/CommLink.h"
#include "app/CommLiveRecording.h"
#include "app/LinkSettings.h"
#include "frame/MainFramePrompts.h"
#include "frame/UiThreadBridge.h"
#include "util/FileEventTarget.h"
#include "util/RunningInstanceLock.h"

#include <QObject>
#include <QString>

#include <memory>

class CCommThread;
class CHTTPConnectThread;
class CMainFrame;
class CVelmoraDoc;
class CSettingsStore;
class CTerminationSignals;

class CVelmoraApp : public QObject, public ICommLink
{
    Q_OBJECT

public:
    CVelmoraApp();
    ~CVelmoraApp() override;

    // Makes the desktop's screen scale (Xft.dpi, QT_SCALE_FACTOR) apply to the whole window:
    // icons and fixed sizes grow with the fonts. Call before the Qt application object exists.
    static void PrepareScreenScaling();

    // Attaches the event log, opens the parameter database and shows the main window with the
    // log named on the command line, if any; false when start-up failed.
    bool InitInstance(const QString& commandLineFile = QString());
    // Logs the last line, writes the event log to disk and detaches it. Returns the exit code.
    int ExitInstance(int exitCode);

    CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
    CVelmoraDoc* GetDocument() const { return m_document.get(); }
    bool IsFirstRunningInstance() const { return m_runningInstance.IsOwner(); }

    // "About Velmora...".
    void OnAppAbout();

    // The communications thread; none while no link to the tuner exists. Every command that
    // talks to the tuner asks for it here.
    CCommThread* GetCommThread() const override { return m_commThread.get(); }
    // Starts the thread with the link settings, the speed going to g_HighSpeedSerial first. It
    // posts its results to the main window and writes the information pages. False (logged)
    // when the link secret cannot be read or the thread cannot run; true at once while a
    // thread exists.
    bool StartCommThread(const CLinkSettings& settings);
    // The same with the user's stored link settings at the speed given.
    bool StartCommThread(bool highSpeedSerial) override;
    // Ends the thread, waiting for it, and lets it go; nothing without one.
    void StopCommThread() override;

    // The update check started at the end of start-up; none when the settings name no update
    // host (logged) or once the program exits.
    CHTTPConnectThread* GetUpdateCheck() const { return m_updateCheck.get(); }

private:
    // How far the end a signal asked for has come.
    enum class SignalledEnd { NotAsked, Asked, WindowClosed };

    void OnIdle();
    void OnEndSignal(int signal);
    void ContinueSignalledEnd();
    void CancelOperationsUnderWay();
    void OnPost(uint32_t message, uintptr_t wParam, const std::string* text);
    void StartUpdateCheck();
    // Cancels the check, ends its questions as Cancel and waits for its thread.
    void StopUpdateCheck();

    // Created with the application so "runtime.txt" is emptied even when start-up stops early.
    CFileEventTarget m_eventTarget;
    CRunningInstanceLock m_runningInstance;
    std::unique_ptr<CSettingsStore> m_settings;
    CMainFramePrompts m_prompts;
    // The core's way to tell the user of a file error and to post results to the main window,
    // from any thread.
    CUiThreadBridge m_uiBridge;
    // Recording's way to the tuner; it outlives the document that uses it.
    std::unique_ptr<CCommLiveRecording> m_liveRecording;
    std::unique_ptr<CVelmoraDoc> m_document;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::shared_ptr<CCommThread> m_commThread;
    std::shared_ptr<CHTTPConnectThread> m_updateCheck;
    // SIGTERM and SIGHUP from the start of start-up to the end of the run.
    std::unique_ptr<CTerminationSignals> m_endSignals;
    SignalledEnd m_signalledEnd = SignalledEnd::NotAsked;
};
