#include "util/RingBuffer.h"

#include "util/NoMfcLock.h"

#include <new>

CRingBuffer::CRingBuffer(int size) : m_bytes(size > 0 ? new (std::nothrow) uint8_t[size] : nullptr)
{
    m_size = m_bytes ? size : 0;
}

int CRingBuffer::UsedBetween(int read, int write) const
{
    return read <= write ? write - read : m_size + write - read;
}

void CRingBuffer::Clear()
{
    CNoMfcLock lock(m_mutex);
    m_read = 0;
    m_write = 0;
}

int CRingBuffer::GetUsed()
{
    CNoMfcLock lock(m_mutex);
    return UsedBetween(m_read, m_write);
}

int CRingBuffer::UsedCount() const
{
    return UsedBetween(m_read.load(std::memory_order_relaxed), m_write.load(std::memory_order_relaxed));
}

int CRingBuffer::FreeCount()
{
    return m_size - GetUsed() - 1;
}

bool CRingBuffer::IsEmpty()
{
    CNoMfcLock lock(m_mutex);
    return m_read == m_write;
}

bool CRingBuffer::IsEmptyNoLock() const
{
    return m_read.load(std::memory_order_relaxed) == m_write.load(std::memory_order_relaxed);
}

bool CRingBuffer::IsFull()
{
    return FreeCount() <= 0;
}

bool CRingBuffer::GetByte(uint8_t& byte)
{
    CNoMfcLock lock(m_mutex);
    if (IsEmpty())
        return false;
    const int read = m_read;
    byte = m_bytes[read];
    m_read = read + 1 == m_size ? 0 : read + 1;
    return true;
}

bool CRingBuffer::PutByte(uint8_t byte)
{
    CNoMfcLock lock(m_mutex);
    if (IsFull())
        return false;
    const int write = m_write;
    m_bytes[write] = byte;
    m_write = write + 1 == m_size ? 0 : write + 1;
    return true;
}

int CRingBuffer::GetBytes(uint8_t* destination, int n)
{
    int count = 0;
    while (count < n && GetByte(destination[count]))
        ++count;
    return count;
}

int CRingBuffer::PutBytes(const uint8_t* source, int n)
{
    int count = 0;
    while (count < n && PutByte(source[count]))
        ++count;
    return count;
}

int CRingBuffer::Read(uint8_t* destination, int n)
{
    CNoMfcLock lock(m_mutex);
    return GetBytes(destination, n);
}

bool CRingBuffer::WaitGetByte(uint8_t& byte, uint32_t timeoutMs)
{
    bool taken = GetByte(byte);
    uint32_t remaining = timeoutMs;
    while (!taken && kRingWaitStepMs < remaining) {
        CNoMfcLock lock(m_mutex);
        m_dataArrived.Wait(m_mutex, kRingWaitStepMs);
        taken = GetByte(byte);
        remaining -= kRingWaitStepMs;
    }
    return taken;
}

bool CRingBuffer::PutByteSignal(uint8_t byte)
{
    const bool put = PutByte(byte);
    m_dataArrived.Signal();
    return put;
}

int CRingBuffer::PutBytesSignal(const uint8_t* source, int n)
{
    int count = 0;
    {
        CNoMfcLock lock(m_mutex);
        count = PutBytes(source, n);
    }
    m_dataArrived.Signal();
    return count;
}
