#include "dialogs/ProgressBand.h"
#include "dialogs/TransferProgressDlg.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <limits>

TEST(TransferProgressDlg, ShowsAtOnceWithItsCaptionAndMovesTheBarAtEachStep)
{
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    const QString caption = QStringLiteral("Loading /home/user/Documents/Velmora/logs/") + QString(200, QLatin1Char('x')) +
                            QStringLiteral("/Drive.log");
    CTransferProgressDlg dialog(&window, caption);
    EXPECT_TRUE(dialog.isVisible()) << "visible before the long step blocks the event loop";
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.GetProgress(), 0);
    EXPECT_EQ(dialog.GetCaption(), caption);
    const QString shown = dialog.findChild<QLabel*>()->text();
    EXPECT_LT(shown.size(), caption.size()) << "a long path is cut to the window";
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Loading ")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Drive.log")));

    dialog.SetProgress(50);
    EXPECT_EQ(dialog.findChild<QProgressBar*>()->value(), 50);
}

TEST(ProgressBand, AReaderMovesOnlyItsStretchOfTheBar)
{
    CTransferProgressDlg dialog(nullptr, QStringLiteral("Saving"));
    dialog.SetProgress(10);
    CProgressBand band(&dialog, 10, 70);
    struct Case
    {
        int64_t done, total;
        int position;
    };
    const int64_t huge = std::numeric_limits<int64_t>::max();
    const Case cases[] = {
        {0, 100, 10},  {50, 100, 40},     {100, 100, 70},       {150, 100, 70}, // past the end: the band's end
        {-5, 100, 10}, {7, 0, 10},        {huge / 2, huge, 40}, {huge, huge, 70},
    };
    for (const Case& c : cases) {
        dialog.SetProgress(10);
        band.Advance(c.done, c.total);
        EXPECT_EQ(dialog.GetProgress(), c.position) << c.done << " of " << c.total;
    }
    CProgressBand nowhere(nullptr, 0, 100);
    nowhere.Advance(1, 2); // no dialog: nothing to show, nothing breaks
}
