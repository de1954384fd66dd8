// SPDX-License-Identifier: Apache-2.0
#pragma once
// The platform on Windows: the system's message boxes and common dialogs, the
// tool started with CreateProcessW while the window repaints, the shell for
// web pages, and the Windows folders of the program.

#include "platform/desktop_platform.h"

#include <windows.h>

namespace kw::win {

class Win32Platform : public DesktopPlatform {
public:
    // The main window: dialogs are modal to it once it exists.
    void setOwner(HWND owner) { owner_ = owner; }
    bool endRequested() const { return endRequested_; }

    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> openFileDialog(const FileOpenRequest& request) override;
    std::string browseForFolder(const FolderBrowseRequest& request) override;
    sys::ToolResult runTool(const sys::ToolRequest& request) override;
    bool openWebPage(const std::string& url) override;
    void doEvents() override;
    void endProgram() override;
    // The root of the system drive: where the classic dialogs started.
    std::filesystem::path homeFolder() override;

private:
    HWND owner_ = nullptr;
    bool endRequested_ = false;
};

// The MessageBoxW style of a request: icon, buttons and default button.
UINT messageBoxStyle(const MessageBoxRequest& request);
// The filter text of GetOpenFileNameW: each description and pattern followed
// by a NUL, the whole ended by a second NUL.
std::wstring fileFilterText(const std::vector<FileFilter>& filters);

}  // namespace kw::win
