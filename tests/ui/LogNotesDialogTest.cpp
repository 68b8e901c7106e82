#include "dialogs/LogNotesDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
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
    EXPECT_FALSE(dialog.GetEdit()->isReadOnly());
    EXPECT_EQ(dialog.findChild<QLabel*>(), nullptr) << "notes shown whole need no notice";
}

namespace {

// `count` copies of piece.
std::string Repeated(const std::string& piece, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

QString Latin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size()));
}

constexpr size_t kParagraph = CLogNotesText::kMaxParagraphBytes;
constexpr size_t kShown = CLogNotesText::kMaxShownBytes;
constexpr size_t kParagraphs = CLogNotesText::kMaxParagraphs;

} // namespace

// Notes an edit lays out at once are shown whole; others show the longest head within the same
// bounds, cut between characters of the notes' encoding (decided by all of them) and never
// inside a CR LF. Whichever way they are shown, their bytes stay as they were.
TEST(LogNotesText, ShowsNotesWholeWithinTheBoundsAndTheirHeadBeyond)
{
    using Bound = CLogNotesText::Bound;
    const std::string line = "Run 3: tyres 2.1 bar, plugs new\n"; // 32 bytes, a divisor of kShown
    // Lines of CR LF after a first line of a length that puts the bound between a CR and its LF.
    const std::string crLfLine = "Run 3: tyres 2.1 bar, plugs new\r\n";
    const size_t first = (kShown + 1) % crLfLine.size();
    const std::string crLfFirst = std::string(first - 2, '-') + "\r\n";
    const size_t crLfLinesShown = (kShown - first) / crLfLine.size();
    static_assert(kShown % 32 == 0, "the lines must meet the bound");
    const struct
    {
        const char* what;
        std::string stored;
        CLogNotesText::Bound passed;
        QString shown;
    } cases[] = {
        {"empty", "", Bound::None, QString()},
        {"a paragraph at the bound", std::string(kParagraph, 'x'), Bound::None, QString(int(kParagraph), 'x')},
        {"a paragraph past it", std::string(kParagraph + 1, 'x'), Bound::ParagraphBytes, QString(int(kParagraph), 'x')},
        {"a long paragraph after a short one", "Run 3\n" + std::string(3 * kParagraph, 'x') + "\nend",
         Bound::ParagraphBytes, QStringLiteral("Run 3\n") + QString(int(kParagraph), 'x')},
        {"lines up to the bound", Repeated(line, kShown / line.size()), Bound::None,
         Latin1(Repeated(line, kShown / line.size()))},
        {"lines past it", Repeated(line, kShown / line.size() + 1), Bound::Bytes,
         Latin1(Repeated(line, kShown / line.size()))},
        {"CR LF lines past the bound, cut before a CR LF", crLfFirst + Repeated(crLfLine, crLfLinesShown + 2),
         Bound::Bytes,
         Latin1(crLfFirst + Repeated(crLfLine, crLfLinesShown) + crLfLine.substr(0, crLfLine.size() - 2))},
        {"UTF-8 letters cut between two characters", "a" + Repeated("\xc3\xa9", kParagraph / 2), Bound::ParagraphBytes,
         QStringLiteral("a") + QString(int(kParagraph / 2 - 1), QChar(0xE9))},
        {"ISO-8859-1 letters", "a" + std::string(kParagraph, '\xe9'), Bound::ParagraphBytes,
         QStringLiteral("a") + QString(int(kParagraph - 1), QChar(0xE9))},
        {"paragraphs up to the bound", std::string(kParagraphs - 1, '\n'), Bound::None,
         QString(int(kParagraphs - 1), '\n')},
        {"paragraphs past it", std::string(kParagraphs, '\n'), Bound::Paragraphs, QString(int(kParagraphs - 1), '\n')},
        {"CR LF paragraphs up to the bound", Repeated("\r\n", kParagraphs - 1), Bound::None,
         Latin1(Repeated("\r\n", kParagraphs - 1))},
        {"CR LF paragraphs past it", Repeated("\r\n", kParagraphs), Bound::Paragraphs,
         Latin1(Repeated("\r\n", kParagraphs - 1))},
        {"a UTF-8 head of ISO-8859-1 notes", "caf\xc3\xa9 " + std::string(kParagraph, 'x') + "\xe9",
         Bound::ParagraphBytes, QStringLiteral(u"cafÃ© ") + QString(int(kParagraph - 6), 'x')},
    };
    for (const auto& c : cases) {
        CLogNotesText notes(c.stored);
        EXPECT_EQ(notes.GetPassedBound(), c.passed) << c.what;
        EXPECT_EQ(notes.IsWhole(), c.passed == Bound::None) << c.what;
        EXPECT_EQ(notes.GetText(), c.shown) << c.what;
        EXPECT_TRUE(notes.TakeStored() == c.stored) << c.what;
    }
}

