// SPDX-License-Identifier: Apache-2.0
#include "view/qt/file_follower.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace kw::ui {

FileFollower::FileFollower(Form1& form, QWidget& window, std::function<void()> follow)
    : QObject(&window), form_(form), follow_(std::move(follow))
{
    // The filter on the window turns each return of the window to the front into a check of the
    // file; eventFilter returns false, so the window still gets the event.
    window.installEventFilter(this);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { changed(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { changed(); });
    // Each read of the lists changes the status line, so the watch is moved to whichever file was
    // read last.
    status_ = form_.status.subscribe([this](const Control&) { watch(); });
    watch();
}

bool FileFollower::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        changed();
    return false;
}

void FileFollower::changed()
{
    follow_();
    // A file replaced by a rename is no longer the one watched.
    watched_.clear();
    // With watched_ cleared, watch() sets the paths again even when the name is unchanged.
    watch();
}

void FileFollower::watch()
{
    const std::string& file = form_.listedFile();
    if (file == watched_)
        return;
    watched_ = file;
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    if (file.empty())
        return;
    const QString path = QFile::decodeName(QByteArray::fromStdString(file));
    // The folder is always watched, so a file that is created or replaced by a rename is still
    // seen.
    watcher_.addPath(QFileInfo(path).absolutePath());
    if (QFileInfo::exists(path))
        watcher_.addPath(path);
}

}  // namespace kw::ui
