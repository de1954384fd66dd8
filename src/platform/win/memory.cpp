// SPDX-License-Identifier: Apache-2.0
// Large pages for large storage on Windows.

#include "platform/system.h"

namespace kw::sys {

// Nothing to do: large pages on Windows need a privilege that ordinary
// accounts do not hold, and memory allocated without them cannot switch.
void preferLargePages(void*, size_t) { }

}  // namespace kw::sys
