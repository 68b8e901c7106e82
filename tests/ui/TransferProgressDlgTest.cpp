/*
 * Checks the transfer progress window and CProgressBand, which maps one reader's done/total onto a
 * stretch of that window's bar. The window shows as soon as it is built and cuts a long caption to
 * fit. Without Cancel it is modeless and handles no events between bar steps. With Cancel offered
 * it is application-modal, and each Advance lets events run, so a click or Escape can set
 * IsCancelled. SetProgress and GetProgress are the bar's position, and the band writes through
 * them.
 */
#include "dialogs/ProgressBand.h"
#include "dialogs/TransferProgressDlg.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

TEST(TransferProgressDlg, ShowsAtOnceWithItsCaptionAndMovesTheBarAtEachStep)
{
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    // Over two hundred characters long, so the label has to shorten it; the checks below expect
    // the start and the file name to survive the cut.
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
    // The band owns positions 10 to 70, so the bar goes to 10 + 60 × done/total; 50 of 100 gives
    // 10 + 30 = 40.
    CProgressBand band(&dialog, 10, 70);
    struct Case
    {
        int64_t done, total;
        int position;
    };
    const int64_t huge = std::numeric_limits<int64_t>::max();
    // Done past total stays at 70, and negative done or zero total stays at 10. Half of the
    // largest int64 still gives 40, which a plain done × 60 product could not reach without
    // overflowing.
    const Case cases[] = {
        {0, 100, 10},  {50, 100, 40},     {100, 100, 70},       {150, 100, 70}, // past the end: the band's end
        {-5, 100, 10}, {7, 0, 10},        {huge / 2, huge, 40}, {huge, huge, 70},
    };
    for (const Case& c : cases) {
        // Reset before each case, so each expected position comes from that case's Advance alone.
        dialog.SetProgress(10);
        band.Advance(c.done, c.total);
        EXPECT_EQ(dialog.GetProgress(), c.position) << c.done << " of " << c.total;
    }
    // Advance on a band with no dialog has no window to move and must still return normally.
    CProgressBand nowhere(nullptr, 0, 100);
    nowhere.Advance(1, 2); // no dialog: nothing to show, nothing breaks
}

// An operation that offers Cancel keeps the program answering between its steps, while the bar
// stands still too, with the input going to its window alone; Cancel and Escape ask it to stop,
// and the window stays until it has. Without Cancel the operation handles no events between
// the bar's steps, as before.
TEST(TransferProgressDlg, AnOperationThatOffersCancelAnswersTheUserAndLearnsToStop)
{
    QMainWindow window;
    window.show();
    // Two ways of stopping, a click on the Cancel button and Escape on the window; each is run
    // once against a fresh dialog.
    const std::function<void(CTransferProgressDlg&)> stops[] = {
        [](CTransferProgressDlg& dialog) { QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton); },
        [](CTransferProgressDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
    };
    for (const auto& stop : stops) {
        CTransferProgressDlg dialog(&window, QStringLiteral("Exporting"), CTransferProgressDlg::Cancel::Offered);
        EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
        ASSERT_NE(dialog.findChild<QPushButton*>(), nullptr);
        CProgressBand band(&dialog, 0, 100);
        EXPECT_FALSE(band.IsCancelled());
        // A zero-delay timer fires only when events are handled, so the stop can only arrive from
        // inside a band.Advance call.
        QTimer::singleShot(0, &dialog, [&dialog, &stop] { stop(dialog); });
        QElapsedTimer clock;
        clock.start();
        while (!band.IsCancelled() && !clock.hasExpired(5000))
            band.Advance(1, 1000);
        EXPECT_TRUE(band.IsCancelled());
        EXPECT_EQ(dialog.GetProgress(), 0);
        EXPECT_TRUE(dialog.isVisible()) << "the window stays until the operation has stopped";
        // The button is disabled once pressed, while the window stays open.
        EXPECT_FALSE(dialog.findChild<QPushButton*>()->isEnabled());
    }

    CTransferProgressDlg plain(&window, QStringLiteral("Saving"));
    EXPECT_EQ(plain.findChild<QPushButton*>(), nullptr);
    CProgressBand band(&plain, 0, 100);
    bool handled = false;
    // Stays pending through 100 ms of Advance calls, which shows they ran no events; the explicit
    // processEvents below then runs it.
    QTimer::singleShot(0, &plain, [&handled] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(100))
        band.Advance(1, 1000);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(band.IsCancelled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled);
}
