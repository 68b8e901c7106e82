#pragma once
// A fixed-size byte queue between exactly one producer thread and one consumer thread, with a
// blocking read that waits in short steps for data. Each serial byte driver moves its received
// and its transmitted bytes through two of them. One slot always stays free, so a ring of
// size n holds at most n - 1 bytes; nobody waits for free space: a full ring refuses the byte.
#include "util/NoMfcCondition.h"
#include "util/NoMfcMutex.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The step in which readers wait for data.
const uint32_t kRingWaitStepMs = 5;

class CRingBuffer
{
public:
    // A ring whose array cannot be allocated has size 0: every put fails, every get finds it empty.
    explicit CRingBuffer(int size);

    CRingBuffer(const CRingBuffer&) = delete;
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    void Clear();
    int GetUsed();
    // Without the lock: a snapshot for the thread that owns one side.
    int UsedCount() const;
    int FreeCount();
    bool IsEmpty();
    bool IsEmptyNoLock() const;
    bool IsFull();

    bool GetByte(uint8_t& byte);
    bool PutByte(uint8_t byte);
    // Byte by byte until n bytes or the ring is empty (full); callers hold GetMutex().
    int GetBytes(uint8_t* destination, int n);
    int PutBytes(const uint8_t* source, int n);

    // GetBytes under the lock, without waiting.
    int Read(uint8_t* destination, int n);
    // Waits for a byte in steps of kRingWaitStepMs; the total wait is at most the time-out
    // rounded down to a whole step, less one step.
    bool WaitGetByte(uint8_t& byte, uint32_t timeoutMs);
    // Puts and then wakes a waiting reader.
    bool PutByteSignal(uint8_t byte);
    int PutBytesSignal(const uint8_t* source, int n);

    CNoMfcMutex& GetMutex() { return m_mutex; }

private:
    int UsedBetween(int read, int write) const;

    CNoMfcMutex m_mutex;
    CNoMfcCondition m_dataArrived;
    int m_size = 0;
    // Changed only under the mutex; atomic so the lock-free snapshots are well defined.
    std::atomic<int> m_read{0};
    std::atomic<int> m_write{0};
    std::unique_ptr<uint8_t[]> m_bytes;
};
