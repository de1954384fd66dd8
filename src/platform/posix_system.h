#pragma once
// The operating-system half of the platform that needs no window system:
// starting the tool, and the folders the program lives in. Both the desktop
// front end and the scripted test platform build on these.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kw::posix {

// Runs argv[0] with argv[1..] directly (never through a shell), with standard
// input, output and error on /dev/null, and waits for it without a time limit.
// Throws ToolStartError when it cannot be started.
void runAndWait(const std::vector<std::string>& argv);
// The same, giving the program's exit status (-1 when it did not exit by itself).
int runForExitStatus(const std::vector<std::string>& argv);

// $XDG_CONFIG_HOME/keywarden, else ~/.config/keywarden; created owner-only.
std::filesystem::path dataFolder();
// The folder of the running executable.
std::filesystem::path executableFolder();
// $HOME, else the password database's entry, else "/".
std::filesystem::path homeFolder();
// The first executable regular file named `program` in the folders of $PATH.
std::optional<std::filesystem::path> findOnPath(const std::string& program);

}  // namespace kw::posix
