#include "app/LinkResultGate.h"

#include <QApplication>
#include <QWidget>

namespace {

// Often enough that a result follows the window that held it at once, as the user sees it.
const int kRetryMs = 50;

} // namespace

CLinkResultGate::CLinkResultGate(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
    connect(&m_retry, &QTimer::timeout, this, &CLinkResultGate::HandleWaiting);
}

CLinkResultGate::Hold::Hold(CLinkResultGate& gate) : m_gate(gate)
{
    ++m_gate.m_holds;
}

CLinkResultGate::Hold::~Hold()
{
    m_gate.Release();
}

void CLinkResultGate::Take(Result result)
{
    m_waiting.push_back(std::move(result));
    HandleWaiting();
}

void CLinkResultGate::TakeNotice(int id)
{
    if (!m_waiting.empty() && m_waiting.back().id == id && !m_waiting.back().text)
        return;
    Take({id, std::nullopt});
}

bool CLinkResultGate::UserIsAnswering()
{
    if (QApplication::activePopupWidget())
        return true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* window : windows) {
        if (window->isVisible() && window->windowModality() == Qt::ApplicationModal)
            return true;
    }
    return false;
}

bool CLinkResultGate::MayHandleNow() const
{
    return m_holds == 0 && !UserIsAnswering();
}

void CLinkResultGate::HandleWaiting()
{
    while (!m_waiting.empty() && MayHandleNow()) {
        const Result next = std::move(m_waiting.front());
        m_waiting.pop_front();
        // What comes while this one is handled (in its messages, say) waits for it.
        const Hold handling(*this);
        m_handler(next);
    }
    if (m_waiting.empty())
        m_retry.stop();
    else
        m_retry.start(kRetryMs);
}

// Right after the operation, from the event loop: the code that ends it still runs.
void CLinkResultGate::Release()
{
    if (--m_holds == 0 && !m_waiting.empty())
        m_retry.start(0);
}
