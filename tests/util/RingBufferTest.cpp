#include "util/RingBuffer.h"
#include "util/Thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

TEST(RingBuffer, HoldsOneByteLessThanItsSize)
{
    CRingBuffer ring(8);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(ring.PutByte(static_cast<uint8_t>(i)));
    EXPECT_TRUE(ring.IsFull());
    EXPECT_FALSE(ring.PutByte(7));
    EXPECT_EQ(ring.GetUsed(), 7);
    EXPECT_EQ(ring.UsedCount(), 7);
    EXPECT_EQ(ring.FreeCount(), 0);

    uint8_t byte = 0xFF;
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(ring.GetByte(byte));
        EXPECT_EQ(byte, i);
    }
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_TRUE(ring.IsEmptyNoLock());
    EXPECT_FALSE(ring.GetByte(byte));
}

TEST(RingBuffer, IndicesWrapAround)
{
    CRingBuffer ring(8);
    const uint8_t first[5] = {1, 2, 3, 4, 5};
    uint8_t out[16] = {};
    EXPECT_EQ(ring.PutBytesSignal(first, 5), 5);
    EXPECT_EQ(ring.Read(out, 16), 5);

    const uint8_t second[8] = {10, 11, 12, 13, 14, 15, 16, 17};
    EXPECT_EQ(ring.PutBytesSignal(second, 8), 7) << "the eighth does not fit";
    EXPECT_EQ(ring.GetUsed(), 7);
    EXPECT_EQ(ring.Read(out, 16), 7);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 7), std::vector<uint8_t>(second, second + 7));

    EXPECT_EQ(ring.PutBytesSignal(second, 6), 6);
    EXPECT_EQ(ring.GetUsed(), 6);
    ring.Clear();
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.FreeCount(), 7);
}

TEST(RingBuffer, ARingWithoutAnArrayRefusesEverything)
{
    CRingBuffer ring(0);
    uint8_t byte = 0;
    EXPECT_FALSE(ring.PutByte(1));
    EXPECT_FALSE(ring.PutByteSignal(1));
    EXPECT_FALSE(ring.GetByte(byte));
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_FALSE(ring.WaitGetByte(byte, 20));
}

TEST(RingBuffer, WaitGetByteWaitsForAByteFromAnotherThread)
{
    CRingBuffer ring(8);
    uint8_t byte = 0;
    EXPECT_FALSE(ring.WaitGetByte(byte, 20)) << "nothing arrives";

    std::thread producer([&ring] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ring.PutByteSignal(0x42);
    });
    EXPECT_TRUE(ring.WaitGetByte(byte, 60000));
    EXPECT_EQ(byte, 0x42);
    producer.join();
}

namespace {

// Puts a long counting sequence into a small ring, retrying while the ring is full.
class CProducerThread : public CThread
{
public:
    CProducerThread(std::shared_ptr<CRingBuffer> ring, int count) : m_ring(std::move(ring)), m_count(count) {}

protected:
    void Run() override
    {
        for (int i = 0; i < m_count;) {
            if (m_ring->PutByteSignal(static_cast<uint8_t>(i % 251)))
                ++i;
            else
                std::this_thread::yield();
        }
    }

private:
    std::shared_ptr<CRingBuffer> m_ring;
    int m_count;
};

} // namespace

TEST(RingBuffer, MovesBytesInOrderBetweenTwoThreads)
{
    const int count = 100000;
    auto ring = std::make_shared<CRingBuffer>(64);
    auto producer = std::make_shared<CProducerThread>(ring, count);
    ASSERT_TRUE(producer->Start());

    int received = 0;
    int wrong = 0;
    uint8_t byte = 0;
    while (received < count && ring->WaitGetByte(byte, 60000)) {
        wrong += byte == received % 251 ? 0 : 1;
        ++received;
        EXPECT_LE(ring->UsedCount(), 63);
    }
    EXPECT_EQ(received, count);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(producer->Join(60000));
    EXPECT_TRUE(ring->IsEmpty());
}
