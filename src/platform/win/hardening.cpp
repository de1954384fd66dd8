// SPDX-License-Identifier: Apache-2.0
// Keeping clear passwords in memory to ourselves on Windows.

#include "platform/system.h"

namespace kw::sys {

// Nothing to do: Windows writes no crash dump of a program unless an
// administrator set that up (Windows Error Reporting's LocalDumps), and a
// process of the same user may always open ours; only another account keeps
// it out, which the access list of the data folder already asks for.
void protectProcessMemory() { }

}  // namespace kw::sys
