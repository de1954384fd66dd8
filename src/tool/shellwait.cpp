// SPDX-License-Identifier: Apache-2.0
#include "tool/shellwait.h"

namespace kw {

sys::ToolResult shellwait(
    Platform& platform, const CommandLine& command, const SecretText& input, std::chrono::milliseconds timeout)
{
    // Forwards the argv, input and time limit as one request; nothing here catches, so runTool's
    // exceptions reach the caller.
    return platform.runTool({command.argv, input, timeout});
}

}  // namespace kw
