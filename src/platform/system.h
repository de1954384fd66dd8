#pragma once
// The operating-system services that need no window system: starting the tool,
// the folders the program lives in, and replacing a file whole. Declared once
// here; posix_*.cpp implement them on Linux, win_*.cpp on Windows. Both the
// desktop platforms and the scripted test platform build on these.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::sys {

// --- processes ---------------------------------------------------------------

// One run of the password tool.
struct ToolRequest {
    std::vector<std::string> argv;         // argv[0] is the program's full path
    std::string input;                     // written to its standard input, which is then closed
    std::chrono::milliseconds timeout{0};  // 0: wait as long as it takes
};

struct ToolResult {
    enum class Ending { Exited, Killed, TimedOut };
    Ending ending = Ending::Exited;
    int exitCode = 0;         // when it exited by itself
    std::string errorOutput;  // what it wrote on standard error (the first few KiB)
};

// Runs the tool directly (never through a shell) and waits for it to end. A
// tool that outlives the timeout is stopped. Throws ToolStartError when it
// cannot be started.
ToolResult runTool(const ToolRequest& request);

// Runs argv[0] with argv[1..] directly (never through a shell), with standard
// input, output and error on the null device, and waits for it without a time
// limit. Throws ToolStartError when it cannot be started.
void runAndWait(const std::vector<std::string>& argv);
// The same, giving the program's exit status (-1 when it did not exit by itself).
int runForExitStatus(const std::vector<std::string>& argv);

// --- folders -------------------------------------------------------------------

// The per-user data folder (Linux: $XDG_CONFIG_HOME/keywarden, else
// ~/.config/keywarden; Windows: the program's folder when a data.ini lies
// there, else %APPDATA%\Keywarden); created owner-only.
std::filesystem::path dataFolder();
// The folder of the running executable.
std::filesystem::path executableFolder();
// The user's home folder.
std::filesystem::path homeFolder();
// The first executable regular file named `program` in the folders of the search path.
std::optional<std::filesystem::path> findOnPath(const std::string& program);

// --- text and paths -------------------------------------------------------------

// Keywarden's texts are UTF-8; a path crosses to the system through these, so
// that any file name works whatever the system's own narrow encoding is.
inline std::filesystem::path toPath(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string fromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The bytes the cipher works on, and back: on Windows the ANSI code page, as
// the classic program stored them (so both read one data.ini); elsewhere the
// UTF-8 bytes themselves.
std::string toCipherText(const std::string& text);
std::string fromCipherText(const std::string& bytes);

// --- files -----------------------------------------------------------------------

// Writes `bytes` to a fresh owner-only file in the folder of `target` and
// renames it over `target`, which thus ends up owner-only too. False when any
// step failed; `target` is then untouched and no temporary file is left.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace kw::sys
