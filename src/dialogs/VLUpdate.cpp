#include "dialogs/VLUpdate.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

CVLUpdate::CVLUpdate(QWidget* parent) : QDialog(parent), m_text(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Velmora Update Available"));
    // The text comes from the update server: shown as it is, never as markup or a link.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    resize(360, 160);
}

void CVLUpdate::SetText(const QString& text)
{
    m_text->setText(text);
}

QString CVLUpdate::GetText() const
{
    return m_text->text();
}
