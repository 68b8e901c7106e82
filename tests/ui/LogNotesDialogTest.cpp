#include "dialogs/LogNotesDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(LogNotesDialog, OpensBehindTheNotesAndReturnStartsANewLine)
{
    const QString notes = QStringLiteral("Track day, second run\nNew plugs");
    CLogNotesDialog dialog(notes);
    dialog.show();
    QPlainTextEdit* edit = dialog.GetEdit();
    EXPECT_EQ(dialog.focusWidget(), edit);
    EXPECT_FALSE(edit->textCursor().hasSelection()) << "a key typed first must not replace the notes";
    EXPECT_EQ(edit->textCursor().position(), notes.size());

    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    QTest::keyClicks(dialog.focusWidget(), QStringLiteral("Tyres 2.1 bar"));
    EXPECT_TRUE(dialog.isVisible()) << "Return is the notes' own";
    EXPECT_EQ(dialog.GetNotes(), notes + QStringLiteral("\nTyres 2.1 bar"));

    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(LogNotesDialog, LongLinesWrapInsteadOfScrollingSideways)
{
    CLogNotesDialog dialog(QString(400, QLatin1Char('x')));
    EXPECT_EQ(dialog.GetEdit()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(dialog.GetEdit()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}
