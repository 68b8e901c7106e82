#include "dialogs/WaitDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CWaitDialog::CWaitDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_animation(new QProgressBar(this))
{
    // A bar without a range moves on its own for as long as it shows.
    m_animation->setRange(0, 0);
    m_animation->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_animation);
    layout->addWidget(new QLabel(QStringLiteral("Communicating with tool..."), this), 0, Qt::AlignHCenter);
    setModal(false);
    adjustSize();
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    show();
    // The step that follows keeps the event loop busy: the window is drawn before it starts.
    repaint();
}

CWaitDialog::~CWaitDialog()
{
    // The animation ends before the window goes.
    m_animation->setRange(0, 1);
    done(QDialog::Accepted);
}

bool CWaitDialog::IsAnimating() const
{
    return m_animation->maximum() == 0 && m_animation->minimum() == 0;
}
