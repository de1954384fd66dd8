// SPDX-License-Identifier: Apache-2.0
// Keeping clear passwords in memory to ourselves on POSIX systems.

#include "platform/system.h"

#include <sys/resource.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace kw::sys {

void protectProcessMemory()
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
#ifdef __linux__
    // Not dumpable: no core file, and processes of the same user cannot attach
    // to it or read its memory through /proc.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

}  // namespace kw::sys
