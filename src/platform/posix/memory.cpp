// SPDX-License-Identifier: Apache-2.0
// Large pages for large storage on POSIX systems.

#include "platform/system.h"

#include <cstdint>
#include <sys/mman.h>

namespace kw::sys {

void preferLargePages(void* begin, size_t size)
{
#ifdef MADV_HUGEPAGE
    // Only whole large pages within the range can be had.
    constexpr std::uintptr_t kLargePage = 2 << 20;
    const auto start = (reinterpret_cast<std::uintptr_t>(begin) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(kLargePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)size;
#endif
}

}  // namespace kw::sys
