// SPDX-License-Identifier: Apache-2.0
#include "view/qt/folder_browser.h"

#include "view/qt/qt_text.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kw::qt {

FolderBrowser::FolderBrowser(const FolderBrowseRequest& request, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(toQ(request.title));
    setSizeGripEnabled(true);

    prompt_ = new QLabel(this);
    prompt_->setTextFormat(Qt::PlainText);
    // The prompt comes with Windows line ends; a lone CR would show as a glyph.
    prompt_->setText(toQ(request.prompt).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    prompt_->setVisible(!request.prompt.empty());

    // A screen reader names the tree by what it offers: the prompt, else its folders.
    createTree(request.prompt.empty() ? QStringLiteral("Folders") : prompt_->text().simplified());
    prompt_->setBuddy(tree_);

    auto* pathLabel = new QLabel(QStringLiteral("Folder:"), this);
    pathEdit_ = new QLineEdit(this);
    pathLabel->setBuddy(pathEdit_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(tree_, 1);
    layout->addWidget(pathLabel);
    layout->addWidget(pathEdit_);
    layout->addWidget(buttons);

    followTheTree();
    okButton_->setEnabled(false);

    selectPath(toQ(request.initialFolder));
    tree_->setFocus();
}

void FolderBrowser::createTree(const QString& name)
{
    model_ = new QFileSystemModel(this);
    // Files are listed too, hidden ones included: a .htpasswd is a hidden file.
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    model_->setReadOnly(true);

    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setMinimumSize(320, 300);
    tree_->setAccessibleName(name);
}

void FolderBrowser::followTheTree()
{
    // The edit box doubles as the status line: it follows the selection.
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        pathEdit_->setText(model_->filePath(current));
        if (model_->filePath(current) != initial_)
            revealing_ = false;
    });
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
        if (revealing_ && (initial_ == folder || initial_.startsWith(folder)))
            revealInitial();
    });
    connect(pathEdit_, &QLineEdit::textChanged, this,
        [this](const QString& text) { okButton_->setEnabled(!text.trimmed().isEmpty()); });
}

void FolderBrowser::selectPath(const QString& path)
{
    QString candidate
        = path.isEmpty() ? QDir::homePath() : QDir::cleanPath(QDir(QDir::homePath()).absoluteFilePath(path));
    // An initial folder that no longer exists: open on the nearest one that does.
    while (!QFileInfo::exists(candidate) && candidate != QDir::rootPath() && !candidate.isEmpty())
        candidate = QFileInfo(candidate).absolutePath();
    initial_ = candidate;
    revealing_ = true;
    revealInitial();
    pathEdit_->setText(selectedPath());
}

void FolderBrowser::revealInitial()
{
    const QModelIndex index = model_->index(initial_);
    if (!index.isValid())
        return;
    // The model reads folders in the background: what it has not read yet
    // cannot be expanded or scrolled to, so each loaded folder comes back here.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        tree_->expand(up);
    if (model_->isDir(index))
        tree_->expand(index);
    if (tree_->currentIndex() != index)
        tree_->setCurrentIndex(index);
    tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void FolderBrowser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (revealing_)
        revealInitial();
}

QString FolderBrowser::selectedPath() const
{
    const QModelIndex index = tree_->currentIndex();
    return index.isValid() ? model_->filePath(index) : QString();
}

QString FolderBrowser::chosenPath() const
{
    const QString typed = pathEdit_->text().trimmed();
    if (typed.isEmpty())
        return {};
    if (QDir::isAbsolutePath(typed))
        return QDir::cleanPath(typed);
    QString base = selectedPath();
    if (!base.isEmpty() && !QFileInfo(base).isDir())
        base = QFileInfo(base).absolutePath();
    return QDir::cleanPath(QDir(base.isEmpty() ? QDir::homePath() : base).absoluteFilePath(typed));
}

}  // namespace kw::qt
