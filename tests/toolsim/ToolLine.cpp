#include "ToolLine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Paced writes go out in slices of this many milliseconds of line time.
const uint32_t kPaceSliceMs = 5;

} // namespace

CToolLine::CToolLine()
{
    char name[PATH_MAX] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = name;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CToolLine::~CToolLine()
{
    Close();
    if (m_wake >= 0)
        ::close(m_wake);
}

void CToolLine::Close()
{
    for (int* fd : {&m_master, &m_slave}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

void CToolLine::Stop()
{
    m_stopped = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(m_wake, &one, sizeof one);
}

bool CToolLine::Fill(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (m_stopped || m_master < 0)
            return false;
        const ssize_t got = ::read(m_master, m_buffer, sizeof m_buffer);
        if (got > 0) {
            m_start = 0;
            m_end = static_cast<size_t>(got);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd waits[] = {{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(waits, 2, static_cast<int>(left)) < 0 && errno != EINTR)
            return false;
        // With no program on the slave side the master reports a hang-up; wait it out.
        if (waits[0].revents & POLLHUP)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, 5)));
    }
}

int CToolLine::ReadByte(int timeoutMs)
{
    if (m_pushedBack >= 0) {
        const int byte = m_pushedBack;
        m_pushedBack = -1;
        return byte;
    }
    if (m_start == m_end && !Fill(timeoutMs))
        return -1;
    return m_buffer[m_start++];
}

std::vector<uint8_t> CToolLine::ReadUpTo(size_t count, int timeoutMs)
{
    std::vector<uint8_t> bytes;
    while (bytes.size() < count) {
        const int byte = ReadByte(timeoutMs);
        if (byte < 0)
            break;
        bytes.push_back(static_cast<uint8_t>(byte));
    }
    return bytes;
}

void CToolLine::Unread(uint8_t byte)
{
    m_pushedBack = byte;
}

void CToolLine::DropInput()
{
    m_pushedBack = -1;
    m_start = m_end = 0;
    while (::read(m_master, m_buffer, sizeof m_buffer) > 0) {
    }
}

bool CToolLine::Write(const uint8_t* bytes, size_t n)
{
    size_t written = 0;
    while (written < n && !m_stopped && m_master >= 0) {
        const uint32_t pace = m_pace;
        const size_t slice = pace == 0 ? n - written : std::max<size_t>(1, pace * kPaceSliceMs / 1000);
        const ssize_t count = ::write(m_master, bytes + written, std::min(slice, n - written));
        if (count > 0) {
            written += static_cast<size_t>(count);
            if (pace != 0)
                std::this_thread::sleep_for(std::chrono::microseconds(1000000ull * static_cast<size_t>(count) / pace));
            continue;
        }
        if (count < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd waits[] = {{m_master, POLLOUT, 0}, {m_wake, POLLIN, 0}};
        ::poll(waits, 2, 50);
    }
    return written == n;
}
