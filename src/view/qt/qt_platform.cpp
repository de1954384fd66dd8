// SPDX-License-Identifier: Apache-2.0
#include "view/qt/qt_platform.h"

#include "platform/system.h"
#include "view/qt/folder_browser.h"
#include "view/qt/qt_text.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <exception>
#include <optional>
#include <thread>

namespace kw::qt {

namespace {

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Restores the normal cursor however the wait ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// What a person does with keys, pointer, touch or a drop: spontaneous events
// of these kinds come from the user, not from the program.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

}  // namespace

InputHold::InputHold()
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject*, QEvent* event)
{
    return event->spontaneous() && isUserInput(event->type());
}

std::unique_ptr<QMessageBox> makeMessageBox(const MessageBoxRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(toQ(request.title));
    box->setTextFormat(Qt::PlainText);
    // The texts break their lines the Windows way; a label wants a bare line feed.
    box->setText(toQ(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box->setIcon(iconOf(request.icon));
    QPushButton* ok = box->addButton(QMessageBox::Ok);
    if (request.buttons == MsgButtons::OkCancel) {
        QPushButton* cancel = box->addButton(QMessageBox::Cancel);
        box->setDefaultButton(request.defaultButton == 2 ? cancel : ok);
        box->setEscapeButton(cancel);
    } else {
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
    }
    return box;
}

MsgAnswer answerOf(const QMessageBox& box)
{
    QAbstractButton* clicked = box.clickedButton();
    return clicked && box.standardButton(clicked) == QMessageBox::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

QString nameFilter(const FileFilter& filter)
{
    QStringList patterns;
    for (QString pattern : toQ(filter.second).split(u';', Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    // With HideNameFilterDetails only the description is shown; Qt matches
    // what stands in the last parentheses.
    return toQ(filter.first) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

std::unique_ptr<QFileDialog> makeFileDialog(const FileOpenRequest& request, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent, toQ(request.title));
    // Qt's own dialog: it keeps the given titles and types on every desktop
    // and accepts a typed name that does not exist.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Password files are hidden files (".htpasswd").
    dialog->setFilter(dialog->filter() | QDir::Hidden);

    QStringList filters;
    for (const auto& filter : request.filters)
        filters << nameFilter(filter);
    if (!filters.isEmpty()) {
        dialog->setNameFilters(filters);
        dialog->selectNameFilter(filters.first());
    }

    const QString initial = toQ(request.initialFolder);
    const QFileInfo info(initial);
    if (!initial.isEmpty() && info.isDir()) {
        dialog->setDirectory(info.absoluteFilePath());
    } else if (!initial.isEmpty() && info.absoluteDir().exists()) {
        dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    } else {
        dialog->setDirectory(toQ(sys::homeFolder().string()));
    }
    return dialog;
}

QWidget* QtPlatform::dialogParent() const
{
    return owner_ && owner_->isVisible() ? owner_.data() : nullptr;
}

MsgAnswer QtPlatform::messageBox(const MessageBoxRequest& request)
{
    auto box = makeMessageBox(request, dialogParent());
    box->exec();
    return answerOf(*box);
}

std::optional<std::string> QtPlatform::openFileDialog(const FileOpenRequest& request)
{
    auto dialog = makeFileDialog(request, dialogParent());
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return fromQ(files.first());
}

std::string QtPlatform::browseForFolder(const FolderBrowseRequest& request)
{
    FolderBrowser browser(request, dialogParent());
    if (browser.exec() != QDialog::Accepted)
        return {};
    return fromQ(browser.chosenPath());
}

sys::ToolResult QtPlatform::runTool(const sys::ToolRequest& request)
{
    // The tool runs on a worker thread while the window keeps repainting but
    // takes no input: one handler at a time, as if the thread were blocked.
    std::optional<sys::ToolResult> result;
    std::exception_ptr failure;
    QEventLoop loop;
    WaitCursor cursor;
    const InputHold hold;
    std::thread worker([&] {
        try {
            result = sys::runTool(request);
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Qt would only defer what ExcludeUserInputEvents keeps out, and hand a
    // double click's second press to the handler's next wait: it is dropped.
    loop.exec();
    // The loop also ends when the application quits; the tool is still awaited.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return *result;
}

bool QtPlatform::openWebPage(const std::string& url)
{
    return QDesktopServices::openUrl(QUrl(toQ(url)));
}

void QtPlatform::doEvents()
{
    const InputHold hold;
    QCoreApplication::processEvents();
}

void QtPlatform::endProgram()
{
    endRequested_ = true;
    QCoreApplication::exit(0);
}

}  // namespace kw::qt
