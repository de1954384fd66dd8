// SPDX-License-Identifier: Apache-2.0
#include "app/startup_arguments.h"

namespace kw {

// Two passes over the arguments. The first looks for "--help", "-h" or "--version" up to the first
// "--" and answers at once, so these win even when other arguments are wrong: {"x", "y", "--help"}
// gives Help, not an error.
StartupArguments parseStartupArguments(const std::vector<std::string>& args)
{
    StartupArguments parsed;
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h")
            return {StartupArguments::Action::Help, {}, {}};
        if (arg == "--version")
            return {StartupArguments::Action::Version, {}, {}};
    }
    // Before the first "--", anything longer than one character that starts with '-' is an unknown
    // option. A lone "-" counts as a file name. After "--", every argument is a file name, a later
    // "--" included.
    bool options = true;
    for (const std::string& arg : args) {
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (options && arg.size() > 1 && arg[0] == '-')
            return {StartupArguments::Action::Wrong, {}, "unknown option " + arg};
        // Once a file has been taken, any further argument is an error, so {"a", "b"} gives Wrong.
        // An unknown option is still caught first, because it is tested before this.
        if (!parsed.file.empty())
            return {StartupArguments::Action::Wrong, {}, "one password file at a time"};
        if (arg.empty())
            return {StartupArguments::Action::Wrong, {}, "an empty file name"};
        parsed.file = arg;
    }
    return parsed;
}

std::string usageText()
{
    return "Usage: keywarden [FILE]\n"
           "Makes and maintains Apache password files (.htpasswd) with Apache's htpasswd.\n"
           "\n"
           "  FILE        a password file to open, named exactly .htpasswd\n"
           "  --help      show this text and end\n"
           "  --version   show the version and end\n";
}

std::string versionText(const std::string& version)
{
    return "keywarden " + version + "\n";
}

}  // namespace kw
