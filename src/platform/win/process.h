// SPDX-License-Identifier: Apache-2.0
#pragma once
// Starting the password tool on Windows, with a wait that the caller chooses:
// a window waits while it repaints, a test simply blocks.

#include "platform/system.h"

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

namespace kw::win {

// Waits for `process` for at most `milliseconds` (INFINITE: no limit); true
// when it has ended.
using ProcessWait = std::function<bool(HANDLE process, DWORD milliseconds)>;

bool blockingWait(HANDLE process, DWORD milliseconds);

// The command line that CommandLineToArgvW, and the C runtime, split back into
// exactly `argv`.
std::wstring quoteCommandLine(const std::vector<std::string>& argv);

// sys::runTool with the given wait.
sys::ToolResult runTool(const sys::ToolRequest& request, const ProcessWait& wait);

}  // namespace kw::win
