#include "dialogs/LogNotesDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each key of the sequence goes where the focus is at that moment, as a user's keys do.
void PressKeys(QDialog& dialog, const QKeySequence& keys)
{
    for (int index = 0; index < keys.count(); ++index) {
        const int combination = keys[static_cast<uint>(index)];
        QWidget* const target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(target, static_cast<Qt::Key>(combination & ~Qt::KeyboardModifierMask),
                        static_cast<Qt::KeyboardModifiers>(combination & Qt::KeyboardModifierMask));
    }
}

// Text as a keyboard (or an input method) types it, characters beyond ASCII too.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Answers the message box the dialog shows next with OK and keeps its text; nothing happens
// when none comes while it lives.
class MessageAnswer
{
public:
    MessageAnswer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start(0);
    }

    QString text;

private:
    QTimer m_timer;
};

} // namespace

TEST(LogNotesDialog, OpensBehindTheNotesAndReturnStartsANewLine)
{
    const std::string notes = "Track day, second run\nNew plugs";
    CLogNotesDialog dialog(notes);
    dialog.show();
    QPlainTextEdit* edit = dialog.GetEdit();
    EXPECT_EQ(dialog.focusWidget(), edit);
    EXPECT_FALSE(edit->textCursor().hasSelection()) << "a key typed first must not replace the notes";
    EXPECT_EQ(edit->textCursor().position(), static_cast<int>(notes.size()));

    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    QTest::keyClicks(dialog.focusWidget(), QStringLiteral("Tyres 2.1 bar"));
    EXPECT_TRUE(dialog.isVisible()) << "Return is the notes' own";
    EXPECT_EQ(dialog.GetNotes(), notes + "\nTyres 2.1 bar");

    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Tab leaves the notes for the buttons, an Alt combination types nothing and Escape cancels, so
// a keyboard user finishes the dialog without a tab or a letter added to the notes.
TEST(LogNotesDialog, IsFinishedFromTheKeyboard)
{
    enum Outcome { Open = -1, Rejected = QDialog::Rejected, Accepted = QDialog::Accepted };
    const struct
    {
        const char* keys;
        Outcome outcome;
        const char* notes;
    } cases[] = {
        {"Tab, Return", Accepted, "Track day, plugs"},
        {"Tab, Space", Accepted, "Track day, plugs"},
        {"Return, Tab, Return", Accepted, "Track day, plugs\n"},
        {"Tab, Tab, Return", Rejected, "Track day, plugs"},
        {"Alt+O, Alt+C, Alt+Return, Alt+Tab", Open, "Track day, plugs"},
        {"Alt+O, Escape", Rejected, "Track day, plugs"},
        {"Tab, Shift+Tab, Escape", Rejected, "Track day, plugs"},
    };
    for (const auto& c : cases) {
        CLogNotesDialog dialog("Track day");
        dialog.show();
        QTest::keyClicks(dialog.focusWidget(), QStringLiteral(", plugs"));
        PressKeys(dialog, QKeySequence(QString::fromLatin1(c.keys)));
        EXPECT_EQ(dialog.GetNotes(), c.notes) << c.keys;
        if (c.outcome == Open) {
            EXPECT_TRUE(dialog.isVisible()) << c.keys;
            EXPECT_EQ(dialog.focusWidget(), dialog.GetEdit()) << c.keys;
        } else {
            EXPECT_FALSE(dialog.isVisible()) << c.keys;
            EXPECT_EQ(dialog.result(), c.outcome) << c.keys;
        }
    }
}

// The notes are the bytes the log file held. Unchanged, they come back as they were, whatever
// their encoding and line ends; shown, they read as the log reader takes them; edited, the
// lines added are written the way the others are.
TEST(LogNotesDialog, NotesComeBackAsTheirBytesUnlessEdited)
{
    const struct
    {
        const char* what;
        std::string stored;
        QString shown;
        std::string added; // after " ok" is typed at the end
    } cases[] = {
        {"ISO-8859-1",
         "caf\xe9 \xfc"
         "ber 100\xb0",
         QStringLiteral(u"café über 100°"),
         "caf\xe9 \xfc"
         "ber 100\xb0 ok"},
        {"UTF-8",
         "caf\xc3\xa9 \xc3\xbc"
         "ber 100\xc2\xb0",
         QStringLiteral(u"café über 100°"),
         "caf\xc3\xa9 \xc3\xbc"
         "ber 100\xc2\xb0 ok"},
        {"CR LF line ends", "Run 1\r\nRun 2", QStringLiteral("Run 1\nRun 2"), "Run 1\r\nRun 2 ok"},
        {"a lone CR", "Run 1\rRun 2", QStringLiteral("Run 1\nRun 2"), "Run 1\nRun 2 ok"},
        {"no-break space, ISO-8859-1", "100\xa0km", QStringLiteral(u"100\u00a0km"), "100\xa0km ok"},
        {"no-break space, UTF-8", "100\xc2\xa0km", QStringLiteral(u"100\u00a0km"), "100\xc2\xa0km ok"},
        {"control characters", "3rd\x0c\x01 gear\t", QStringLiteral("3rd\x0c\x01 gear\t"), "3rd\x0c\x01 gear\t ok"},
        {"UTF-8 cut short", "caf\xc3", QStringLiteral(u"cafÃ"), "caf\xc3 ok"},
        {"UTF-8 byte-order mark", "\xef\xbb\xbfNotes", QStringLiteral(u"\ufeffNotes"), "\xef\xbb\xbfNotes ok"},
        {"an encoded surrogate", "a\xed\xa0\x80", QStringLiteral(u"aí\u00a0\u0080"), "a\xed\xa0\x80 ok"},
        {"empty", "", QString(), " ok"},
    };
    for (const auto& c : cases) {
        CLogNotesDialog unedited(c.stored);
        unedited.show();
        EXPECT_EQ(unedited.GetEdit()->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')),
                  c.shown)
            << c.what;
        PressKeys(unedited, QKeySequence(QStringLiteral("Tab, Return")));
        EXPECT_EQ(unedited.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(unedited.GetNotes(), c.stored) << c.what;

        CLogNotesDialog edited(c.stored);
        edited.show();
        QTest::keyClicks(edited.focusWidget(), QStringLiteral(" ok"));
        PressKeys(edited, QKeySequence(QStringLiteral("Tab, Return")));
        EXPECT_EQ(edited.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(edited.GetNotes(), c.added) << c.what;
    }
}

// Notes kept in ISO-8859-1 cannot hold a character beyond it: OK refuses it, says why and
// selects it; notes in UTF-8 take it.
TEST(LogNotesDialog, ACharacterTheNotesCannotHoldIsRefused)
{
    const struct
    {
        const char* what;
        std::string stored;
        bool refused;
        std::string saved;
    } cases[] = {
        {"ISO-8859-1", "caf\xe9", true, "caf\xe9"},
        {"UTF-8", "caf\xc3\xa9", false, "caf\xc3\xa9\xe2\x82\xac"},
        {"ASCII", "cafe", false, "cafe\xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        CLogNotesDialog dialog(c.stored);
        dialog.show();
        Type(dialog.focusWidget(), QStringLiteral(u"€"));
        MessageAnswer message;
        PressKeys(dialog, QKeySequence(QStringLiteral("Tab, Return")));
        if (c.refused) {
            EXPECT_TRUE(dialog.isVisible()) << c.what;
            EXPECT_TRUE(message.text.contains(QStringLiteral(u"\"€\"")))
                << c.what << ": " << message.text.toStdString();
            EXPECT_EQ(dialog.focusWidget(), dialog.GetEdit()) << c.what;
            EXPECT_EQ(dialog.GetEdit()->textCursor().selectedText(), QStringLiteral(u"€")) << c.what;
            PressKeys(dialog, QKeySequence(QStringLiteral("Backspace, Tab, Return")));
        } else {
            EXPECT_TRUE(message.text.isEmpty()) << c.what;
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(dialog.GetNotes(), c.saved) << c.what;
    }
}

TEST(LogNotesDialog, LongLinesWrapInsteadOfScrollingSideways)
{
    CLogNotesDialog dialog(std::string(400, 'x'));
    EXPECT_EQ(dialog.GetEdit()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(dialog.GetEdit()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}
