// SPDX-License-Identifier: Apache-2.0
// What every binding shows alike: place, size, visibility, enabled state,
// caption and font.

#include "view/qt/bindings.h"
#include "view/qt/qt_text.h"
#include "view/qt/twips.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace kw::ui {

namespace {

// Faces wider than the one the window was designed with would cut captions
// short: such a caption is narrowed until it fits its control.
QFont fitCaption(QFont font, const QString& caption, int room)
{
    font.setStretch(QFont::Unstretched);
    if (room <= 0 || caption.isEmpty())
        return font;
    for (int stretch = 100; stretch > 70 && QFontMetrics(font).horizontalAdvance(caption) > room; stretch -= 2)
        font.setStretch(stretch - 2);
    return font;
}

// A control's own font, built on the window's; a face the desktop lacks
// ("MS Sans Serif" on most) gives way to the window's face.
QFont controlFont(const Font& wanted, const QFont& base)
{
    if (wanted.face.empty() && wanted.points <= 0 && wanted.weight == 400)
        return base;
    QFont font = base;
    const QString face = qt::toQ(wanted.face);
    if (!face.isEmpty() && QFontDatabase::hasFamily(face))
        font.setFamily(face);
    if (wanted.points > 0)
        font.setPointSizeF(wanted.points);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(wanted.weight, 1, 1000)));
    return font;
}

}  // namespace

Binding::Binding(Control& control, QWidget* widget, BindingHost& host)
    : QObject(nullptr),
      control_(control),
      widget_(widget),
      host_(host),
      subscription_(control.subscribe([this](const Control&) { show(); }))
{
    widget_->setObjectName(qt::toQ(control.name()));
}

void Binding::forward(const std::function<void()>& action)
{
    if (QApplication::activeModalWidget())
        return;
    host_.forward(action);
}

void Binding::show()
{
    // The model reports every change, a million times while a big file is
    // listed: the widget is touched only where the control really changed.
    Appearance appearance{
        control_.geometry(), control_.visible(), control_.enabled(), control_.caption(), control_.font()};
    if (shown_ != appearance) {
        showAppearance();
        shown_ = std::move(appearance);
    }
    showState();
}

void Binding::showAppearance()
{
    const QRect rect = pixelRect(control_.geometry());
    if (widget_->geometry() != rect)
        widget_->setGeometry(rect);
    if (widget_->isHidden() == control_.visible())
        widget_->setVisible(control_.visible());
    widget_->setEnabled(control_.enabled());

    const QString caption = qt::toQ(control_.caption());
    showCaption(caption);
    const QFont font = fitCaption(controlFont(control_.font(), widget_->window()->font()), caption, captionRoom());
    if (widget_->font() != font)
        widget_->setFont(font);
}

}  // namespace kw::ui

namespace kw::ui {

std::unique_ptr<Binding> bind(Control& control, QWidget* parent, BindingHost& host)
{
    std::unique_ptr<Binding> binding;
    switch (control.kind()) {
    case ControlKind::TextBox:
        binding = bindTextBox(static_cast<TextBox&>(control), parent, host);
        break;
    case ControlKind::ListBox:
        binding = std::make_unique<ListBinding>(static_cast<ListBox&>(control), parent, host);
        break;
    case ControlKind::CheckBox:
        binding = bindCheckBox(static_cast<CheckBox&>(control), parent, host);
        break;
    case ControlKind::OptionButton:
        binding = bindOptionButton(static_cast<OptionButton&>(control), parent, host);
        break;
    case ControlKind::CommandButton:
        binding = bindCommandButton(static_cast<CommandButton&>(control), parent, host);
        break;
    case ControlKind::Label:
        binding = bindLabel(control, parent, host);
        break;
    case ControlKind::Frame:
    case ControlKind::PictureBox:
        binding = bindFrame(control, parent, host);
        break;
    case ControlKind::StatusBar:
        binding = bindStatusLine(static_cast<StatusLine&>(control), parent, host);
        break;
    case ControlKind::Window:
        return nullptr;
    }
    binding->show();
    return binding;
}

}  // namespace kw::ui
