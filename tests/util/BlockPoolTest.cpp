// The pool of blocks the samples of logs live in.
#include "util/BlockPool.h"
#include "ThreadStartRefusal.h"
#include "util/PooledAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

// More blocks than one region holds, each filled whole: no two overlap, none moves, and once
// none is in use the pool holds no memory of the system.
TEST(BlockPoolTest, BlocksNeverOverlapAndTheirMemoryGoesBackWhenNoneIsInUse)
{
    CBlockPool pool;
    const size_t count = (size_t(40) << 20) / CBlockPool::kBlockBytes;
    std::vector<unsigned char*> blocks;
    for (size_t i = 0; i < count; ++i) {
        auto* block = static_cast<unsigned char*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % CBlockPool::kBlockBytes, 0u);
        std::memset(block, static_cast<int>(i % 251), CBlockPool::kBlockBytes);
        blocks.push_back(block);
    }
    EXPECT_EQ(pool.GetBlocksInUse(), count);
    for (size_t i = 0; i < count; i += 997) {
        for (size_t b = 0; b < CBlockPool::kBlockBytes; ++b)
            ASSERT_EQ(blocks[i][b], i % 251) << i;
    }
    // Freed blocks are handed out again before new memory is taken.
    const size_t reserved = pool.GetReservedBytes();
    pool.Free(blocks[5]);
    EXPECT_EQ(pool.Allocate(), blocks[5]);
    EXPECT_EQ(pool.GetReservedBytes(), reserved);
    // Half the blocks freed, every other one: nothing goes back, since every page still holds
    // blocks in use. The other half freed: every page goes back.
    for (size_t i = 0; i < count; i += 2)
        pool.Free(blocks[i]);
    EXPECT_EQ(pool.GetBlocksInUse(), count / 2);
    EXPECT_GE(pool.GetCarvedPageBytes(), count * CBlockPool::kBlockBytes);
    for (size_t i = 1; i < count; i += 2)
        pool.Free(blocks[i]);
    EXPECT_EQ(pool.GetBlocksInUse(), 0u);
    EXPECT_EQ(pool.GetCarvedPageBytes(), 0u);
    EXPECT_EQ(pool.GetReservedBytes(), 0u);
}

// A store's pages go back as soon as all their blocks are free, while another store lives on.
TEST(BlockPoolTest, TheMemoryOfAFreedStoreGoesBackWhileAnotherLives)
{
    CBlockPool pool;
    void* other = pool.Allocate();
    std::vector<void*> store;
    for (size_t i = 0; i < (size_t(20) << 20) / CBlockPool::kBlockBytes; ++i)
        store.push_back(pool.Allocate());
    const size_t carved = pool.GetCarvedPageBytes();
    EXPECT_GE(carved, size_t(20) << 20);
    for (void* block : store)
        pool.Free(block);
    // The page the other block lies in stays, and the page blocks are carved from.
    EXPECT_LE(pool.GetCarvedPageBytes(), size_t(4) << 20);
    pool.Free(other);
}

// A deque of many records keeps every one through growth at both ends and clearing.
TEST(BlockPoolTest, ADequeOnThePoolKeepsItsRecords)
{
    std::deque<uint64_t, CPooledAllocator<uint64_t>> records;
    for (uint64_t i = 0; i < 200000; ++i) {
        records.push_back(i);
        records.push_front(~i);
    }
    ASSERT_EQ(records.size(), 400000u);
    for (uint64_t i = 0; i < 200000; ++i) {
        ASSERT_EQ(records[200000 + i], i);
        ASSERT_EQ(records[199999 - i], ~i);
    }
    const size_t inUse = CBlockPool::Instance().GetBlocksInUse();
    EXPECT_GE(inUse, records.size() * sizeof(uint64_t) / CBlockPool::kBlockBytes);
    records.clear();
    records.shrink_to_fit();
    EXPECT_LT(CBlockPool::Instance().GetBlocksInUse(), inUse);
}

// A pool whose thread cannot start (the system has none left to give) still hands out blocks:
// it makes no page memory ahead instead, and tells of nothing but memory it lacks.
TEST(BlockPoolTest, APoolWhoseThreadCannotStartStillHandsOutBlocks)
{
    if (!kRefusesThreadStarts)
        GTEST_SKIP() << "the address checkers reserve address space as they go";
    // Room for a region of the pool and the heap's needs, but not for a thread's stack too.
    EXPECT_EXIT_WHERE_NO_THREAD_STARTS(size_t(36) << 20, {
        CBlockPool pool;
        std::vector<unsigned char*> blocks;
        for (size_t i = 0; i < 3 * (size_t(2) << 20) / CBlockPool::kBlockBytes; ++i) {
            blocks.push_back(static_cast<unsigned char*>(pool.Allocate()));
            std::memset(blocks.back(), 7, CBlockPool::kBlockBytes);
        }
        for (unsigned char* block : blocks)
            pool.Free(block);
        std::_Exit(pool.GetBlocksInUse() == 0 ? 0 : 1);
    });
}
