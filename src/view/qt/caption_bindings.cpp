// SPDX-License-Identifier: Apache-2.0
// Controls that only show: the label, the frame and the plain container.

#include "view/qt/bindings.h"

#include <QGroupBox>
#include <QLabel>

namespace kw::ui {

namespace {

class LabelBinding : public Binding {
public:
    LabelBinding(Control& control, QWidget* parent, BindingHost& host)
        : Binding(control, new QLabel(parent), host),
          label_(static_cast<QLabel*>(widget()))
    {
        label_->setTextFormat(Qt::PlainText);
        label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

protected:
    void showCaption(const QString& caption) override { label_->setText(caption); }
    int captionRoom() const override { return label_->width(); }

private:
    QLabel* label_;
};

class FrameBinding : public Binding {
public:
    FrameBinding(Control& control, QWidget* parent, BindingHost& host)
        : Binding(control, new QGroupBox(parent), host),
          frame_(static_cast<QGroupBox*>(widget()))
    {
        // The caption sits on the frame's top line, as the design places its
        // contents; the line takes the palette's colour, dark themes included.
        frame_->setStyleSheet(
            QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                           "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; "
                           "padding: 0 2px; }"));
    }

protected:
    void showCaption(const QString& caption) override { frame_->setTitle(caption); }

private:
    QGroupBox* frame_;
};

// A container without a border of its own: it makes its option buttons a group apart.
class PictureBinding : public Binding {
public:
    PictureBinding(Control& control, QWidget* parent, BindingHost& host)
        : Binding(control, new QWidget(parent), host)
    {
    }
};

}  // namespace

std::unique_ptr<Binding> bindLabel(Control& control, QWidget* parent, BindingHost& host)
{
    return std::make_unique<LabelBinding>(control, parent, host);
}

std::unique_ptr<Binding> bindFrame(Control& control, QWidget* parent, BindingHost& host)
{
    if (control.kind() == ControlKind::PictureBox)
        return std::make_unique<PictureBinding>(control, parent, host);
    return std::make_unique<FrameBinding>(control, parent, host);
}

}  // namespace kw::ui
