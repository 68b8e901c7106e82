#include "comm/SerialComm.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// While bytes keep coming, a read looks at the line again after this long, so that a full
// buffer returns early without waking for every single byte.
const int kCollectSliceMs = 5;

int RemainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1000LL * 1000 * 1000));
}

bool SpeedOf(int baud, speed_t& speed)
{
    switch (baud) {
    case 9600: speed = B9600; return true;
    case 19200: speed = B19200; return true;
    case 38400: speed = B38400; return true;
    case 57600: speed = B57600; return true;
    case 115200: speed = B115200; return true;
    case 230400: speed = B230400; return true;
    default: return false;
    }
}

int QueueSelector(int flags)
{
    const bool tx = (flags & (CSerialComm::PurgeTxAbort | CSerialComm::PurgeTxClear)) != 0;
    const bool rx = (flags & (CSerialComm::PurgeRxAbort | CSerialComm::PurgeRxClear)) != 0;
    if (tx && rx)
        return TCIOFLUSH;
    return tx ? TCOFLUSH : rx ? TCIFLUSH : -1;
}

} // namespace

// An owner call's turn at the device: the I/O thread is woken from its wait and steps aside
// until the call is done.
class CSerialComm::OwnerTurn
{
public:
    explicit OwnerTurn(CSerialComm& port) : m_port(port)
    {
        ++m_port.m_ownerWaiting;
        m_port.Wake();
        m_port.m_ioLock.lock();
    }
    ~OwnerTurn()
    {
        m_port.m_ioLock.unlock();
        --m_port.m_ownerWaiting;
    }
    OwnerTurn(const OwnerTurn&) = delete;
    OwnerTurn& operator=(const OwnerTurn&) = delete;

private:
    CSerialComm& m_port;
};

CSerialComm::CSerialComm() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CSerialComm::~CSerialComm()
{
    Close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool CSerialComm::Open(const std::string& devicePath, Access access)
{
    if (IsOpen())
        Close();
    m_name = devicePath;
    m_lastError = 0;

    const int mode = access == AccessReadWrite ? O_RDWR : access == AccessWrite ? O_WRONLY : O_RDONLY;
    const int fd = ::open(devicePath.c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_lastError = errno;
        return false;
    }
    // flock keeps out every other opener, also one with the privilege to ignore TIOCEXCL;
    // TIOCEXCL also keeps out programs that do not lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        m_lastError = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return false;
    }
    DrainWake();
    m_cancelled = false;
    m_abortWrite = false;
    m_lineLost = false;
    m_fd = fd;

    int purge = 0;
    if (access & AccessRead)
        purge |= PurgeRxAbort | PurgeRxClear;
    if (access & AccessWrite)
        purge |= PurgeTxAbort | PurgeTxClear;
    Purge(purge);
    return true;
}

bool CSerialComm::Close()
{
    Cancel();
    OwnerTurn turn(*this);
    CloseDevice();
    return true;
}

