// SPDX-License-Identifier: Apache-2.0
#pragma once
// One binding per kind of control: it makes the widget that shows the
// control, shows every change the model makes to it, and forwards what the
// user does to the control's own setters. A binding owns its connections: its
// subscription to the control and its Qt connections end with it.

#include "app/controls.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QListView;
class QWidget;

namespace kw::ui {

class UserListModel;

// What a binding needs of the window it sits in.
class BindingHost {
public:
    virtual ~BindingHost() = default;
    // Runs one user action on the model, then shows what it left.
    virtual void forward(const std::function<void()>& action) = 0;
};

class Binding : public QObject {
public:
    Binding(Control& control, QWidget* widget, BindingHost& host);
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    Control& control() const { return control_; }
    QWidget* widget() const { return widget_; }
    // Shows the control's current state in its widget.
    void show();

protected:
    // What only this kind of control shows.
    virtual void showCaption(const QString&) { }
    virtual void showState() { }
    // The width a caption has inside the widget; 0 for a control without one.
    virtual int captionRoom() const { return 0; }

    // Passes a user's action on, unless a modal dialog is up: what stands
    // behind it takes no action, whatever reaches it (a screen reader's too).
    void forward(const std::function<void()>& action);

private:
    void showAppearance();

    // What a widget shows of the properties every control has.
    struct Appearance {
        Twips geometry;
        bool visible = true;
        bool enabled = true;
        std::string caption;
        Font font;
        bool operator==(const Appearance&) const = default;
    };

    Control& control_;
    QWidget* widget_;  // owned by the window's widget tree
    BindingHost& host_;
    std::optional<Appearance> shown_;
    Subscription subscription_;
};

// The list of users: its widget reads the model's items in place.
class ListBinding : public Binding {
public:
    ListBinding(ListBox& list, QWidget* parent, BindingHost& host);

    QListView* view() const { return view_; }
    UserListModel* model() const { return model_; }
    // Shows a change of the items that is still waiting (see showState).
    void showPending();

protected:
    void showState() override;

private:
    void showList();

    ListBox& list_;
    QListView* view_;
    UserListModel* model_;
    bool pending_ = false;
    bool showing_ = false;
};

// Makes the widget of `control` inside `parent`, and its binding.
std::unique_ptr<Binding> bind(Control& control, QWidget* parent, BindingHost& host);

// The binding of each kind, as bind() chooses it.
std::unique_ptr<Binding> bindTextBox(TextBox& box, QWidget* parent, BindingHost& host);
std::unique_ptr<Binding> bindCheckBox(CheckBox& box, QWidget* parent, BindingHost& host);
std::unique_ptr<Binding> bindOptionButton(OptionButton& option, QWidget* parent, BindingHost& host);
std::unique_ptr<Binding> bindCommandButton(CommandButton& button, QWidget* parent, BindingHost& host);
std::unique_ptr<Binding> bindLabel(Control& label, QWidget* parent, BindingHost& host);
// The status bar at the foot of the window.
std::unique_ptr<Binding> bindStatusLine(StatusLine& line, QWidget* parent, BindingHost& host);
// A frame, or the plain container of a group of option buttons.
std::unique_ptr<Binding> bindFrame(Control& frame, QWidget* parent, BindingHost& host);

// Captions carry no access keys: a "&" is a plain character.
inline QString buttonCaption(QString caption)
{
    return caption.replace(u'&', QStringLiteral("&&"));
}

}  // namespace kw::ui
