// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a program the user chose is the password tool: started without
// arguments, the tool prints its usage text and ends. Any other program (an
// editor, a shell, another tool) is refused before its path is stored.

#include "platform/platform.h"

#include <chrono>
#include <string>

namespace kw {

// Long enough for a tool on a slow disk, short enough for a program that
// opens a window and waits for its user; that one is stopped.
inline constexpr std::chrono::milliseconds kToolCheckTimeout{5000};

// True when `usage` is the password tool's usage text.
bool isPasswordToolUsage(const std::string& usage);

// Runs `program` without arguments and looks at what it says; false when it
// cannot be started, outlives the time limit or is not the password tool.
bool isPasswordTool(Platform& platform, const std::string& program,
    std::chrono::milliseconds timeout = kToolCheckTimeout);

}  // namespace kw
