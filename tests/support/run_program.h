// SPDX-License-Identifier: Apache-2.0
#pragma once
// Running a program to set up or check a test (the real htpasswd making or
// verifying a file): directly, never through a shell, with no input, waiting
// without a time limit. Throws ToolStartError when it cannot be started.

#include <string>
#include <vector>

namespace kw::test {

void runAndWait(const std::vector<std::string>& argv);
// The same, giving the program's exit status (-1 when it did not exit by itself).
int runForExitStatus(const std::vector<std::string>& argv);

}  // namespace kw::test
