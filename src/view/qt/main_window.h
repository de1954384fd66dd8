// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window of Keywarden on a Qt desktop. It draws the controls of Form1 at
// their twips positions through one binding per control, which forwards what
// the user does to the same setters the handlers use and shows every change
// the model makes. The window itself keeps what concerns all controls: its
// size, the focus, the tab order, and the hints that name the file an action goes to.

#include "app/form1.h"
#include "app/view_shell.h"
#include "view/qt/bindings.h"

#include <QHash>
#include <QWidget>

#include <memory>
#include <vector>

class QListView;

namespace kw::ui {

class UserListModel;

class MainWindow : public QWidget, private BindingHost {
public:
    explicit MainWindow(Form1& form, QWidget* parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window in the middle of the screen.
    void showCentered();
    // A file the desktop hands over (the command line, a drop): opened as the
    // open dialog opens a chosen one.
    void openHandedFile(const QString& path);

    // The widget that shows a control (none for the hidden state holders).
    QWidget* widgetFor(const Control& control) const { return widgets_.value(&control); }
    template <class W> W* widget(const Control& control) const { return qobject_cast<W*>(widgetFor(control)); }
    Control* controlFor(const QWidget* widget) const { return controls_.value(widget); }
    QListView* userListView() const;
    UserListModel* userListModel() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void forward(const std::function<void()>& action) override;

    void setTabOrder();
    void setAccessibleNames();
    void showWindow();
    void showToolTips();
    void showFocus(Control* control);
    void userFocus(QWidget* now);
    void focusFirstInTabOrder();
    // The controls Tab stops at now, in tab order.
    std::vector<QWidget*> tabStops() const;

    Form1& form_;
    ViewShell shell_;
    std::vector<std::unique_ptr<Binding>> bindings_;
    ListBinding* list_ = nullptr;
    QHash<const Control*, QWidget*> widgets_;
    QHash<const QWidget*, Control*> controls_;
    bool showingFocus_ = false;
    // Declared last, so that they end first, before what they reach is gone.
    std::vector<Subscription> subscriptions_;
    QObject connections_;  // context of the window's own Qt connections
};

}  // namespace kw::ui
