#pragma once
// Blocks of one size for stores of millions of small records (the samples of logs), carved from
// large regions that the kernel may back with huge pages. A store that grows a block at a time
// from the general heap touches every new 4 KiB page once, and where the first touch of a page
// is dear (virtual machines) opening a large log pays more for those touches than for reading
// it; from these regions the same store takes a page fault per 2 MiB. Freed blocks are used
// again; a huge page none of whose blocks is in use goes back to the system, as do the regions
// once no block is in use. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <mutex>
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
    };

    bool HasRoom(const Page& page) const;
    size_t FindPageWithRoom();
    void AddRegion();
    size_t PageOf(const void* block) const;
    void GiveBack(Page& page);
    void ReleaseRegions();

    mutable std::mutex m_mutex;
    std::vector<char*> m_regions;
    std::vector<Page> m_pages;
    size_t m_current = 0;
    size_t m_inUse = 0;
};
