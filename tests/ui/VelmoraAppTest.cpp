#include "MainFrame.h"
#include "TestSupport.h"
#include "VelmoraApp.h"
#include "util/AppFolders.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

TEST(VelmoraApp, StartsWithAnEmptyWindowAndLogsUntilExit)
{
    const std::string logPath = g_AppFolders.GetDataPath("runtime.txt", "");
    {
        std::ofstream(logPath) << "a line from the previous run\r\n";
    }
    CVelmoraApp app;
    EXPECT_EQ(ReadFileBytes(logPath), "") << "emptied when the application object is made";

    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.GetMainFrame(), nullptr);
    EXPECT_TRUE(app.GetMainFrame()->isVisible());
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), QStringLiteral("Untitled - Velmora"));

    // Lines reach the disk when the UI thread goes idle.
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_NE(ReadFileBytes(logPath).find("CVelmoraApp::InitInstance, Velmora"), std::string::npos);

    EXPECT_EQ(app.ExitInstance(0), 0);
    const std::string content = ReadFileBytes(logPath);
    EXPECT_NE(content.find(" Info: ./VelmoraApp.cpp, line "), std::string::npos) << content;
    EXPECT_NE(content.find("CVelmoraApp::ExitInstance complete.\r\n"), std::string::npos) << content;
    EXPECT_EQ(g_EventLog.GetTarget(), nullptr);
}
