// The default GM dashboard's gauge tab over the shipped sample drive, in a main window on a
// desktop of 120 dots per inch, which the program scales by 1.25: the gauges claim to paint
// every pixel of their rectangles, so whatever they leave unpainted keeps what was drawn there
// before (after a zoom, pieces of the larger gauges and of the old gaps between them). The whole
// program runs at that scale: it needs an application object of its own.
#include "FakeDocumentPrompts.h"
#include "TestSupport.h"
#include "app/SettingsStore.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "data/DiagDB.h"
#include "data/ProgramDatabase.h"
#include "frame/MainFrame.h"
#include "views/ViewCommands.h"
#include "views/gauges/ParamGaugeView.h"
#include "views/tabs/ParamTabView.h"
#include "views/tabs/ParamToolsView.h"
#include "views/tabs/ParamsView.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>

namespace {

const std::string kProgramDir = std::string(VELMORA_PROGRAM_DIR) + "/";
// A colour no gauge of the dashboard paints.
const QRgb kUnpainted = qRgb(255, 0, 255);

class ScaledGaugeTabTest : public testing::Test
{
protected:
    ScaledGaugeTabTest()
        : m_settings(QString::fromStdString(m_folder.Path() + "/Velmora.conf"))
        , m_document(m_settings, m_prompts)
        , m_frame(m_document, m_settings)
    {
        EXPECT_TRUE(OpenParameterDatabase(g_DiagDB, kProgramDir));
        m_document.GetOptions().showNotesOnOpen = false;
    }
    ~ScaledGaugeTabTest() override
    {
        m_document.SetParamsView(nullptr);
        g_DiagDB.Close();
    }

    // The panel painted as the window paints it, at its place in the window (a fraction of a
    // device pixel off the grid), over the colour that marks what nothing paints; the pixels of
    // its client area that keep that colour, less the outermost two all round, which follow the
    // window's own layout.
    int UnpaintedPixels(const CParamGaugeView& panel)
    {
        QWidget* viewport = panel.viewport();
        const qreal scale = viewport->devicePixelRatioF();
        QImage image(m_frame.size() * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(kUnpainted);
        const QPoint at = viewport->mapTo(&m_frame, QPoint(0, 0));
        viewport->render(&image, at, QRegion(), QWidget::DrawChildren);
        const QRect client = QRect(qRound(at.x() * scale), qRound(at.y() * scale), qRound(viewport->width() * scale),
                                   qRound(viewport->height() * scale))
                                 .adjusted(2, 2, -2, -2);
        int unpainted = 0;
        for (int y = client.top(); y <= client.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = client.left(); x <= client.right(); ++x)
                unpainted += line[x] == kUnpainted ? 1 : 0;
        }
        return unpainted;
    }

    ScopedTempDir m_folder;
    CSettingsStore m_settings;
    FakeDocumentPrompts m_prompts;
    CVelmoraDoc m_document;
    CMainFrame m_frame;
};

} // namespace

TEST_F(ScaledGaugeTabTest, EveryPixelOfTheGaugeTabIsPaintedAtEveryZoom)
{
    ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 1.25) << "a desktop of 120 dots per inch";
    m_frame.resize(1280, 1000);
    m_frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    ASSERT_TRUE(m_frame.OpenLog(QString::fromStdString(kProgramDir + "samples/Sample_Drive.log")));
    ASSERT_TRUE(m_document.OpenLayoutFile(QString::fromStdString(kProgramDir + "dashboards/Default_GM.dsh")));
    CParamTabView* tab = m_frame.GetParamsView()->GetActiveTabView(&CParamGaugeView::staticMetaObject);
    ASSERT_NE(tab, nullptr);
    const auto* panel = qobject_cast<CParamGaugeView*>(tab->GetParamView());
    ASSERT_NE(panel, nullptr);
    ASSERT_GE(panel->GetGaugeCount(), 8) << "dials, thermometers, slides and a digital gauge";
    QCoreApplication::processEvents();
    EXPECT_EQ(UnpaintedPixels(*panel), 0) << "as opened, at zoom " << panel->GetZoomLevel();

    // Every size of gauge, from the largest down, one Zoom-Out at a time.
    while (panel->GetZoomLevel() < CGaugeGrid::kMaxZoomLevel)
        tab->GetParamToolsView()->RunCommand(ID_ZOOM_IN);
    while (panel->GetZoomLevel() > CGaugeGrid::kMinZoomLevel) {
        tab->GetParamToolsView()->RunCommand(ID_ZOOM_OUT);
        QCoreApplication::processEvents();
        EXPECT_EQ(UnpaintedPixels(*panel), 0) << "after Zoom-Out to " << panel->GetZoomLevel();
    }
}

int main(int argc, char** argv)
{
    // The desktop's font resolution, as Xft.dpi gives it; the program scales as it starts.
    qputenv("QT_FONT_DPI", "120");
    CVelmoraApp::PrepareScreenScaling();
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
