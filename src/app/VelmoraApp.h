#pragma once
// The application object: owns the event-log file, starts the program and stops it cleanly.
#include "frame/MainFramePrompts.h"
#include "frame/UiThreadBridge.h"
#include "util/FileEventTarget.h"
#include "util/RunningInstanceLock.h"

#include <QObject>
#include <QString>

#include <memory>

class CMainFrame;
class CVelmoraDoc;
class QSettings;

class CVelmoraApp : public QObject
{
    Q_OBJECT

public:
    CVelmoraApp();
    ~CVelmoraApp() override;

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

private:
    void OnIdle();

    // Created with the application so "runtime.txt" is emptied even when start-up stops early.
    CFileEventTarget m_eventTarget;
    CRunningInstanceLock m_runningInstance;
    std::unique_ptr<QSettings> m_settings;
    CMainFramePrompts m_prompts;
    // The core's way to tell the user of a file error, from any thread.
    CUiThreadBridge m_uiBridge;
    std::unique_ptr<CVelmoraDoc> m_document;
    std::unique_ptr<CMainFrame> m_mainFrame;
};
