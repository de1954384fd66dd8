// SPDX-License-Identifier: Apache-2.0
#include "view/qt/file_drop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace kw::ui {

namespace {

// One local file, or nothing: several files at once are not a choice of one.
QString droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return {};
    return data->urls().front().toLocalFile();
}

}  // namespace

FileDrop::FileDrop(QWidget& window, std::function<void(const QString&)> open)
    : QObject(&window), window_(window), open_(std::move(open))
{
    // The text boxes take dropped text of their own; a file goes to the window wherever it lands.
    window_.setAcceptDrops(true);
    window_.installEventFilter(this);
    for (QWidget* child : window_.findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

bool FileDrop::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedFile(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = droppedFile(drop->mimeData());
        if (file.isEmpty())
            return false;
        drop->acceptProposedAction();
        open_(file);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace kw::ui
