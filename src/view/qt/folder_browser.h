// SPDX-License-Identifier: Apache-2.0
#pragma once
// The folder browser of the desktop: a prompt above a tree of the whole file
// system that lists files as well as folders, and an edit box that shows the
// full path of the selection and takes a typed one.

#include "platform/platform.h"

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace kw::qt {

class FolderBrowser : public QDialog {
public:
    FolderBrowser(const FolderBrowseRequest& request, QWidget* parent = nullptr);

    // The path the dialog answers with: the edit box, taken relative to the
    // selected folder when it is not absolute; empty text when it is empty.
    QString chosenPath() const;
    // The full path of the item selected in the tree (empty: none).
    QString selectedPath() const;

    QLabel* promptLabel() const { return prompt_; }
    QLineEdit* pathEdit() const { return pathEdit_; }
    QTreeView* tree() const { return tree_; }
    // Selects `path`, or its nearest existing parent folder, and opens the
    // tree on it: expanded down to it and into it, scrolled to show it.
    void selectPath(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The tree of folders (files shown too) over the whole file system.
    void createTree(const QString& name);
    // The path box follows the tree, and the first folder is revealed once loaded.
    void followTheTree();
    // Shows the initial folder again as the model's folders load; the user's
    // own moves end that.
    void revealInitial();

    QString initial_;
    bool revealing_ = false;
    QLabel* prompt_;
    QTreeView* tree_;
    QFileSystemModel* model_;
    QLineEdit* pathEdit_;
    QPushButton* okButton_;
};

}  // namespace kw::qt
