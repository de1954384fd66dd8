// SPDX-License-Identifier: Apache-2.0
// A push button: a click, Space or Enter on it presses it in the model.

#include "view/qt/bindings.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

namespace kw::ui {

namespace {

// No button answers Enter or Esc for the whole window; Enter presses the
// focused button, as Space does.
class PushButton : public QPushButton {
public:
    explicit PushButton(QWidget* parent)
        : QPushButton(parent)
    {
        setAutoDefault(false);
        setDefault(false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

class CommandButtonBinding : public Binding {
public:
    CommandButtonBinding(CommandButton& button, QWidget* parent, BindingHost& host)
        : Binding(button, new PushButton(parent), host),
          button_(static_cast<QPushButton*>(widget()))
    {
        connect(button_, &QPushButton::clicked, this, [this, &button] { forward([&] { button.click(); }); });
    }

protected:
    void showCaption(const QString& caption) override { button_->setText(buttonCaption(caption)); }
    int captionRoom() const override
    {
        const QStyle* style = button_->style();
        return button_->width() - style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button_)
            - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button_);
    }

private:
    QPushButton* button_;
};

}  // namespace

std::unique_ptr<Binding> bindCommandButton(CommandButton& button, QWidget* parent, BindingHost& host)
{
    return std::make_unique<CommandButtonBinding>(button, parent, host);
}

}  // namespace kw::ui
