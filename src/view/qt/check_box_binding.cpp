// SPDX-License-Identifier: Apache-2.0
// A check box: a click (or a screen reader's toggle) sets the model's value; nothing else runs.

#include "view/qt/bindings.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QStyle>

namespace kw::ui {

namespace {

class CheckBoxBinding : public Binding {
public:
    CheckBoxBinding(CheckBox& box, QWidget* parent, BindingHost& host)
        : Binding(box, new QCheckBox(parent), host),
          box_(box),
          check_(static_cast<QCheckBox*>(widget()))
    {
        // Toggled, not only clicked: a screen reader's toggle action sets the box too.
        connect(check_, &QCheckBox::toggled, this, [this](bool checked) {
            forward([&] { box_.setValue(checked ? 1 : 0); });
            show();
        });
    }

protected:
    void showCaption(const QString& caption) override { check_->setText(buttonCaption(caption)); }
    int captionRoom() const override
    {
        const QStyle* style = check_->style();
        return check_->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check_)
            - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check_);
    }
    void showState() override
    {
        const QSignalBlocker blocker(check_);
        check_->setChecked(box_.value() == 1);
    }

private:
    CheckBox& box_;
    QCheckBox* check_;
};

}  // namespace

std::unique_ptr<Binding> bindCheckBox(CheckBox& box, QWidget* parent, BindingHost& host)
{
    return std::make_unique<CheckBoxBinding>(box, parent, host);
}

}  // namespace kw::ui
