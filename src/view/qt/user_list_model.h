// SPDX-License-Identifier: Apache-2.0
#pragma once
// The users of List1 as a Qt item model that reads the model's own vector:
// no copy and no widget item per user, so a file of a million users lists at
// once. The view calls refresh() when it may have changed.

#include "app/controls.h"

#include <QAbstractListModel>

#include <cstdint>

namespace kw::ui {

class UserListModel : public QAbstractListModel {
public:
    explicit UserListModel(const ListBox& list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Resets the model when the list's items changed since the last call;
    // true when it did.
    bool refresh();

private:
    const ListBox& list_;
    int rows_ = 0;
    std::uint64_t revision_ = 0;
    bool fresh_ = false;
};

}  // namespace kw::ui