// Notes shown in part cannot be typed into, say so, and come back as they were whichever key
// finishes the dialog; Tab, Return and Escape work as they do on notes shown whole.
TEST(LogNotesDialog, NotesShownInPartAreKeptAsTheyAre)
{
    const std::string stored = "Run 3\r\n" + std::string(kShown, '\xe9');
    const struct
    {
        const char* keys;
        QDialog::DialogCode outcome;
    } cases[] = {
        {"Tab, Return", QDialog::Accepted},    {"X, Backspace, Tab, Return", QDialog::Accepted},
        {"Ctrl+A, Return", QDialog::Accepted}, {"Tab, Tab, Return", QDialog::Rejected},
        {"Escape", QDialog::Rejected},
    };
    for (const auto& c : cases) {
        CLogNotesDialog dialog(stored);
        dialog.show();
        EXPECT_TRUE(dialog.GetEdit()->isReadOnly()) << c.keys;
        EXPECT_EQ(dialog.GetEdit()->document()->blockCount(), 2) << c.keys;
        const auto* notice = dialog.findChild<QLabel*>();
        ASSERT_NE(notice, nullptr) << c.keys;
        EXPECT_TRUE(notice->isVisible()) << c.keys;
        EXPECT_TRUE(notice->text().contains(QStringLiteral("256.0 KiB"))) << notice->text().toStdString();
        PressKeys(dialog, QKeySequence(QString::fromLatin1(c.keys)));
        EXPECT_FALSE(dialog.isVisible()) << c.keys;
        EXPECT_EQ(dialog.result(), c.outcome) << c.keys;
        EXPECT_TRUE(dialog.GetNotes() == stored) << c.keys;
        EXPECT_TRUE(dialog.TakeNotes() == stored) << c.keys;
    }
}

// The notice above notes shown in part names the bound they pass, not their size alone: many
// short lines are few bytes.
TEST(LogNotesDialog, TheNoticeNamesTheBoundTheNotesPass)
{
    const struct
    {
        const char* what;
        std::string stored;
        const char* notice;
    } cases[] = {
        {"16,385 lines of 2 bytes", Repeated("a\n", kParagraphs + 1),
         "These notes have more than the 16,384 lines that can be edited here."},
        {"a line one byte too long", "Run 3\n" + std::string(kParagraph + 1, 'x'),
         "A line of these notes is longer than the 16 KiB a line can have to be edited here."},
        {"1 MiB of short lines", Repeated("Run 3: tyres 2.1 bar, plugs new\n", (size_t(1) << 20) / 32),
         "These notes are 1.0 MiB, more than the 256 KiB that can be edited here."},
    };
    for (const auto& c : cases) {
        CLogNotesDialog dialog(c.stored);
        const auto* notice = dialog.findChild<QLabel*>();
        ASSERT_NE(notice, nullptr) << c.what;
        EXPECT_TRUE(notice->text().startsWith(QString::fromLatin1(c.notice))) << notice->text().toStdString();
        EXPECT_FALSE(dialog.CanEdit()) << c.what;
    }
}

// The dialog hands over the notes it holds: as edited once accepted, as they were otherwise.
TEST(LogNotesDialog, HandsOverTheNotesAsEditedOnlyWhenAccepted)
{
    const struct
    {
        const char* keys;
        std::string notes;
    } cases[] = {
        {"Tab, Return", "Track day, plugs"},
        {"Escape", "Track day"},
        {"Tab, Tab, Return", "Track day"},
    };
    for (const auto& c : cases) {
        CLogNotesDialog dialog("Track day");
        dialog.show();
        QTest::keyClicks(dialog.focusWidget(), QStringLiteral(", plugs"));
        PressKeys(dialog, QKeySequence(QString::fromLatin1(c.keys)));
        EXPECT_EQ(dialog.TakeNotes(), c.notes) << c.keys;
    }
}

