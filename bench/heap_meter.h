// SPDX-License-Identifier: Apache-2.0
#pragma once
// The heap bytes of this process, counted by replacing the global operator
// new and delete: the peak of one operation, without the noise of the
// resident-set figures.

#include <cstddef>

namespace kw::bench {

// Bytes held now (malloc's usable sizes of every live operator new block).
size_t heapBytesNow();

// The peak above what was held when the meter was made.
class HeapMeter {
public:
    HeapMeter();
    size_t peakBytes() const;

private:
    size_t start_;
};

}  // namespace kw::bench
