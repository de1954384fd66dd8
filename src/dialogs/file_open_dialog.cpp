// SPDX-License-Identifier: Apache-2.0
#include "dialogs/file_open_dialog.h"

#include "common/text.h"

namespace kw {

namespace {

// The platform reads "*.*" as every file, as Windows does.
const FileFilter kAllFiles{"All Files (*.*)", "*.*"};
// The tool has no ".exe" here: its own name is the pattern.
#ifdef _WIN32
const FileFilter kToolFiles{"Htpasswd binary file (*.exe)", "*.exe"};
#else
const FileFilter kToolFiles{"Htpasswd binary file (htpasswd)", "htpasswd"};
#endif

}  // namespace

std::optional<std::string> chooseFile(Platform& platform, const FileOpenRequest& request)
{
    auto answer = platform.openFileDialog(request);
    if (!answer)
        return std::nullopt;
    std::string path = std::move(*answer);
    if (const auto nul = path.find('\0'); nul != std::string::npos)
        path.resize(nul);
    return std::string(trimmed(path));
}

FileOpenRequest passwordFileRequest(const std::string& initialFolder)
{
    return {"Open Apache htpasswd file", {{"Encrypted file (*.htpasswd)", "*.htpasswd"}, kAllFiles}, initialFolder};
}

FileOpenRequest toolFileRequest(const std::string& initialFolder)
{
    return {"Open Apache htpasswd win32 program", {kToolFiles, kAllFiles}, initialFolder};
}

}  // namespace kw
