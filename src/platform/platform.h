// SPDX-License-Identifier: Apache-2.0
#pragma once
// Everything Keywarden needs from the operating system, in one small interface.
// The core never talks to a window system, a process API or the file-system
// layout directly: a front end hands it one Platform and the core asks it.

#include "platform/system.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kw {

enum class MsgIcon { None, Critical, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel };
enum class MsgAnswer { Ok, Cancel };

struct MessageBoxRequest {
    std::string text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 1;  // 1 = first button, 2 = second (Cancel)
    std::string title;      // empty: no title
};

// One entry of a file dialog's type list: ("All Files (*.*)", "*.*").
using FileFilter = std::pair<std::string, std::string>;

struct FileOpenRequest {
    std::string title;
    std::vector<FileFilter> filters;  // in order; the first is selected
    std::string initialFolder;        // a folder, or a file's full path
};

struct FolderBrowseRequest {
    std::string prompt;         // text above the tree; may hold a line break
    std::string title;          // the dialog's own caption
    std::string initialFolder;  // selected when the dialog opens
    unsigned flags = 0;         // browse flags as the caller asks for them
};

class Platform {
public:
    virtual ~Platform() = default;

    // Modal message box; returns the button pressed (closing it counts as Cancel).
    virtual MsgAnswer messageBox(const MessageBoxRequest& request) = 0;
    // Modal file-open dialog; the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> openFileDialog(const FileOpenRequest& request) = 0;
    // Modal folder browser; the chosen path, or empty text when cancelled.
    virtual std::string browseForFolder(const FolderBrowseRequest& request) = 0;

    // Runs the tool as sys::runTool does, with no window; the front end keeps
    // its window painted but drops what the user does until the tool has ended.
    // Throws ToolStartError when the program cannot be started.
    virtual sys::ToolResult runTool(const sys::ToolRequest& request) = 0;

    // Hands a web address to the desktop's browser; false when none could take it.
    virtual bool openWebPage(const std::string& url) = 0;
    // Lets the window handle the events that are waiting (it repaints); what
    // the user did meanwhile is dropped: a handler runs to its end.
    virtual void doEvents() = 0;
    // Ends the program at once; the window's closing handlers do not run.
    virtual void endProgram() = 0;

    // The per-user folder of data.ini and tmp.dat (created owner-only).
    virtual std::filesystem::path dataFolder() = 0;
    // The folder that holds the running program.
    virtual std::filesystem::path executableFolder() = 0;
    // The folder where file dialogs start when nothing was used before.
    virtual std::filesystem::path homeFolder() = 0;
    // The account's secret that the system keeps (sys::accountSecret for the
    // data folder); nothing where no secret store answers.
    virtual std::optional<std::string> accountSecret(std::size_t bytes) = 0;
    // The full path of a program found on the search path, if any.
    virtual std::optional<std::filesystem::path> findOnPath(const std::string& program) = 0;
    // What the window's changes of a password file reach at each step; none
    // but in tests, which act there (another program, a kill).
    virtual sys::ChangeStepHook changeStepHook() { return {}; }
};

}  // namespace kw
