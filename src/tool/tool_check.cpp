// SPDX-License-Identifier: Apache-2.0
#include "tool/tool_check.h"

#include "tool/shellwait.h"

namespace kw {

bool isPasswordToolUsage(const std::string& usage)
{
    // The tool's usage names itself and its two arguments; its program name
    // ends with "htpasswd" whatever the system calls the file.
    return usage.find("Usage:") != std::string::npos && usage.find("htpasswd") != std::string::npos
        && usage.find("passwordfile username") != std::string::npos;
}

bool isPasswordTool(Platform& platform, const std::string& program, std::chrono::milliseconds timeout)
{
    sys::ToolRequest request;
    request.argv = {program};
    request.timeout = timeout;
    try {
        const sys::ToolResult result = platform.runTool(request);
        return result.ending == sys::ToolResult::Ending::Exited && isPasswordToolUsage(result.errorOutput);
    } catch (const ToolStartError&) {
        return false;
    }
}

}  // namespace kw
