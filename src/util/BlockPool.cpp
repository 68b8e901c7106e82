#include "util/BlockPool.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <system_error>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_POISON_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_POISON_BLOCKS 1
#endif
#endif
#ifdef VELMORA_POISON_BLOCKS
#include <sanitizer/asan_interface.h>
#endif

// Linux 5.14 makes pages memory for writing without writing them; older headers lack the name.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// Huge pages begin at multiples of their size.
const size_t kPageBytes = size_t(2) << 20;
const uint32_t kBlocksPerPage = static_cast<uint32_t>(kPageBytes / CBlockPool::kBlockBytes);
// Address space taken at a time; only the pages blocks are carved from become memory.
const size_t kPagesPerRegion = 16;
const size_t kRegionBytes = kPagesPerRegion * kPageBytes;

// The address checker sees memory that is not handed out as not there.
void MarkUnused(void* memory, size_t size)
{
#ifdef VELMORA_POISON_BLOCKS
    ASAN_POISON_MEMORY_REGION(memory, size);
#else
    (void)memory;
    (void)size;
#endif
}

void MarkUsed(void* memory, size_t size)
{
#ifdef VELMORA_POISON_BLOCKS
    ASAN_UNPOISON_MEMORY_REGION(memory, size);
#else
    (void)memory;
    (void)size;
#endif
}

// A region aligned to a huge page: more address space is mapped than needed and the ends
// beyond the aligned part are given back.
char* MapRegion()
{
    const size_t mapped = kRegionBytes + kPageBytes;
    void* start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (start == MAP_FAILED)
        throw std::bad_alloc();
    const auto address = reinterpret_cast<uintptr_t>(start);
    const uintptr_t aligned = (address + kPageBytes - 1) & ~(uintptr_t(kPageBytes) - 1);
    if (aligned > address)
        munmap(start, aligned - address);
    const uintptr_t end = aligned + kRegionBytes;
    if (address + mapped > end)
        munmap(reinterpret_cast<void*>(end), address + mapped - end);
    char* region = reinterpret_cast<char*>(aligned);
    // A kernel without transparent huge pages, or with them switched off, gives small pages:
    // the pool still serves, at the cost of the heap.
    madvise(region, kRegionBytes, MADV_HUGEPAGE);
    MarkUnused(region, kRegionBytes);
    return region;
}

} // namespace

CBlockPool& CBlockPool::Instance()
{
    static CBlockPool* const pool = new CBlockPool;
    return *pool;
}

CBlockPool::CBlockPool() = default;

CBlockPool::~CBlockPool()
{
    {
        std::lock_guard<std::mutex> lock(m_populateQueueMutex);
        m_populatorStop = true;
    }
    m_populateWake.notify_one();
    if (m_populator.joinable())
        m_populator.join();
    ReleaseRegions();
}

void* CBlockPool::Allocate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pages.empty() || !HasRoom(m_pages[m_current])) {
        m_current = FindPageWithRoom();
        if (m_pages[m_current].carved == 0)
            PopulateAfter(m_current);
    }
    Page& page = m_pages[m_current];
    void* block = page.freeBlocks;
    if (block) {
        MarkUsed(block, sizeof(void*));
        page.freeBlocks = *static_cast<void**>(block);
    } else {
        block = page.base + size_t(page.carved) * kBlockBytes;
        ++page.carved;
    }
    MarkUsed(block, kBlockBytes);
    ++page.inUse;
    ++m_inUse;
    return block;
}

void CBlockPool::Free(void* block)
{
    if (!block)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Page& page = m_pages[PageOf(block)];
    // A free block holds the next free one.
    *static_cast<void**>(block) = page.freeBlocks;
    MarkUnused(block, kBlockBytes);
    page.freeBlocks = block;
    --page.inUse;
    --m_inUse;
    // A log closed gives its memory back at once, as the heap would; the page blocks are carved
    // from stays, so the few blocks of empty stores come and go without the system.
    if (m_inUse == 0 && m_regions.size() > 1)
        ReleaseRegions();
    else if (page.inUse == 0 && &page != &m_pages[m_current])
        GiveBack(page);
}

size_t CBlockPool::GetBlocksInUse() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inUse;
}

size_t CBlockPool::GetReservedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_regions.size() * kRegionBytes;
}

size_t CBlockPool::GetCarvedPageBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t carved = 0;
    for (const Page& page : m_pages)
        carved += page.carved > 0 ? kPageBytes : 0;
    return carved;
}

