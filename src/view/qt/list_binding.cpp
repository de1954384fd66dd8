// SPDX-License-Identifier: Apache-2.0
// The list of users: a view over the model's own items, and the selection
// made with the mouse or the keyboard sent to List1.

#include "view/qt/bindings.h"
#include "view/qt/user_list_model.h"

#include <QFocusEvent>
#include <QListView>
#include <QScopedValueRollback>

namespace kw::ui {

namespace {

class UserListView : public QListView {
public:
    using QListView::QListView;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QListView::focusInEvent(event);
        // Qt makes the first entry current on entry without selecting it, so
        // that Down would select the second: with nothing selected, Down
        // selects the first.
        if (!selectionModel()->hasSelection() && currentIndex().isValid())
            selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
};

}  // namespace

ListBinding::ListBinding(ListBox& list, QWidget* parent, BindingHost& host)
    : Binding(list, new UserListView(parent), host),
      list_(list),
      view_(static_cast<QListView*>(widget())),
      model_(new UserListModel(list, view_))
{
    view_->setModel(model_);
    view_->setUniformItemSizes(true);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection& selected) {
            if (showing_)
                return;
            // The entry just picked is the choice, however it came: a screen
            // reader may add to the selection rather than replace it, and
            // the list then shows that one entry alone.
            const QModelIndexList picked = selected.indexes();
            if (!picked.isEmpty())
                forward([&] { list_.setListIndex(picked.last().row()); });
            // A click that only cleared the selection leaves the model's choice.
            showList();
        });
}

void ListBinding::showState()
{
    // A file of many users adds them one by one: show the list once, after.
    if (pending_)
        return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { showPending(); }, Qt::QueuedConnection);
}

void ListBinding::showPending()
{
    if (pending_)
        showList();
}

void ListBinding::showList()
{
    pending_ = false;
    const QScopedValueRollback guard(showing_, true);
    model_->refresh();
    auto* selection = view_->selectionModel();
    const int index = list_.listIndex();
    if (index < 0 || index >= model_->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex item = model_->index(index);
    if (!selection->isSelected(item) || selection->currentIndex() != item)
        selection->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    view_->scrollTo(item);
}

}  // namespace kw::ui
