#pragma once
// The window of Keywarden on a Qt desktop. It draws the controls of Form1 at
// their twips positions, forwards what the user does to the same setters the
// handlers use, and follows every change the model makes through the
// controls' observer hooks.

#include "app/form1.h"

#include <QHash>
#include <QWidget>

class QListView;

namespace kw::ui {

class UserListModel;

class MainWindow : public QWidget {
public:
    explicit MainWindow(Form1& form, QWidget* parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window in the middle of the screen.
    void showCentered();

    // The widget that shows a control (none for the hidden state holders).
    QWidget* widgetFor(const Control& control) const { return widgets_.value(&control); }
    template <class W> W* widget(const Control& control) const { return qobject_cast<W*>(widgetFor(control)); }
    Control* controlFor(const QWidget* widget) const { return controls_.value(widget); }
    QListView* userListView() const { return listView_; }
    UserListModel* userListModel() const { return listModel_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* createWidget(Control& control, QWidget* parent);
    void connectUserActions(Control& control, QWidget* widget);
    void setTabOrder();
    // Shows the control's current state in its widget.
    void showControl(const Control& control);
    void showAppearance(const Control& control, QWidget* widget);
    void showWindow();
    void showList();
    void scheduleList();
    void showFocus(Control* control);
    void userFocus(QWidget* now);

    // Runs one user action on the model, then shows what it left.
    template <class Action> void forward(Action&& action);
    void report(const char* what);

    // What a widget shows of the properties every control has.
    struct Appearance {
        Twips geometry;
        bool visible = true;
        bool enabled = true;
        std::string caption;
        Font font;
        bool operator==(const Appearance&) const = default;
    };

    Form1& form_;
    QHash<const Control*, QWidget*> widgets_;
    QHash<const Control*, Appearance> shown_;
    QHash<const QWidget*, Control*> controls_;
    QListView* listView_ = nullptr;
    UserListModel* listModel_ = nullptr;
    bool listPending_ = false;
    bool showingList_ = false;
    bool showingFocus_ = false;
    QMetaObject::Connection focusConnection_;
};

}  // namespace kw::ui
