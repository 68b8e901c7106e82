#include "dialogs/LogNotesDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CLogNotesDialog::CLogNotesDialog(const QString& notes, QWidget* parent)
    : QDialog(parent)
    , m_edit(new QPlainTextEdit(notes, this))
{
    setWindowTitle(QStringLiteral("Log Notes"));
    // Long lines wrap: the notes scroll up and down, never sideways.
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->moveCursor(QTextCursor::End);
    m_edit->setFocus();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    resize(420, 300);
}

QString CLogNotesDialog::GetNotes() const
{
    return m_edit->toPlainText();
}
