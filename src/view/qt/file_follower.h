// SPDX-License-Identifier: Apache-2.0
#pragma once
// Keeps the lists on their file: a watcher on the listed file and its folder
// (a file replaced by a rename is seen through its folder), and a look when
// the window comes back to the front. The window's Form1 decides whether the
// file really changed and reads it again.

#include "app/form1.h"

#include <QFileSystemWatcher>
#include <QObject>

#include <functional>

class QWidget;

namespace kw::ui {

class FileFollower : public QObject {
public:
    // `follow` asks the window to follow its file (Form1::followListedFile).
    FileFollower(Form1& form, QWidget& window, std::function<void()> follow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();
    // Watches the file the lists were last read from, and nothing else.
    void watch();

    Form1& form_;
    std::function<void()> follow_;
    QFileSystemWatcher watcher_;
    std::string watched_;
    Subscription status_;  // the status line changes with every read of the lists
};

}  // namespace kw::ui
