// SPDX-License-Identifier: Apache-2.0
// An option button: a click, an arrow key within its group or a screen
// reader's action selects it in the model, which runs its Click.

#include "view/qt/bindings.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>

namespace kw::ui {

namespace {

// Option buttons that share a frame with other controls (the two modes in
// "Options") sit in a group of their own, so that a screen reader presents
// them as one choice: a transparent pane over the whole frame, beneath its
// other controls, so that places stay the frame's own.
QWidget* choiceGroup(QWidget* parent)
{
    if (!qobject_cast<QGroupBox*>(parent))
        return parent;
    // Installed before the pane is made: an accessible, once made, is kept.
    static const bool factoryInstalled = (QAccessible::installFactory([](const QString&, QObject* object) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && widget->objectName() == QLatin1String("choiceGroup"))
            return static_cast<QAccessibleInterface*>(new QAccessibleWidget(widget, QAccessible::Grouping));
        return static_cast<QAccessibleInterface*>(nullptr);
    }), true);
    (void)factoryInstalled;

    if (auto* group = parent->findChild<QWidget*>(QStringLiteral("choiceGroup"), Qt::FindDirectChildrenOnly))
        return group;
    auto* group = new QWidget(parent);
    group->setObjectName(QStringLiteral("choiceGroup"));
    group->setAccessibleName(QStringLiteral("Mode"));
    group->setGeometry(parent->rect());
    group->lower();
    group->show();
    return group;
}

class OptionButtonBinding : public Binding {
public:
    OptionButtonBinding(OptionButton& option, QWidget* parent, BindingHost& host)
        : Binding(option, new QRadioButton(choiceGroup(parent)), host),
          option_(option),
          radio_(static_cast<QRadioButton*>(widget()))
    {
        // One group per container, its direct children only: Qt's own
        // grouping of option buttons takes in those of nested containers
        // too, so choosing the mode would clear the hash method, and the
        // mode's focus would take the hash method out of the Tab order.
        QWidget* holder = radio_->parentWidget();
        auto* group = holder->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
        if (!group)
            group = new QButtonGroup(holder);
        group->addButton(radio_);
        // Whatever checks it (a click, an arrow key, a screen reader's toggle
        // action) selects it in the model; the model's own changes are shown
        // with signals blocked.
        // A click, a key or a press action selects it in the model at once.
        // A toggle that no click follows (a screen reader's toggle action)
        // selects it once that action has returned: selecting may open a
        // dialog ("Old file" asks for a file), which must not hold the
        // screen reader's call until it closes.
        connect(radio_, &QRadioButton::clicked, this, [this] { select(); });
        connect(radio_, &QRadioButton::toggled, this, [this](bool checked) {
            if (!checked)
                return;
            toggledAlone_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (toggledAlone_)
                        select();
                },
                Qt::QueuedConnection);
        });
    }

protected:
    void showCaption(const QString& caption) override { radio_->setText(buttonCaption(caption)); }
    int captionRoom() const override
    {
        const QStyle* style = radio_->style();
        return radio_->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio_)
            - style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio_);
    }
    void showState() override
    {
        const QSignalBlocker blocker(radio_);
        // The model keeps the group exclusive; Qt would refuse to clear a checked button.
        QButtonGroup* group = radio_->group();
        group->setExclusive(false);
        radio_->setChecked(option_.value());
        group->setExclusive(true);
        // Tab enters a group of option buttons at its selected one.
        for (QRadioButton* member : radio_->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            member->setFocusPolicy(
                member->isChecked() ? Qt::StrongFocus : Qt::FocusPolicy(Qt::StrongFocus & ~Qt::TabFocus));
    }

private:
    void select()
    {
        toggledAlone_ = false;
        if (!radio_->isChecked())
            return;
        forward([&] { option_.setValue(true); });
        show();
    }

    OptionButton& option_;
    QRadioButton* radio_;
    bool toggledAlone_ = false;
};

}  // namespace

std::unique_ptr<Binding> bindOptionButton(OptionButton& option, QWidget* parent, BindingHost& host)
{
    return std::make_unique<OptionButtonBinding>(option, parent, host);
}

}  // namespace kw::ui
