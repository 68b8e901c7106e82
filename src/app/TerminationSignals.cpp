#include "app/TerminationSignals.h"

#include "util/EventLog.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's end the handler writes to; -1 while no object holds the signals. A lock-free
// atomic is one of the few things a signal handler may read.
std::atomic<int> s_writeEnd{-1};

// The pipe, made once and open for the rest of the process: a handler already running on
// another thread when an object goes may still write to the end it read, which must never be
// a descriptor closed and given to another file meanwhile. Empty ends when it cannot be made.
struct SignalPipe
{
    int readEnd = -1;
    int writeEnd = -1;
    int error = 0;
};

const SignalPipe& ThePipe()
{
    static const SignalPipe pipe = [] {
        SignalPipe made;
        int ends[2] = {-1, -1};
        // Neither end blocks: the handler must never wait, nor the UI thread.
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            made.error = errno;
            return made;
        }
        made.readEnd = ends[0];
        made.writeEnd = ends[1];
        return made;
    }();
    return pipe;
}
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads the pipe's end");

// Async-signal-safe: write() only, and errno as the interrupted code left it. A full pipe
// already holds a signal the UI thread has yet to read, so a write that fails loses nothing.
extern "C" void WriteSignalToPipe(int signal)
{
    const int savedErrno = errno;
    const int fd = s_writeEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

void HandleWithPipe(int signal, struct sigaction& former)
{
    struct sigaction action
    {
    };
    action.sa_handler = WriteSignalToPipe;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts on other threads go on as if it had not come.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, &former);
}

} // namespace

CTerminationSignals::CTerminationSignals(std::function<void(int signal)> onSignal) : m_onSignal(std::move(onSignal))
{
    Install();
}

CTerminationSignals::~CTerminationSignals()
{
    if (!m_notifier)
        return;
    sigaction(SIGTERM, &m_formerTerm, nullptr);
    sigaction(SIGHUP, &m_formerHangUp, nullptr);
    s_writeEnd.store(-1);
    m_notifier.reset();
}

void CTerminationSignals::Install()
{
    const SignalPipe& pipe = ThePipe();
    if (pipe.readEnd < 0) {
        g_EventLog.Error(VLOG_PLACE, "CTerminationSignals::Install",
                         std::string("The signals to end are not handled: ") + std::strerror(pipe.error) + ".");
        return;
    }
    m_readEnd = pipe.readEnd;
    m_writeEnd = pipe.writeEnd;
    // A signal an object before this one took, but did not hear, is not this one's.
    DrainPipe();
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { OnReadable(); });
    s_writeEnd.store(m_writeEnd);
    HandleWithPipe(SIGTERM, m_formerTerm);
    HandleWithPipe(SIGHUP, m_formerHangUp);
}

// Takes every signal that came since the last read from the pipe; the first one, 0 for none.
int CTerminationSignals::DrainPipe() const
{
    unsigned char numbers[64];
    int first = 0;
    for (;;) {
        const ssize_t got = ::read(m_readEnd, numbers, sizeof numbers);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (first == 0)
            first = numbers[0];
    }
    return first;
}

void CTerminationSignals::OnReadable()
{
    const int first = DrainPipe();
    if (first != 0 && m_onSignal)
        m_onSignal(first);
}
