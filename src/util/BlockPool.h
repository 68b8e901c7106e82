#pragma once
// Blocks of one size for stores of millions of small records (the samples of logs), carved from
// large regions that the kernel may back with huge pages. A store that grows a block at a time
// from the general heap touches every new 4 KiB page once, and where the first touch of a page
// is dear (virtual machines) opening a large log pays more for those touches than for reading
// it; from these regions the same store takes a page fault per 2 MiB. Freed blocks are used
// again; a huge page none of whose blocks is in use goes back to the system, as do the regions
// once no block is in use. Thread-safe.
//
// The first touch of a huge page makes the kernel clear it, which on virtual machines costs as
// much as a good part of reading the samples that fill it. So once blocks are carved from a
// fresh page, the next fresh page is made memory on a thread of the pool's own, while the
// caller fills the one before: a store that grows page after page never waits for a page to be
// cleared. That page's contents do not change by it; at most one page more becomes memory.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CBlockPool
{
public:
    static constexpr size_t kBlockBytes = 512;

    // The program's pool. It is never destroyed, so stores may outlive every other static.
    static CBlockPool& Instance();

    CBlockPool();
    ~CBlockPool();
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;

    // A block of kBlockBytes, aligned to kBlockBytes; std::bad_alloc when no memory is left.
    void* Allocate();
    void Free(void* block);

    size_t GetBlocksInUse() const;
    // The address space the pool holds, whether its pages are memory or not.
    size_t GetReservedBytes() const;
    // The bytes of the huge pages that blocks were carved from and not given back since.
    size_t GetCarvedPageBytes() const;

private:
    // A huge page of a region: blocks are carved from its start, freed ones kept in a list.
    struct Page
    {
        char* base;
        uint32_t carved = 0;
        uint32_t inUse = 0;
        void* freeBlocks = nullptr;
        // Whether the page was handed to the thread that makes pages memory ahead.
        bool populateAsked = false;
    };

    bool HasRoom(const Page& page) const;
    size_t FindPageWithRoom();
    void AddRegion();
    size_t PageOf(const void* block) const;
    void GiveBack(Page& page);
    void ReleaseRegions();
    void PopulateAfter(size_t current);
    bool StartPopulator();
    void RunPopulator();

    // The pages to make memory ahead, in the order asked, and the thread that does it. A
    // generation is counted up whenever the regions go, so that an address asked for before
    // is never touched after.
    std::mutex m_populateQueueMutex;
    std::condition_variable m_populateWake;
    std::vector<char*> m_populateQueue;
    uint64_t m_populateGeneration = 0;
    bool m_populatorStop = false;
    bool m_populateUnsupported = false;
    // Held while a page is made memory; the regions are unmapped only under it.
    std::mutex m_populatingMutex;
    std::thread m_populator;

    mutable std::mutex m_mutex;
    std::vector<char*> m_regions;
    std::vector<Page> m_pages;
    size_t m_current = 0;
    size_t m_inUse = 0;
};
