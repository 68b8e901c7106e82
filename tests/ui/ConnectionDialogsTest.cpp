/*
 * Tests the connection dialogs through their real widgets. It checks the baud-rate wizard pages'
 * titles, label text and Continue/Cancel results, and how the log download list names, sorts and
 * picks files. It also checks that the wait dialog appears non-modal and goes away with its owner,
 * that the info report is read-only, and that the update notice shows its text unrendered.
 * ButtonOf finds buttons by caption, so the tests click them as a user would and then read the
 * dialog's result.
 */
#include "dialogs/CancelContinueDlg.h"
#include "dialogs/FileDownloadSel.h"
#include "dialogs/InfoDlg.h"
#include "dialogs/VLUpdate.h"
#include "dialogs/WaitDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Searches all descendant push buttons and returns the first whose caption equals text exactly, or
// nullptr when none matches; callers pass the result straight to a click, so a renamed button
// shows up as a wrong result.
QPushButton* ButtonOf(QDialog& dialog, const QString& text)
{
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(CancelContinueDlg, EachWizardPageShowsItsStepAndContinueAccepts)
{
    // Page numbers repeat across rows so that one page can be checked for several separate
    // phrases.
    struct Case
    {
        int page;
        const char* title;
        const char* contains;
    };
    const Case cases[] = {
        {201, "Change to a Lower Baud Rate", "connecting to the ravlin at a lower baud rate"},
        {202, "Change to a Higher Baud Rate", "connecting to the ravlin at a higher baud rate"},
        {203, "Change to a Lower Baud Rate", "select \"57600\""},
        {203, "Change to a Lower Baud Rate", "Click Cancel to remain at the high speed baud rate."},
        {204, "Change to a Higher Baud Rate", "select \"115200\""},
        {204, "Change to a Higher Baud Rate", "Click Cancel to remain at the low speed baud rate."},
    };
    for (const Case& c : cases) {
        CCancelContinueDlg dialog(c.page);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.title)) << c.page;
        QString shown;
        // Every label's text is joined with newlines and searched as a substring, so a phrase is
        // found whichever label carries it.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            shown += label->text() + QLatin1Char('\n');
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.contains))) << c.page << ": " << c.contains;
    }
    // The dialog is shown first so that the simulated click reaches a visible button.
    CCancelContinueDlg dialog(201);
    dialog.show();
    QTest::mouseClick(ButtonOf(dialog, QStringLiteral("Continue")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    CCancelContinueDlg cancelled(203);
    cancelled.show();
    QTest::mouseClick(ButtonOf(cancelled, QStringLiteral("Cancel")), Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST(FileDownloadSel, ListsTheToolsLogsWithoutTheirExtensionSorted)
{
    struct Case
    {
        const char* fileName;
        const char* shown;
    };
    // Only the last dot and what follows it are dropped. For example, "a.b.c" gives "a.b", a
    // trailing dot leaves "TRAILING", a name without a dot is kept whole, and ".LOG" leaves an
    // empty string.
    const Case cases[] = {
        {"LOG001.LOG", "LOG001"}, {"a.b.c", "a.b"}, {"NOEXT", "NOEXT"}, {"TRAILING.", "TRAILING"}, {".LOG", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileDownloadSel::ListName(QString::fromLatin1(c.fileName)), QString::fromLatin1(c.shown))
            << c.fileName;

    // The files are given out of order, and the rows must come back sorted by shown name, with the
    // uppercase "LOG" names before "a.b" as character codes order them.
    CFileDownloadSel dialog({QStringLiteral("LOG002.LOG"), QStringLiteral("a.b.c"), QStringLiteral("LOG001.LOG")});
    QStringList shown;
    for (int row = 0; row < dialog.GetList()->count(); ++row)
        shown << dialog.GetList()->item(row)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("LOG001"), QStringLiteral("LOG002"), QStringLiteral("a.b")}));
    EXPECT_TRUE(dialog.GetList()->selectedItems().isEmpty()) << "nothing is chosen before the user does";
}

TEST(FileDownloadSel, OkGivesTheChoiceInListOrderAndSelectFileWalksThroughIt)
{
    CFileDownloadSel dialog({QStringLiteral("C.LOG"), QStringLiteral("A.LOG"), QStringLiteral("B.LOG")});
    dialog.show();
    QListWidget* list = dialog.GetList();
    // Each click adds to the choice: C first, then A.
    for (int row : {2, 0})
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelectedCount(), 2);
    EXPECT_EQ(dialog.GetSelectedName(), QStringLiteral("A")) << "first in list order, not in click order";
    // The choice in list order is A then C, so index 1 names C.
    dialog.SelectFile(1);
    EXPECT_EQ(dialog.GetSelectedName(), QStringLiteral("C"));
    dialog.SelectFile(2); // past the choice: the current name stays
    EXPECT_EQ(dialog.GetSelectedName(), QStringLiteral("C"));

    // OK with an empty choice still accepts, and it leaves a count of zero and an empty name.
    CFileDownloadSel none({QStringLiteral("A.LOG")});
    none.accept();
    EXPECT_EQ(none.result(), QDialog::Accepted) << "OK closes also with nothing chosen";
    EXPECT_EQ(none.GetSelectedCount(), 0);
    EXPECT_TRUE(none.GetSelectedName().isEmpty());
}

TEST(WaitDialog, ShowsAtOnceWithoutTakingTheInputAndMovesUntilItGoes)
{
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    // The dialog is parented to the window, so destroying it through reset must also drop it from
    // the window's children.
    auto dialog = std::make_unique<CWaitDialog>(&window);
    EXPECT_TRUE(dialog->isVisible()) << "visible before the long step blocks the event loop";
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->IsAnimating());
    ASSERT_NE(dialog->findChild<QLabel*>(), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>()->text(), QStringLiteral("Communicating with tool..."));
    dialog.reset();
    EXPECT_TRUE(window.findChildren<CWaitDialog*>().isEmpty());
}

TEST(InfoDlg, ShowsItsReportReadOnlyUnderItsCaption)
{
    struct Case
    {
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {"Tool Information", "Model: Ravlin\nFirmware: 2.1"},
        {"", "No information available."}, // an untitled window
        {"Vehicle Information", "<b>VIN</b> & <i>model</i>"}, // tuner text stays text
    };
    for (const Case& c : cases) {
        CInfoDlg dialog(QString::fromLatin1(c.caption), QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dialog.GetEdit()->toPlainText(), QString::fromLatin1(c.text));
        EXPECT_TRUE(dialog.GetEdit()->isReadOnly());
        dialog.show();
        // Typing into the focused editor and finding the text unchanged shows the read-only state
        // holds against real key input, not only as a flag.
        dialog.GetEdit()->setFocus();
        QTest::keyClicks(dialog.GetEdit(), QStringLiteral("typed"));
        EXPECT_EQ(dialog.GetEdit()->toPlainText(), QString::fromLatin1(c.text)) << "the report cannot be edited";
    }
}

TEST(VLUpdate, ShowsTheServersTextAsPlainText)
{
    CVLUpdate dialog;
    // The text holds link markup, so an unchanged GetText together with a PlainText label format
    // shows the markup is neither stripped nor rendered.
    const QString text = QStringLiteral("Version 3.5 <a href=\"x\">is</a> available.");
    dialog.SetText(text);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Velmora Update Available"));
    EXPECT_EQ(dialog.GetText(), text);
    EXPECT_EQ(dialog.findChild<QLabel*>()->textFormat(), Qt::PlainText);
    EXPECT_NE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), nullptr);
}
