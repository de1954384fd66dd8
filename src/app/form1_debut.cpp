// SPDX-License-Identifier: Apache-2.0
// debut: locates the password tool at start-up, asking the user only as a last resort.

#include "app/form1.h"
#include "dialogs/file_open_dialog.h"
#include "platform/system.h"
#include "settings/settings_keys.h"
#include "tool/tool_check.h"

#include <system_error>

namespace kw {

namespace fs = std::filesystem;

namespace {

// The tool's file name on this platform.
#ifdef _WIN32
constexpr const char* kToolName = "htpasswd.exe";
#else
constexpr const char* kToolName = "htpasswd";
#endif

bool isPlainFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

bool Form1::debut()
{
    // A copy beside the program always wins, and is stored again at every start.
    const fs::path beside = platform_.executableFolder() / kToolName;
    if (isPlainFile(beside))
        return storeTool(sys::fromPath(beside));
    // A stored path is taken while it names a file; one that names none (a
    // tool since removed, a path written on another system) is looked for again.
    if (isPlainFile(sys::toPath(ini.iniread(keys::kLinks, keys::kHtpasswd))))
        return true;
    if (const auto onPath = platform_.findOnPath(kToolName))
        return storeTool(sys::fromPath(*onPath));

    message("Please find the file 'htpasswd.exe' usually located in the   \r\n"
            "BIN folder of your Apache server installation.",
        MsgIcon::Information, MsgButtons::Ok, 1, "htpasswd.exe");
    // A program that is not the tool is refused before it is stored: the
    // next change would run it with the change's arguments.
    while (true) {
        const auto chosen = chooseFile(platform_, toolFileRequest(sys::fromPath(platform_.homeFolder())));
        if (!chosen) {
            endProgram();
            return false;
        }
        if (isPasswordTool(platform_, *chosen))
            return storeTool(*chosen);
        message(*chosen + " is not Apache's htpasswd: started without arguments, it does not answer with "
                "htpasswd's usage text.\r\nPlease choose htpasswd.",
            MsgIcon::Exclamation);
    }
}

bool Form1::storeTool(const std::string& path)
{
    // Written only when it changes: data.ini is rewritten whole each time.
    if (ini.iniread(keys::kLinks, keys::kHtpasswd) != path && !ini.iniwrite(keys::kLinks, keys::kHtpasswd, path))
        reportSettingsNotWritten("the password tool's place is not stored; it is looked for again at the next start.");
    return true;
}

}  // namespace kw
