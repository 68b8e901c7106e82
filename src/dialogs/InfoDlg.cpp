/*
 * Builds a report window: the text in a read-only plain-text edit whose vertical scroll bar always
 * shows, above a single OK button that accepts the dialog.
 */
#include "dialogs/InfoDlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CInfoDlg::CInfoDlg(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent)
    , m_edit(new QPlainTextEdit(text, this))
{
    setWindowTitle(caption);
    m_edit->setReadOnly(true);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    resize(420, 320);
}
