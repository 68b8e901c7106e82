#pragma once
// The application object: owns the event-log file, starts the program and stops it cleanly.
#include "util/FileEventTarget.h"
#include "util/RunningInstanceLock.h"

#include <QObject>

#include <memory>

class CMainFrame;

class CVelmoraApp : public QObject
{
    Q_OBJECT

public:
    CVelmoraApp();
    ~CVelmoraApp() override;

    // Attaches the event log and shows the main window; false when start-up failed.
    bool InitInstance();
    // Logs the last line, writes the event log to disk and detaches it. Returns the exit code.
    int ExitInstance(int exitCode);

    CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
    bool IsFirstRunningInstance() const { return m_runningInstance.IsOwner(); }

    // "About Velmora...".
    void OnAppAbout();

private:
    void OnIdle();

    // Created with the application so "runtime.txt" is emptied even when start-up stops early.
    CFileEventTarget m_eventTarget;
    CRunningInstanceLock m_runningInstance;
    std::unique_ptr<CMainFrame> m_mainFrame;
};
