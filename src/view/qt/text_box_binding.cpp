// SPDX-License-Identifier: Apache-2.0
// A text box: typing, pasting, cutting and undo reach the model as the
// user's edit, with the caret where the user left it.

#include "view/qt/bindings.h"
#include "view/qt/qt_text.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace kw::ui {

namespace {

class TextBoxBinding : public Binding {
public:
    TextBoxBinding(TextBox& box, QWidget* parent, BindingHost& host)
        : Binding(box, new QLineEdit(parent), host),
          box_(box),
          edit_(static_cast<QLineEdit*>(widget()))
    {
        // The password too is shown in clear: no echo mode but Normal. Any
        // change that is not the model's own reaches it (the model's are shown
        // with signals blocked): typing, and a screen reader setting the text.
        connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
            forward([&] { box_.userEdit(qt::fromQ(text), qt::toByteCaret(text, edit_->cursorPosition())); });
            show();
        });
    }

protected:
    void showState() override
    {
        const QSignalBlocker blocker(edit_);
        const QString text = qt::toQ(box_.text());
        if (edit_->text() != text)
            edit_->setText(text);
        const int caret = qt::toCharCaret(box_.text(), box_.selStart());
        if (edit_->cursorPosition() != caret)
            edit_->setCursorPosition(caret);
    }

private:
    TextBox& box_;
    QLineEdit* edit_;
};

}  // namespace

std::unique_ptr<Binding> bindTextBox(TextBox& box, QWidget* parent, BindingHost& host)
{
    return std::make_unique<TextBoxBinding>(box, parent, host);
}

}  // namespace kw::ui
