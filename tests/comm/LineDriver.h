#pragma once
// A byte driver over in-memory lines (LinkTestSupport's ByteLine), for testing the link
// communicator against a tuner end played by the test on its own thread.
#include "LinkTestSupport.h"
#include "comm/Driver.h"
#include "comm/InStream.h"
#include "comm/OutStream.h"

#include <algorithm>
#include <atomic>

class CLineDriver : public CDriver
{
public:
    CLineDriver(ByteLine& incoming, ByteLine& outgoing) : m_incoming(incoming), m_outgoing(outgoing) {}

    bool failOpen = false;

    int Open() override
    {
        m_open = !failOpen;
        return m_open ? 0 : -1;
    }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    int Write(const uint8_t* bytes, size_t n) override
    {
        m_outgoing.Push(std::vector<uint8_t>(bytes, bytes + n));
        return 0;
    }
    int WriteByte(uint8_t byte) override { return Write(&byte, 1); }
    int Read(uint8_t* buffer, size_t n, uint32_t timeoutMs) override
    {
        for (size_t i = 0; i < n; ++i) {
            if (ReadByte(buffer[i], timeoutMs) != 0)
                return -1;
        }
        return 0;
    }
    int ReadByte(uint8_t& byte, uint32_t timeoutMs) override
    {
        // In short steps, so that an abort request ends the wait.
        for (uint32_t waited = 0;; waited += kStepMs) {
            if (Interrupted())
                return -1;
            const int got =
                m_incoming.Pop(static_cast<int>(std::min(kStepMs, timeoutMs - std::min(waited, timeoutMs))));
            if (got >= 0) {
                byte = static_cast<uint8_t>(got);
                return 0;
            }
            if (waited >= timeoutMs)
                return -1;
        }
    }
    int Flush() override { return 0; }
    int ClearRx() override
    {
        while (m_incoming.Pop(0) >= 0) {
        }
        return 0;
    }

private:
    static constexpr uint32_t kStepMs = 10;
    ByteLine& m_incoming;
    ByteLine& m_outgoing;
    std::atomic<bool> m_open{false};
};

// A payload source that hands out a block of memory.
class CMemoryOutStream : public COutStream
{
public:
    explicit CMemoryOutStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int opens = 0;
    int closes = 0;
    bool Open() override
    {
        ++opens;
        m_position = 0;
        m_byteTotal = 0;
        return true;
    }
    void Close() override { ++closes; }
    int ProduceData(uint8_t* buffer, size_t room) override
    {
        const size_t count = std::min(room, m_bytes.size() - m_position);
        std::copy_n(m_bytes.begin() + static_cast<long>(m_position), count, buffer);
        m_position += count;
        m_byteTotal += count;
        return static_cast<int>(count);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

// A payload sink that keeps what it is given.
class CMemoryInStream : public CInStream
{
public:
    explicit CMemoryInStream(uint64_t limit = kDefaultPayloadLimit) : m_limit(limit) {}
    std::vector<uint8_t> bytes;
    int opens = 0;
    int closes = 0;
    bool Open() override
    {
        ++opens;
        bytes.clear();
        m_byteTotal = 0;
        return true;
    }
    void Close() override { ++closes; }
    int ConsumeData(const uint8_t* data, size_t n) override
    {
        bytes.insert(bytes.end(), data, data + n);
        m_byteTotal += n;
        return 0;
    }
    uint64_t GetByteLimit() const override { return m_limit; }

private:
    uint64_t m_limit;
};
