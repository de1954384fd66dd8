#pragma once

#include "platform/platform.h"
#include "tool/command_line.h"

namespace kw {

// Starts the command line's program with its arguments and waits, without a
// time limit, until it has ended. Throws ToolStartError when it cannot start.
// Neither its exit code nor its output is looked at: reading the file back is the test.
void shellwait(Platform& platform, const CommandLine& command);

}  // namespace kw
