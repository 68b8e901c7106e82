#pragma once
// An allocator for standard containers of many small records: requests of about a block (a
// deque's nodes) come from the program's CBlockPool, every other request from the heap.
#include "util/BlockPool.h"

#include <cstddef>
#include <new>

template <class T>
class CPooledAllocator
{
public:
    using value_type = T;

    CPooledAllocator() noexcept = default;
    template <class U>
    CPooledAllocator(const CPooledAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        if (FromPool(count))
            return static_cast<T*>(CBlockPool::Instance().Allocate());
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }

    void deallocate(T* items, size_t count) noexcept
    {
        if (FromPool(count))
            CBlockPool::Instance().Free(items);
        else
            ::operator delete(items);
    }

    template <class U>
    bool operator==(const CPooledAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const CPooledAllocator<U>&) const noexcept
    {
        return false;
    }

private:
    // Half a block and more: smaller requests would waste most of one.
    static bool FromPool(size_t count)
    {
        const size_t bytes = count * sizeof(T);
        return bytes > CBlockPool::kBlockBytes / 2 && bytes <= CBlockPool::kBlockBytes;
    }
};
