// SPDX-License-Identifier: Apache-2.0
#include "heap_meter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};

void* take(size_t size)
{
    // malloc may return null for a zero-byte request, so at least one byte is asked for; a null
    // pointer then always means a failed allocation and becomes bad_alloc.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    // Counts the block's usable size rather than the requested size, so give subtracts exactly
    // what was added for the same pointer; now is the total held including this block.
    const size_t now = held.fetch_add(::malloc_usable_size(p)) + ::malloc_usable_size(p);
    size_t seen = peak.load();
    // Raises peak only while now exceeds it; on failure compare_exchange_weak reloads seen, so a
    // larger peak stored by another thread ends the loop.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return p;
}

void give(void* p)
{
    if (!p)
        return;
    // Subtracts the same usable size that take added, before the block is freed and the size can
    // no longer be asked for.
    held.fetch_sub(::malloc_usable_size(p));
    std::free(p);
}

}  // namespace

void* operator new(size_t size)
{
    return take(size);
}

void* operator new[](size_t size)
{
    return take(size);
}

void operator delete(void* p) noexcept
{
    give(p);
}

void operator delete[](void* p) noexcept
{
    give(p);
}

void operator delete(void* p, size_t) noexcept
{
    give(p);
}

void operator delete[](void* p, size_t) noexcept
{
    give(p);
}

namespace kw::bench {

size_t heapBytesNow()
{
    return held.load();
}

HeapMeter::HeapMeter()
    : start_(held.load())
{
    // Resets the one shared peak to what is held now, so a meter made later also resets the peak
    // an earlier meter reads.
    peak.store(start_);
}

size_t HeapMeter::peakBytes() const
{
    return peak.load() - start_;
}

}  // namespace kw::bench
