// SPDX-License-Identifier: Apache-2.0
#include "support/run_program.h"

#include "platform/system.h"

namespace kw::test {

// Any ending other than Exited gives -1 in place of an exit code.
int runForExitStatus(const std::vector<std::string>& argv)
{
    const sys::ToolResult result = sys::runTool({argv, {}, {}});
    return result.ending == sys::ToolResult::Ending::Exited ? result.exitCode : -1;
}

void runAndWait(const std::vector<std::string>& argv)
{
    // The status is dropped: a setup step only needs the program to have run to its end.
    runForExitStatus(argv);
}

}  // namespace kw::test
