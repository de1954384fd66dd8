// SPDX-License-Identifier: Apache-2.0
#pragma once
// The platform on a Qt desktop: Qt dialogs for the messages and the two
// pickers, a worker thread for the tool, the desktop's browser for web pages, and
// the POSIX folders of the program.

#include "platform/desktop_platform.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace kw::qt {

// While it lives, what the user does (keys, pointer, touch, drops) is
// dropped: a handler waits with its window repainting and alive, and no input
// reaches a control, neither meanwhile nor once the handler has ended.
class InputHold : public QObject {
public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class QtPlatform : public DesktopPlatform {
public:
    // The main window: dialogs are modal to it once it is on screen.
    void setOwner(QWidget* owner) { owner_ = owner; }
    QWidget* owner() const { return owner_; }
    bool endRequested() const { return endRequested_; }

    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> openFileDialog(const FileOpenRequest& request) override;
    std::string browseForFolder(const FolderBrowseRequest& request) override;
    sys::ToolResult runTool(const sys::ToolRequest& request) override;
    bool openWebPage(const std::string& url) override;
    void doEvents() override;
    void endProgram() override;

protected:
    // The parent of a dialog: the main window while it is shown, else none.
    QWidget* dialogParent() const;

private:
    QPointer<QWidget> owner_;
    bool endRequested_ = false;
};

// --- the dialogs, built apart from running them so that they can be checked ---

// A message box with the request's icon, buttons, default button, title and text.
std::unique_ptr<QMessageBox> makeMessageBox(const MessageBoxRequest& request, QWidget* parent = nullptr);
// What the button that closed `box` answers.
MsgAnswer answerOf(const QMessageBox& box);

// One entry of a file dialog's type list. The description is shown as it is;
// the pattern is read the Windows way, where "*.*" is every file and ";"
// separates patterns.
QString nameFilter(const FileFilter& filter);
// A file-open dialog with the request's title and types (the first selected),
// opened in the initial folder; when that names a file, opened in its folder
// with the file selected. Any name may be typed, existing or not.
std::unique_ptr<QFileDialog> makeFileDialog(const FileOpenRequest& request, QWidget* parent = nullptr);

}  // namespace kw::qt
