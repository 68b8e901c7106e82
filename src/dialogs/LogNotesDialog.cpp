#include "dialogs/LogNotesDialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

CLogNotesDialog::CLogNotesDialog(const std::string& notes, QWidget* parent)
    : QDialog(parent)
    , m_notes(notes)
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
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    resize(420, 300);
}

std::string CLogNotesDialog::GetNotes() const
{
    const QString text = EditedText();
    return text == m_shown ? m_notes.GetStored() : m_notes.Encode(text);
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
    const int unstorable = m_notes.FindUnstorable(EditedText());
    if (unstorable >= 0) {
        RefuseCharacterAt(unstorable);
        return;
    }
    QDialog::accept();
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
