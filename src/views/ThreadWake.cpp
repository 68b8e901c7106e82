#include "views/ThreadWake.h"

#include <QSocketNotifier>

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

CThreadWake::CThreadWake(std::function<void()> handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_counter(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_counter < 0)
        return;
    m_notifier = new QSocketNotifier(m_counter, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CThreadWake::Run);
}

CThreadWake::~CThreadWake()
{
    delete m_notifier;
    if (m_counter >= 0)
        ::close(m_counter);
}

void CThreadWake::Wake()
{
    if (m_counter < 0) {
        // Without a counter the wake goes as a queued call.
        QMetaObject::invokeMethod(this, "Run", Qt::QueuedConnection);
        return;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(m_counter, &one, sizeof one);
}

void CThreadWake::Run()
{
    if (m_counter >= 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t ignored = ::read(m_counter, &count, sizeof count);
    }
    if (m_handler)
        m_handler();
}