void CSerialComm::YieldToOwner() const
{
    while (m_ownerWaiting > 0 && !m_cancelled)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CSerialComm::LoseLine(int error)
{
    if (error != 0)
        m_lastError = error;
    m_lineLost = true;
}

void CSerialComm::CloseDevice()
{
    const int fd = m_fd.exchange(-1);
    if (fd < 0)
        return;
    // The exclusive mode belongs to the terminal, not to this descriptor: leave it as found so
    // that the port can be opened again.
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool CSerialComm::Init(int baud, uint32_t timeoutMs)
{
    return SetBaud(baud) && SetTimeouts(timeoutMs);
}

bool CSerialComm::SetBaud(int baud)
{
    OwnerTurn turn(*this);
    const int fd = m_fd;
    speed_t speed = 0;
    if (fd < 0 || !SpeedOf(baud, speed))
        return false;
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) {
        m_lastError = errno;
        return false;
    }
    // Raw bytes both ways. cfmakeraw leaves CRTSCTS alone, so hardware flow control stays as
    // the port has it; software flow control and output processing must be off.
    ::cfmakeraw(&settings);
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    settings.c_oflag &= ~OPOST;
    settings.c_cflag &= ~(CSTOPB | PARENB | CSIZE);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    ::cfsetispeed(&settings, speed);
    ::cfsetospeed(&settings, speed);

    const bool purged = ::tcflush(fd, TCIOFLUSH) == 0;
    const bool written = ::tcsetattr(fd, TCSANOW, &settings) == 0;
    if (!purged || !written)
        m_lastError = errno;
    return purged && written;
}

bool CSerialComm::SetTimeouts(uint32_t timeoutMs)
{
    return ApplyTimeouts(timeoutMs, timeoutMs);
}

bool CSerialComm::SetTimeouts2(uint32_t readTimeoutMs, uint32_t writeTimeoutMs)
{
    return ApplyTimeouts(readTimeoutMs, writeTimeoutMs);
}

bool CSerialComm::ApplyTimeouts(uint32_t readMs, uint32_t writeMs)
{
    if (!IsOpen())
        return false;
    m_readTimeoutMs = readMs;
    m_writeTimeoutMs = writeMs;
    return true;
}

size_t CSerialComm::Read(uint8_t* buffer, size_t n)
{
    YieldToOwner();
    std::lock_guard<std::mutex> lock(m_ioLock);
    const int fd = m_fd;
    if (fd < 0 || m_cancelled || m_lineLost || n == 0)
        return 0;
    if (m_readBatchMs && m_lineBusy) {
        size_t got = 0;
        if (ReadBusyLine(fd, buffer, n, got))
            return got;
    }
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_readTimeoutMs.load());
    size_t got = WaitForFirstBytes(fd, buffer, n, deadline);
    if (got > 0) {
        if (const uint32_t batch = m_readBatchMs)
            deadline = std::min(deadline, Clock::now() + std::chrono::milliseconds(batch));
        got += CollectUntil(fd, buffer + got, n - got, deadline);
    }
    m_lineBusy = got > 0;
    return got;
}

// While bytes keep coming (a stream, a long frame), the next batch gathers before the read
// looks: one wake-up a batch. Something to send ends the wait at once. False when the line has
// gone quiet, so that the read waits for it as usual and an answer is taken as soon as it comes.
bool CSerialComm::ReadBusyLine(int fd, uint8_t* buffer, size_t n, size_t& got)
{
    const WaitResult waited = WaitFor(-1, 0, static_cast<int>(std::min(m_busyBatchMs.load(), m_readTimeoutMs.load())));
    if (waited == WaitResult::Woken)
        DrainWake();
    got = m_cancelled ? 0 : ReadAvailable(fd, buffer, n);
    m_lineBusy = got > 0;
    return got > 0 || waited == WaitResult::Woken || m_cancelled || m_lineLost;
}

// Waits until the line brings bytes, the deadline passes, a Wake or Cancel comes, or the line
// is lost; returns what the first look found.
size_t CSerialComm::WaitForFirstBytes(int fd, uint8_t* buffer, size_t n, Clock::time_point deadline)
{
    size_t got = ReadAvailable(fd, buffer, n);
    while (got == 0 && !m_lineLost) {
        const WaitResult waited = WaitFor(fd, POLLIN, RemainingMs(deadline));
        if (m_cancelled || waited == WaitResult::TimedOut)
            return 0;
        if (waited == WaitResult::Woken) {
            DrainWake();
            return 0;
        }
        if (waited == WaitResult::Failed)
            LoseLine(0); // hung up, or the device reports an error
        else if ((got = ReadAvailable(fd, buffer, n)) == 0)
            LoseLine(0); // readable, yet nothing to read: a terminal that was hung up
    }
    return got;
}

