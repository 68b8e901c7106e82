#include "dialogs/LogNotesDialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include <utility>

CLogNotesDialog::CLogNotesDialog(std::string notes, QWidget* parent)
    : QDialog(parent)
    , m_notes(std::move(notes))
    , m_edit(new QPlainTextEdit(m_notes.GetText(), this))
{
    setWindowTitle(QStringLiteral("Log Notes"));
    // The edit shows CR LF and a lone CR as it shows "\n": notes it did not change are told
    // apart by this text, not by the notes'.
    m_shown = EditedText();
    // Long lines wrap: the notes scroll up and down, never sideways.
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setTabChangesFocus(true);
    m_edit->installEventFilter(this);
    m_edit->moveCursor(QTextCursor::End);
    m_edit->setFocus();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QWidget* const ok = buttons->button(QDialogButtonBox::Ok);
    setTabOrder(m_edit, ok);
    setTabOrder(ok, buttons->button(QDialogButtonBox::Cancel));
    auto* layout = new QVBoxLayout(this);
    if (!m_notes.IsWhole())
        ShowOnlyTheHead(layout);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    resize(420, 300);
}

// The head is read from its top; its keys scroll and select, and the others are the dialog's
// (Return is OK), since nothing can be typed into it.
void CLogNotesDialog::ShowOnlyTheHead(QVBoxLayout* layout)
{
    m_edit->setReadOnly(true);
    m_edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_edit->moveCursor(QTextCursor::Start);
    auto* notice = new QLabel(TooLongNotice(m_notes) + QStringLiteral(" Only their beginning is shown; the notes are "
                                                                      "kept as they are."),
                              this);
    notice->setWordWrap(true);
    layout->addWidget(notice);
}

// Names the bound the notes pass.
QString CLogNotesDialog::TooLongNotice(const CLogNotesText& notes)
{
    const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    const auto size = [&numbers](size_t bytes) { return numbers.formattedDataSize(static_cast<qint64>(bytes), 0); };
    switch (notes.GetPassedBound()) {
    case CLogNotesText::Bound::ParagraphBytes:
        return QStringLiteral("A line of these notes is longer than the %1 a line can have to be edited here.")
            .arg(size(CLogNotesText::kMaxParagraphBytes));
    case CLogNotesText::Bound::Paragraphs:
        return QStringLiteral("These notes have more than the %1 lines that can be edited here.")
            .arg(numbers.toString(static_cast<qulonglong>(CLogNotesText::kMaxParagraphs)));
    case CLogNotesText::Bound::Bytes:
    case CLogNotesText::Bound::None: break;
    }
    return QStringLiteral("These notes are %1, more than the %2 that can be edited here.")
        .arg(numbers.formattedDataSize(static_cast<qint64>(notes.GetStored().size()), 1),
             size(CLogNotesText::kMaxShownBytes));
}

std::string CLogNotesDialog::GetNotes() const
{
    return IsEdited() ? m_notes.Encode(EditedText()) : m_notes.GetStored();
}

std::string CLogNotesDialog::TakeNotes()
{
    if (result() == QDialog::Accepted && IsEdited())
        return m_notes.Encode(EditedText());
    return m_notes.TakeStored();
}

bool CLogNotesDialog::IsEdited() const
{
    return m_notes.IsWhole() && EditedText() != m_shown;
}

// The edit's plain text would turn a no-break space into a space: the text is taken with its
// no-break spaces, and with "\n" between lines (Shift+Return makes a line separator).
QString CLogNotesDialog::EditedText() const
{
    QString text = m_edit->document()->toRawText();
    for (QChar& c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

void CLogNotesDialog::accept()
{
    if (IsEdited() && !TakesEdit())
        return;
    QDialog::accept();
}

// An edit is taken only where its notes can be stored and would be shown whole, to be edited,
// by this window the next time, as the save that follows shows them: so what the window takes,
// the save writes, and the next window edits it again. Otherwise the user is told why and the
// edit stays to be shortened, or cancelled.
bool CLogNotesDialog::TakesEdit()
{
    const QString edited = EditedText();
    const int unstorable = m_notes.FindUnstorable(edited);
    if (unstorable >= 0) {
        RefuseCharacterAt(unstorable);
        return false;
    }
    const CLogNotesText result(m_notes.Encode(edited));
    if (result.IsWhole())
        return true;
    m_edit->setFocus();
    QMessageBox::warning(this, windowTitle(),
                         TooLongNotice(result) + QStringLiteral(" Shorten them to keep this edit, or cancel it to "
                                                                "keep the notes as they were."));
    return false;
}

void CLogNotesDialog::RefuseCharacterAt(int position)
{
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(position);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->setFocus();
    QMessageBox::warning(this, windowTitle(), m_notes.RefusalMessage(EditedText(), position));
}

// An Alt combination is the dialog's, never text: Alt+O must not type an "o" into the notes.
bool CLogNotesDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::AltModifier)) {
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
