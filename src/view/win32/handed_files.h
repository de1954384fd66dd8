// SPDX-License-Identifier: Apache-2.0
#pragma once
// What Windows hands the program: the file on its command line (as Explorer's
// "Open with" gives it), and a file dropped on the window.

#include "app/startup_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>

namespace kw::win {

// The program's arguments, its own name left out.
StartupArguments commandLineArguments();
// Usage, version or what is wrong with the arguments, in a message box (a
// Windows program has no terminal); false when the program is to run.
bool answeredInABox(const StartupArguments& args);
// The one file of a drop (UTF-8), or nothing for several files; the drop is finished.
std::optional<std::string> droppedFile(HDROP drop);

}  // namespace kw::win