// Takes more bytes as they come, until n or the deadline, or a Wake.
size_t CSerialComm::CollectUntil(int fd, uint8_t* buffer, size_t n, Clock::time_point deadline)
{
    size_t got = 0;
    while (got < n && !m_lineLost && !m_cancelled) {
        const int remaining = RemainingMs(deadline);
        if (remaining <= 0)
            break;
        const WaitResult waited = WaitFor(-1, 0, std::min(remaining, kCollectSliceMs));
        got += ReadAvailable(fd, buffer + got, n - got);
        if (waited == WaitResult::Woken) {
            DrainWake();
            break;
        }
    }
    return got;
}

size_t CSerialComm::ReadAvailable(int fd, uint8_t* buffer, size_t n)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, n);
        if (got > 0)
            return static_cast<size_t>(got);
        if (got < 0 && errno == EINTR)
            continue;
        // A terminal in raw mode answers 0 when nothing is there.
        if (got == 0 || errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        // The device is gone (EIO, ENXIO, ENODEV) or has no peer any more.
        LoseLine(errno);
        return 0;
    }
}

bool CSerialComm::Write(const uint8_t* bytes, size_t n)
{
    YieldToOwner();
    std::lock_guard<std::mutex> lock(m_ioLock);
    const int fd = m_fd;
    if (fd < 0 || m_cancelled || m_lineLost)
        return false;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_writeTimeoutMs.load());
    size_t written = 0;
    while (written < n) {
        if (m_cancelled || m_abortWrite)
            return false;
        const ssize_t count = ::write(fd, bytes + written, n - written);
        if (count > 0) {
            written += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count == 0) {
            m_lastError = EIO;
            return false;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            LoseLine(errno);
            return false;
        }
        const int remaining = RemainingMs(deadline);
        if (remaining <= 0)
            return false;
        // The line is held back (flow control, a full queue): wait until it takes bytes again.
        const WaitResult waited = WaitFor(fd, POLLOUT, remaining);
        if (waited == WaitResult::Woken) {
            DrainWake();
        } else if (waited == WaitResult::Failed) {
            LoseLine(0);
            return false;
        }
    }
    return true;
}

bool CSerialComm::Purge(int flags)
{
    if (flags & PurgeTxAbort)
        m_abortWrite = true;
    OwnerTurn turn(*this);
    m_abortWrite = false;
    const int fd = m_fd;
    const int selector = QueueSelector(flags);
    if (fd < 0 || selector < 0)
        return false;
    if (::tcflush(fd, selector) != 0) {
        m_lastError = errno;
        return false;
    }
    return true;
}

void CSerialComm::Cancel()
{
    m_cancelled = true;
    Wake();
}

void CSerialComm::Wake()
{
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(m_wakeFd, &one, sizeof one);
    }
}

void CSerialComm::DrainWake()
{
    if (m_wakeFd >= 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t ignored = ::read(m_wakeFd, &count, sizeof count);
    }
}

// Waits for the events on fd (none when fd is -1), or for a Wake or Cancel.
CSerialComm::WaitResult CSerialComm::WaitFor(int fd, short events, int timeoutMs)
{
    pollfd waits[2];
    nfds_t count = 0;
    if (m_wakeFd >= 0)
        waits[count++] = pollfd{m_wakeFd, POLLIN, 0};
    const nfds_t device = count;
    if (fd >= 0)
        waits[count++] = pollfd{fd, events, 0};
    if (count == 0) {
        ::usleep(static_cast<useconds_t>(timeoutMs) * 1000);
        return WaitResult::TimedOut;
    }
    int ready = 0;
    do {
        ready = ::poll(waits, count, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return WaitResult::Failed;
    if (ready == 0)
        return WaitResult::TimedOut;
    if (fd >= 0) {
        if (waits[device].revents & events)
            return WaitResult::Ready;
        if (waits[device].revents & (POLLERR | POLLHUP | POLLNVAL))
            return WaitResult::Failed;
    }
    return WaitResult::Woken;
}