bool CBlockPool::HasRoom(const Page& page) const
{
    return page.freeBlocks || page.carved < kBlocksPerPage;
}

// A page blocks were carved from comes first, so a store fills the memory it has touched.
size_t CBlockPool::FindPageWithRoom()
{
    size_t fresh = m_pages.size();
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (!HasRoom(m_pages[i]))
            continue;
        if (m_pages[i].carved > 0)
            return i;
        fresh = std::min(fresh, i);
    }
    if (fresh < m_pages.size())
        return fresh;
    AddRegion();
    return fresh;
}

void CBlockPool::AddRegion()
{
    m_regions.reserve(m_regions.size() + 1);
    m_pages.reserve(m_pages.size() + kPagesPerRegion);
    char* region = MapRegion();
    m_regions.push_back(region);
    for (size_t i = 0; i < kPagesPerRegion; ++i)
        m_pages.push_back(Page{region + i * kPageBytes});
}

size_t CBlockPool::PageOf(const void* block) const
{
    const char* address = static_cast<const char*>(block);
    for (size_t region = 0; region < m_regions.size(); ++region) {
        if (address >= m_regions[region] && address < m_regions[region] + kRegionBytes)
            return region * kPagesPerRegion + static_cast<size_t>(address - m_regions[region]) / kPageBytes;
    }
    // A block the pool never gave out: freeing it is the caller's fault, as with free().
    std::abort();
}

// The page's memory goes back to the system; its blocks are carved anew when it is used again.
void CBlockPool::GiveBack(Page& page)
{
    MarkUsed(page.base, kPageBytes);
    madvise(page.base, kPageBytes, MADV_DONTNEED);
    MarkUnused(page.base, kPageBytes);
    page.carved = 0;
    page.freeBlocks = nullptr;
    page.populateAsked = false;
}

void CBlockPool::ReleaseRegions()
{
    {
        std::lock_guard<std::mutex> lock(m_populateQueueMutex);
        m_populateQueue.clear();
        ++m_populateGeneration;
    }
    // A page being made memory now is one of these regions': it is done before they go.
    std::lock_guard<std::mutex> populating(m_populatingMutex);
    for (char* region : m_regions) {
        MarkUsed(region, kRegionBytes);
        munmap(region, kRegionBytes);
    }
    m_regions.clear();
    m_pages.clear();
    m_current = 0;
}

// Blocks are carved from a fresh page from now on: the next fresh page the pool would carve
// from is made memory meanwhile.
void CBlockPool::PopulateAfter(size_t current)
{
    size_t next = current + 1;
    while (next < m_pages.size() && (m_pages[next].carved > 0 || m_pages[next].freeBlocks))
        ++next;
    if (next >= m_pages.size() || m_pages[next].populateAsked)
        return;
    std::lock_guard<std::mutex> lock(m_populateQueueMutex);
    if (m_populateUnsupported || m_populatorStop)
        return;
    if (!m_populator.joinable() && !StartPopulator())
        return;
    m_pages[next].populateAsked = true;
    m_populateQueue.push_back(m_pages[next].base);
    m_populateWake.notify_one();
}

// A pool that cannot start its thread (the system has no thread left to give) makes no page
// memory ahead: each becomes memory when its blocks are first written, as on a kernel that
// cannot do it. The queue's lock is held.
bool CBlockPool::StartPopulator()
{
    try {
        m_populator = std::thread([this] { RunPopulator(); });
        return true;
    } catch (const std::system_error&) {
        m_populateUnsupported = true;
        return false;
    }
}

void CBlockPool::RunPopulator()
{
    std::unique_lock<std::mutex> queue(m_populateQueueMutex);
    for (;;) {
        m_populateWake.wait(queue, [this] { return m_populatorStop || !m_populateQueue.empty(); });
        if (m_populatorStop)
            return;
        char* page = m_populateQueue.front();
        m_populateQueue.erase(m_populateQueue.begin());
        const uint64_t generation = m_populateGeneration;
        queue.unlock();
        bool supported = true;
        {
            // The regions go only once this lock is free, and only after the generation has
            // changed: a page of the generation asked for is still mapped while it is held.
            std::lock_guard<std::mutex> populating(m_populatingMutex);
            queue.lock();
            const bool current = generation == m_populateGeneration;
            queue.unlock();
            if (current)
                supported = madvise(page, kPageBytes, MADV_POPULATE_WRITE) == 0 || errno != EINVAL;
        }
        queue.lock();
        // A kernel that cannot do it is not asked again.
        m_populateUnsupported = m_populateUnsupported || !supported;
    }
}
