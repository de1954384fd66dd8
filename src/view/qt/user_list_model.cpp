// SPDX-License-Identifier: Apache-2.0
#include "view/qt/user_list_model.h"

#include "view/qt/qt_text.h"

namespace kw::ui {

UserListModel::UserListModel(const ListBox& list, QObject* parent)
    : QAbstractListModel(parent),
      list_(list)
{
    // The first refresh always resets, since fresh_ is still false, so rows_ and revision_ start
    // in step with the list even at revision 0.
    refresh();
}

int UserListModel::rowCount(const QModelIndex& parent) const
{
    // Rows exist only under the invisible root; rows_ is the count from the last reset, not the
    // live one, so views see no rows a reset did not announce.
    return parent.isValid() ? 0 : rows_;
}

QVariant UserListModel::data(const QModelIndex& index, int role) const
{
    // The list may have shrunk since the last reset, while a handler runs.
    if (!index.isValid() || index.row() >= list_.listCount())
        return {};
    if (role == Qt::DisplayRole)
        return qt::toQ(list_.item(index.row()));
    return {};
}

bool UserListModel::refresh()
{
    if (fresh_ && revision_ == list_.itemsRevision())
        return false;
    beginResetModel();
    rows_ = list_.listCount();
    revision_ = list_.itemsRevision();
    fresh_ = true;
    endResetModel();
    return true;
}

}  // namespace kw::ui
