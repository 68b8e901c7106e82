#include "dialogs/TransferProgressDlg.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kWidth = 360;
// A window that answers within this time looks alive to the user and to the desktop; handling
// the events no more often keeps their cost off the operation.
const qint64 kAnswerIntervalMs = 20;

} // namespace

CTransferProgressDlg::CTransferProgressDlg(QWidget* parent, const QString& caption, Cancel cancel)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint)
    , m_captionLabel(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_ownerWasActive(parent && parent->window()->isActiveWindow())
{
    if (cancel == Cancel::Offered) {
        // The program answers while the operation runs: no other window may start anything.
        setWindowModality(Qt::ApplicationModal);
    } else {
        setModal(false);
        // It shows over the window but leaves the keyboard where the user had it.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* inner = new QVBoxLayout(frame);
    m_captionLabel->setAlignment(Qt::AlignCenter);
    // A long caption never widens the window: it is cut to it.
    m_captionLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_captionLabel->installEventFilter(this);
    inner->addWidget(m_captionLabel);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    inner->addWidget(m_bar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    if (cancel == Cancel::Offered) {
        m_cancelButton = new QPushButton(tr("Cancel"), this);
        connect(m_cancelButton, &QPushButton::clicked, this, &CTransferProgressDlg::reject);
        layout->addWidget(m_cancelButton, 0, Qt::AlignRight);
    }
    setFixedWidth(kWidth);
    SetCaption(caption);
    show();
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    RepaintNow();
}

CTransferProgressDlg::~CTransferProgressDlg()
{
    // A window system that moved the activation to it anyway gives it back to its owner at
    // once, so the keys go where they went before the operation.
    if (m_ownerWasActive && isActiveWindow() && parentWidget())
        QApplication::setActiveWindow(parentWidget()->window());
}

void CTransferProgressDlg::SetCaption(const QString& caption)
{
    m_caption = caption;
    ShowCaption();
}

void CTransferProgressDlg::SetProgress(int position)
{
    m_bar->setValue(position);
    RepaintNow();
}

int CTransferProgressDlg::GetProgress() const
{
    return m_bar->value();
}

// A long path keeps its start and its file name, cut in the middle.
void CTransferProgressDlg::ShowCaption()
{
    const int room = m_captionLabel->contentsRect().width();
    m_captionLabel->setText(room > 0 ? m_captionLabel->fontMetrics().elidedText(m_caption, Qt::ElideMiddle, room)
                                     : m_caption);
    m_captionLabel->setToolTip(m_caption);
}

bool CTransferProgressDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_captionLabel && event->type() == QEvent::Resize)
        ShowCaption();
    return QDialog::eventFilter(watched, event);
}

void CTransferProgressDlg::KeepAnswering()
{
    if (m_cancelButton && m_sinceAnswered.hasExpired(kAnswerIntervalMs))
        RepaintNow();
}

void CTransferProgressDlg::reject()
{
    m_cancelled = true;
    if (m_cancelButton)
        m_cancelButton->setEnabled(false);
}

// The operation holds the event loop: paint what waits to be painted, and take the input only
// when this window is modal and takes it alone.
void CTransferProgressDlg::RepaintNow()
{
    repaint();
    QApplication::processEvents(m_cancelButton ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_sinceAnswered.start();
}