// OK takes an edit only where the notes it makes would be shown whole again, so that the save
// the window comes with writes what it took and the next window edits it: the notes may reach
// each bound but not pass it, counted in the bytes the log keeps (a line end typed into CR LF
// notes is two of them, an "é" in UTF-8 too). An edit past a bound is refused with the bound it
// passes, and stays to be shortened or cancelled.
TEST(LogNotesDialog, TakesAnEditOnlyWhereItsNotesWouldBeShownWholeAgain)
{
    const std::string line = "Run 3: tyres 2.1 bar, plugs new\n";
    const std::string crLfLine = "Run 3: tyres 2.1 bar, plugs ne\r\n";
    // One byte short of the bound of bytes, its last line unfinished.
    const std::string belowBytes = Repeated(line, kShown / line.size() - 1) + std::string(line.size() - 1, 'x');
    const std::string belowBytesCrLf =
        Repeated(crLfLine, kShown / crLfLine.size() - 1) + std::string(crLfLine.size() - 1, 'x');
    const std::string belowBytesUtf8 = "caf\xc3\xa9\n" + belowBytes.substr(6);
    const char* const bytesNotice = "These notes are 256.0 KiB, more than the 256 KiB that can be edited here.";
    const char* const paragraphNotice =
        "A line of these notes is longer than the 16 KiB a line can have to be edited here.";
    const char* const paragraphsNotice = "These notes have more than the 16,384 lines that can be edited here.";
    const struct
    {
        const char* what;
        std::string stored;
        const char* typed; // at the end of the notes, in UTF-8; "\n" is Return
        const char* refusal; // the notice of the refusal; none: taken
    } cases[] = {
        {"the bound of bytes reached", belowBytes, "!", nullptr},
        {"the bound of bytes passed", belowBytes, "!!", bytesNotice},
        {"a line end in CR LF notes", belowBytesCrLf, "\n", bytesNotice},
        {"a letter in CR LF notes", belowBytesCrLf, "!", nullptr},
        {"an e with an acute accent in UTF-8 notes", belowBytesUtf8, "\xc3\xa9", bytesNotice},
        {"a line at its bound", std::string(kParagraph - 1, 'x'), "x", nullptr},
        {"a line past it", std::string(kParagraph - 1, 'x'), "xx", paragraphNotice},
        {"lines at their bound", std::string(kParagraphs - 2, '\n'), "\n", nullptr},
        {"lines past it", std::string(kParagraphs - 2, '\n'), "\n\n", paragraphsNotice},
    };
    for (const auto& c : cases) {
        CLogNotesDialog dialog(c.stored);
        dialog.show();
        ASSERT_TRUE(dialog.CanEdit()) << c.what;
        for (const QChar typed : QString::fromUtf8(c.typed)) {
            if (typed == QLatin1Char('\n'))
                QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            else
                Type(dialog.focusWidget(), typed);
        }
        const std::string edited = dialog.GetNotes();
        MessageAnswer message;
        PressKeys(dialog, QKeySequence(QStringLiteral("Tab, Return")));
        if (c.refusal) {
            EXPECT_TRUE(message.text.startsWith(QString::fromLatin1(c.refusal)))
                << c.what << ": " << message.text.toStdString();
            EXPECT_TRUE(dialog.isVisible()) << c.what;
            EXPECT_EQ(dialog.focusWidget(), dialog.GetEdit()) << c.what;
            PressKeys(dialog, QKeySequence(QStringLiteral("Escape")));
            EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.what;
            EXPECT_TRUE(dialog.TakeNotes() == c.stored) << c.what;
            continue;
        }
        EXPECT_TRUE(message.text.isEmpty()) << c.what << ": " << message.text.toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
        const std::string taken = dialog.TakeNotes();
        EXPECT_TRUE(taken == edited && taken != c.stored) << c.what;
        EXPECT_TRUE(CLogNotesDialog(taken).CanEdit()) << c.what << ": the next window edits them";
    }
}
