#include "VelmoraApp.h"

#include "MainFrame.h"
#include "data/DiagDB.h"
#include "data/ProgramDatabase.h"
#include "util/AppFolders.h"
#include "util/EventLog.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

CVelmoraApp::CVelmoraApp()
    : m_eventTarget("runtime.txt")
{
}

CVelmoraApp::~CVelmoraApp()
{
    if (g_EventLog.GetTarget() == &m_eventTarget)
        g_EventLog.SetTarget(nullptr);
}

bool CVelmoraApp::InitInstance()
{
    g_EventLog.SetTarget(&m_eventTarget);
    // A database that cannot be opened is reported in the event log; the program still starts
    // and opens logs, without parameter definitions.
    OpenParameterDatabase(g_DiagDB, g_AppFolders.GetProgramDataFolder());
    g_EventLog.Info(VLOG_PLACE, "CVelmoraApp::InitInstance",
                    "Velmora " + QCoreApplication::applicationVersion().toStdString());

    // The event loop is about to wait for events: the UI thread is idle.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &CVelmoraApp::OnIdle);

    m_mainFrame = std::make_unique<CMainFrame>();
    m_mainFrame->show();
    return true;
}

int CVelmoraApp::ExitInstance(int exitCode)
{
    m_mainFrame.reset();
    g_EventLog.Info(VLOG_PLACE, "CVelmoraApp::ExitInstance", "CVelmoraApp::ExitInstance complete.");
    m_eventTarget.Flush();
    g_EventLog.SetTarget(nullptr);
    return exitCode;
}

void CVelmoraApp::OnIdle()
{
    m_eventTarget.Flush();
}
