#include "FakeDocumentPrompts.h"
#include "MainFrame.h"
#include "VelmoraApp.h"
#include "VelmoraDoc.h"
#include "data/LogTestSupport.h"
#include "data/ParamAddressFactory.h"
#include "views/ParamsView.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The frame as the window system hands it a drop.
class DroppableFrame : public CMainFrame
{
public:
    using CMainFrame::CMainFrame;
    using CMainFrame::dropEvent;
};

// Saves a small log document with the program's own document code.
class MainFrameTest : public LogDatabaseTest
{
protected:
    std::string SaveLog(const char* name)
    {
        QSettings settings(QString::fromStdString(m_folder.Path() + "/maker.conf"), QSettings::IniFormat);
        FakeDocumentPrompts prompts;
        CParamsView view;
        CVelmoraDoc document(settings, prompts);
        document.SetParamsView(&view);
        document.GetOptions().showNotesOnClose = false;
        CLogData& log = document.GetLogData();
        log.GetVehicleIdentifier() = TestVehicle();
        auto rpm = GetParamAddressFactory().Create(2);
        rpm->SetAddress64(12);
        rpm->SetModule("PCM");
        CParamDescriptor* channel = log.FindOrAddParam(*rpm);
        log.AddToBus(CLogData::kLegacyBus, channel);
        for (uint32_t t = 0; t < 500; t += 100)
            channel->AddSample(RawSample(t, 0x1AF8, 2));
        document.SetLayoutModified(true, false);
        const std::string path = m_folder.Path() + "/" + name;
        prompts.fileAnswer = QString::fromStdString(path);
        EXPECT_TRUE(document.OnFileSaveAs());
        document.SetParamsView(nullptr);
        return path;
    }

    ScopedTempDir m_folder;
};

} // namespace

TEST_F(MainFrameTest, ACommandLineLogOpensBeforeTheWindowShows)
{
    const std::string path = SaveLog("drive.log");
    CVelmoraApp app;
    ASSERT_TRUE(app.InitInstance(QString::fromStdString(path)));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("drive.log - Velmora"));
    EXPECT_TRUE(app.GetDocument()->HasLogData());
    EXPECT_EQ(frame->GetRecentFiles().value(0), QString::fromStdString(path));
    app.ExitInstance(0);
}

TEST_F(MainFrameTest, DroppedFilesOpenAndTheRecentListKeepsFour)
{
    QSettings settings(QString::fromStdString(m_folder.Path() + "/frame.conf"), QSettings::IniFormat);
    FakeDocumentPrompts prompts;
    CVelmoraDoc document(settings, prompts);
    DroppableFrame frame(document, settings);

    std::vector<std::string> paths;
    for (const char* name : {"a.log", "b.log", "c.log", "d.log", "e.log"})
        paths.push_back(SaveLog(name));
    for (const std::string& path : paths) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        frame.dropEvent(&drop);
    }
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("e.log - Velmora"));
    const QStringList recent = frame.GetRecentFiles();
    ASSERT_EQ(recent.size(), CMainFrame::kRecentFileCount);
    EXPECT_EQ(recent.first(), QString::fromStdString(paths.back()));
    EXPECT_FALSE(recent.contains(QString::fromStdString(paths.front())));
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List")).toStringList(), recent) << "kept for the next run";
    document.SetParamsView(nullptr);
}
