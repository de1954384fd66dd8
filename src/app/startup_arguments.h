// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the program is asked on its command line: a password file to open
// (as the desktop hands one over), or its usage or version.

#include <string>
#include <vector>

namespace kw {

struct StartupArguments {
    enum class Action { Run, Help, Version, Wrong };
    Action action = Action::Run;
    std::string file;   // the password file to open (Run); empty: none
    std::string error;  // what is wrong with the arguments (Wrong)
};

// `args` without the program's own name. "--help" or "--version" anywhere
// wins; "--" ends the options, so a file named "-x" can be handed over.
StartupArguments parseStartupArguments(const std::vector<std::string>& args);

// The text "--help" prints, and the one "--version" prints.
std::string usageText();
std::string versionText(const std::string& version);

}  // namespace kw
