#pragma once
// Wakes a handler on the UI thread from any thread. The caller only counts up an event counter
// that the UI thread's event loop watches, so no Qt event is made on the calling thread and Qt's
// own locks, which a thread checker cannot see, take no part in the hand-over. Wakes that come
// before the handler runs make one run.
#include <QObject>

#include <functional>

class QSocketNotifier;

class CThreadWake : public QObject
{
    Q_OBJECT

public:
    // Made on the UI thread; the handler runs there.
    explicit CThreadWake(std::function<void()> handler, QObject* parent = nullptr);
    ~CThreadWake() override;

    CThreadWake(const CThreadWake&) = delete;
    CThreadWake& operator=(const CThreadWake&) = delete;

    // Any thread.
    void Wake();

private:
    Q_INVOKABLE void Run();

    std::function<void()> m_handler;
    int m_counter = -1;
    QSocketNotifier* m_notifier = nullptr;
};
