#include "util/FileStream.h"

#include "util/EventLog.h"
#include "util/FileException.h"
#include "util/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFileStream::CFileStream(const std::string& path, OpenMode mode, size_t bufferSize)
{
    Open(path, mode);
    InitBuffer(bufferSize);
}

CFileStream::CFileStream(size_t bufferSize)
{
    InitBuffer(bufferSize);
}

CFileStream::~CFileStream()
{
    try {
        Flush();
    } catch (const CFileException& error) {
        g_EventLog.Error(VLOG_PLACE, "CFileStream::~CFileStream", error.what());
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

void CFileStream::InitBuffer(size_t size)
{
    m_buffer.reset(new (std::nothrow) uint8_t[size]);
    m_bufferSize = m_buffer ? size : 0;
    if (!m_buffer)
        g_EventLog.Assert(VLOG_PLACE, "CFileStream::InitBuffer");
    ResetBuffer();
}

void CFileStream::ResetBuffer()
{
    m_fill = 0;
    m_readPosition = 0;
    m_state = StateEmpty;
}

void CFileStream::Open(const std::string& path, OpenMode mode)
{
    Close();
    m_fd = mode == OpenRead ? CRegularFile::OpenOrThrow(path) : OpenForWriting(path, mode);
    m_path = path;
    ResetBuffer();
}

int CFileStream::OpenForWriting(const std::string& path, OpenMode mode)
{
    const int flags = mode == OpenReadWrite ? O_RDWR : O_WRONLY | O_CREAT | O_TRUNC;
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        throw CFileException("Cannot open", path, errno);
    return fd;
}

void CFileStream::Close()
{
    if (m_fd < 0)
        return;
    Flush();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        throw CFileException("Cannot close", m_path, errno);
}

size_t CFileStream::Read(void* destination, size_t count)
{
    Flush();
    if (m_bufferSize == 0)
        return ReadFromFile(destination, count);

    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t total = 0;
    bool lastRefillShort = false;
    for (;;) {
        const size_t part = std::min(count, m_fill - m_readPosition);
        if (part > 0) {
            std::memcpy(out, m_buffer.get() + m_readPosition, part);
            m_readPosition += part;
            out += part;
            total += part;
            count -= part;
        }
        if (count == 0 || lastRefillShort)
            return total;

        // Whole buffers go straight to the destination, without a copy.
        if (count >= m_bufferSize) {
            const size_t direct = count - count % m_bufferSize;
            const size_t arrived = ReadFromFile(out, direct);
            out += arrived;
            total += arrived;
            count -= arrived;
            if (arrived < direct)
                return total;
            continue;
        }

        m_readPosition = 0;
        m_fill = ReadFromFile(m_buffer.get(), m_bufferSize);
        m_state = m_fill > 0 ? StateReadAhead : StateEmpty;
        lastRefillShort = m_fill < m_bufferSize;
    }
}

void CFileStream::Write(const void* source, size_t count)
{
    DiscardReadAhead();
    if (m_bufferSize == 0) {
        WriteToFile(source, count);
        return;
    }

    const uint8_t* in = static_cast<const uint8_t*>(source);
    for (;;) {
        // With nothing pending, whole buffers go straight to the file.
        if (m_fill == 0 && count >= m_bufferSize) {
            const size_t direct = count - count % m_bufferSize;
            WriteToFile(in, direct);
            in += direct;
            count -= direct;
        }
        const size_t part = std::min(count, m_bufferSize - m_fill);
        if (part > 0) {
            std::memcpy(m_buffer.get() + m_fill, in, part);
            m_fill += part;
            m_state = StatePendingWrite;
            in += part;
            count -= part;
        }
        if (count == 0)
            return;

        const size_t pending = m_fill;
        ResetBuffer();
        WriteToFile(m_buffer.get(), pending);
    }
}

void CFileStream::Flush()
{
    if (m_state != StatePendingWrite)
        return;
    const size_t pending = m_fill;
    ResetBuffer();
    WriteToFile(m_buffer.get(), pending);
}

void CFileStream::DiscardReadAhead()
{
    if (m_state != StateReadAhead)
        return;
    const size_t unread = m_fill - m_readPosition;
    ResetBuffer();
    if (unread > 0)
        SeekFile(-static_cast<int64_t>(unread), SEEK_CUR);
}

int64_t CFileStream::Seek(int64_t offset, SeekOrigin origin)
{
    Flush();
    DiscardReadAhead();
    const int whence = origin == SeekBegin ? SEEK_SET : origin == SeekCurrent ? SEEK_CUR : SEEK_END;
    return SeekFile(offset, whence);
}

int64_t CFileStream::GetPosition() const
{
    const int64_t filePosition = SeekFile(0, SEEK_CUR);
    if (m_state == StateReadAhead)
        return filePosition - static_cast<int64_t>(m_fill - m_readPosition);
    if (m_state == StatePendingWrite)
        return filePosition + static_cast<int64_t>(m_fill);
    return filePosition;
}

int64_t CFileStream::GetLength() const
{
    struct stat status;
    if (m_fd < 0 || ::fstat(m_fd, &status) != 0)
        throw CFileException("Cannot read the length of", m_path, m_fd < 0 ? EBADF : errno);
    return std::max<int64_t>(status.st_size, GetPosition());
}

void CFileStream::WriteByte(uint8_t value)
{
    Write(&value, 1);
}

void CFileStream::WriteInt(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    Write(bytes, sizeof bytes);
}

void CFileStream::WriteString(const std::string& text)
{
    WriteInt(static_cast<int32_t>(text.size()));
    Write(text.data(), text.size());
}

bool CFileStream::ReadByte(uint8_t& value)
{
    return Read(&value, 1) == 1;
}

bool CFileStream::ReadInt(int32_t& value)
{
    uint8_t bytes[4];
    if (Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    value = static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                 uint32_t(bytes[3]) << 24);
    return true;
}

bool CFileStream::ReadString(std::string& text)
{
    text.clear();
    int32_t length = 0;
    if (!ReadInt(length))
        return false;
    // A damaged length must not decide how much memory is taken.
    if (length < 0 || length > GetLength() - GetPosition()) {
        Seek(-4, SeekCurrent);
        return false;
    }
    text.resize(static_cast<size_t>(length));
    const size_t arrived = Read(&text[0], text.size());
    if (arrived == text.size())
        return true;
    text.clear();
    Seek(-static_cast<int64_t>(arrived) - 4, SeekCurrent);
    return false;
}

size_t CFileStream::ReadFromFile(void* destination, size_t count)
{
    if (m_fd < 0)
        throw CFileException("Cannot read", m_path, EBADF);
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t total = 0;
    while (total < count) {
        const ssize_t got = ::read(m_fd, out + total, count - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw CFileException("Cannot read", m_path, errno);
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
    }
    return total;
}

void CFileStream::WriteToFile(const void* source, size_t count)
{
    if (m_fd < 0)
        throw CFileException("Cannot write", m_path, EBADF);
    const uint8_t* in = static_cast<const uint8_t*>(source);
    size_t total = 0;
    while (total < count) {
        const ssize_t put = ::write(m_fd, in + total, count - total);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throw CFileException("Cannot write", m_path, errno);
        total += static_cast<size_t>(put);
    }
}

int64_t CFileStream::SeekFile(int64_t offset, int whence) const
{
    if (m_fd < 0)
        throw CFileException("Cannot position", m_path, EBADF);
    const off_t position = ::lseek(m_fd, offset, whence);
    if (position < 0)
        throw CFileException("Cannot position", m_path, errno);
    return position;
}
