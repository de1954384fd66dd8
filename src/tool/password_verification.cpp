// SPDX-License-Identifier: Apache-2.0
#include "tool/password_verification.h"

#include "common/text.h"
#include "tool/command_line.h"
#include "tool/shellwait.h"

namespace kw {

namespace {

// htpasswd's exit statuses for its verify mode.
constexpr int verificationFailed = 3;
constexpr int userNotFound = 6;

// Describes a run that gave no verdict. A kill or a timeout is named as such; an exit with an
// unlisted status gives the tool's last error-output line, or the status number when that line is
// empty. For example, status 1 with no output gives "the tool ended with status 1".
std::string howItEnded(const sys::ToolResult& result)
{
    switch (result.ending) {
    case sys::ToolResult::Ending::Killed:
        return "the tool was stopped by a signal";
    case sys::ToolResult::Ending::TimedOut:
        return "the tool did not finish in time";
    case sys::ToolResult::Ending::Exited:
        break;
    }
    const std::string line = lastLine(result.errorOutput);
    return line.empty() ? "the tool ended with status " + std::to_string(result.exitCode) : line;
}

}  // namespace

PasswordVerification verifyPassword(Platform& platform, const std::string& toolPath, const std::string& filePath,
    const std::string& user, const SecretText& password, std::chrono::milliseconds timeout)
{
    // The password goes on the tool's standard input, never on its command line.
    const sys::ToolResult result = shellwait(platform, verifyCommandLine(toolPath, filePath, user), password, timeout);
    using Verdict = PasswordVerification::Verdict;
    // Only an ordinary exit with status 0, 3 or 6 is a verdict; status 3 means Wrong, but a run
    // killed by a signal is Failed.
    if (result.ending == sys::ToolResult::Ending::Exited) {
        if (result.exitCode == 0)
            return {Verdict::Right, {}};
        if (result.exitCode == verificationFailed)
            return {Verdict::Wrong, {}};
        if (result.exitCode == userNotFound)
            return {Verdict::UnknownUser, {}};
    }
    return {Verdict::Failed, howItEnded(result)};
}

}  // namespace kw
