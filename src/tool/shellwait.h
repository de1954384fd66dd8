// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/platform.h"
#include "tool/command_line.h"

#include <chrono>
#include <string>

namespace kw {

// Starts the command line's program with its arguments, gives it `input` on
// its standard input, and waits until it has ended or outlived `timeout`.
// Throws ToolStartError when it cannot start.
sys::ToolResult shellwait(
    Platform& platform, const CommandLine& command, const SecretText& input, std::chrono::milliseconds timeout);

}  // namespace kw
