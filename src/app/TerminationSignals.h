#pragma once
// Hands the signals that ask a program to end (SIGTERM, as at logout and shutdown, and SIGHUP,
// as when its terminal goes) to the UI thread. A signal may come on any thread at any moment,
// and its handler may do next to nothing safely: it only writes the signal's number to a pipe,
// which a QSocketNotifier on the UI thread reads, and the call given runs there from the event
// loop. One object at a time holds the signals; they are handled as before once it goes.
#include <QSocketNotifier>

#include <functional>
#include <memory>

#include <signal.h>

class CTerminationSignals
{
public:
    explicit CTerminationSignals(std::function<void(int signal)> onSignal);
    ~CTerminationSignals();

    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    // False when the pipe could not be made (told in the event log): the signals then end the
    // program as they would without it.
    bool IsInstalled() const { return m_notifier != nullptr; }

private:
    void Install();
    int DrainPipe() const;
    void OnReadable();

    std::function<void(int)> m_onSignal;
    int m_readEnd = -1;
    int m_writeEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_formerTerm
    {
    };
    struct sigaction m_formerHangUp
    {
    };
};
