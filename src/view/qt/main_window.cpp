// SPDX-License-Identifier: Apache-2.0
#include "view/qt/main_window.h"

#include "app/hints.h"
#include "app/view_shell.h"
#include "view/qt/file_drop.h"
#include "view/qt/file_follower.h"
#include "view/qt/qt_text.h"
#include "view/qt/twips.h"
#include "view/qt/user_list_model.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopedValueRollback>
#include <QScreen>

#include <algorithm>
#include <utility>
#include <vector>

namespace kw::ui {

using qt::toQ;

namespace {

// The window's own font in its design: 8.25-point "MS Sans Serif", else the
// closest face the desktop has, else its own sans serif.
QFont windowFont()
{
    QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    for (const char* face : {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial"}) {
        if (QFontDatabase::hasFamily(QLatin1String(face))) {
            font.setFamily(QLatin1String(face));
            break;
        }
    }
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

// A plain top-level widget is a "filler" to screen readers: this one is the
// program's window, a frame with the title as its name.
QAccessibleInterface* windowAccessible(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->isWindow() && dynamic_cast<MainWindow*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

}  // namespace

MainWindow::MainWindow(Form1& form, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      form_(form),
      shell_(form,
          {.showHeldBack =
                  [this] {
                      if (list_)
                          list_->showPending();
                  },
              .hide = [this] { hide(); }})
{
    setObjectName(QStringLiteral("Form1"));
    static const bool factoryInstalled = (QAccessible::installFactory(windowAccessible), true);
    (void)factoryInstalled;
    setFont(windowFont());

    for (Control* control : form_.controls()) {
        if (isStateHolder(form_, *control))
            continue;
        QWidget* parentWidget = this;
        if (control->container() && control->container() != &form_.window)
            parentWidget = widgets_.value(control->container(), this);
        std::unique_ptr<Binding> binding = bind(*control, parentWidget, *this);
        if (!binding)
            continue;
        widgets_.insert(control, binding->widget());
        controls_.insert(binding->widget(), control);
        if (control == &form_.List1)
            list_ = static_cast<ListBinding*>(binding.get());
        bindings_.push_back(std::move(binding));
    }

    subscriptions_.push_back(form_.window.subscribe([this](const Control&) { showWindow(); }));
    subscriptions_.push_back(form_.subscribeFocus([this](Control* control) { showFocus(control); }));
    // The mode, the chosen folder and the opened file decide where the actions go.
    for (Control* decides :
        std::initializer_list<Control*>{&form_.Option1, &form_.Option2, &form_.txtnew, &form_.txtold})
        subscriptions_.push_back(decides->subscribe([this](const Control&) { showToolTips(); }));
    connect(qApp, &QApplication::focusChanged, &connections_, [this](QWidget*, QWidget* now) { userFocus(now); });

    showWindow();
    if (list_)
        list_->showPending();
    setTabOrder();
    setAccessibleNames();
    showToolTips();
    // Owned by the window: files dropped on it, and the file its lists show.
    new FileDrop(*this, [this](const QString& path) { openHandedFile(path); });
    new FileFollower(form_, *this, [this] { forward([this] { form_.followListedFile(); }); });
}

void MainWindow::openHandedFile(const QString& path)
{
    forward([&] { form_.openHandedFile(QFile::encodeName(path).toStdString()); });
}

MainWindow::~MainWindow() = default;

QListView* MainWindow::userListView() const
{
    return list_ ? list_->view() : nullptr;
}

UserListModel* MainWindow::userListModel() const
{
    return list_ ? list_->model() : nullptr;
}

void MainWindow::setTabOrder()
{
    std::vector<std::pair<int, QWidget*>> order;
    for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it) {
        if (it.value()->focusPolicy() != Qt::NoFocus)
            order.emplace_back(it.key()->tabIndex(), it.value());
    }
    std::ranges::sort(order, {}, &std::pair<int, QWidget*>::first);
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
}

void MainWindow::setAccessibleNames()
{
    // A field is announced by the caption of its label, without the " :".
    const std::pair<const Control*, const Control*> labelled[]
        = {{&form_.txt1, &form_.Label1}, {&form_.txt2, &form_.Label2}, {&form_.txt3, &form_.Label3},
            {&form_.List1, &form_.Label4}, {&form_.Picture1, &form_.Label5}, {&form_.txtcost, &form_.Label6}};
    for (const auto& [field, label] : labelled) {
        QWidget* widget = widgetFor(*field);
        if (!widget)
            continue;
        QString name = qt::toQ(label->caption());
        if (name.endsWith(QLatin1String(" :")))
            name.chop(2);
        widget->setAccessibleName(name.trimmed());
        if (auto* caption = this->widget<QLabel>(*label))
            caption->setBuddy(widget);
    }
    // "Encrypted" shows a hash to read and copy, never to type into.
    if (auto* encrypted = widget<QLineEdit>(form_.txt3))
        encrypted->setReadOnly(true);
    // Buttons whose captions say nothing out of sight ("...", "?") are named for what they
    // do, and bcrypt's cost for what its short caption leaves out.
    for (const Control* control :
        std::initializer_list<const Control*>{&form_.btn1, &form_.btn2, &form_.btnnfo, &form_.txtcost})
        if (QWidget* widget = widgetFor(*control))
            widget->setAccessibleName(toQ(accessibleNameFor(form_, *control)));
}

void MainWindow::showToolTips()
{
    for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it)
        it.value()->setToolTip(toQ(hintFor(form_, *it.key())));
}

void MainWindow::showWindow()
{
    setWindowTitle(toQ(form_.window.caption()));
    const Twips& geometry = form_.window.geometry();
    const QSize size(px(geometry.width), clientHeightPx(geometry.height));
    // The height is the layout's; the width may grow, for the status line
    // alone (the classic controls keep their places).
    if (minimumSize() != size || maximumSize() != QSize(QWIDGETSIZE_MAX, size.height())) {
        setMinimumSize(size);
        setMaximumSize(QWIDGETSIZE_MAX, size.height());
    }
    // Before its first sizing the window has Qt's default size, not the user's.
    const int width = testAttribute(Qt::WA_Resized) ? std::max(this->width(), size.width()) : size.width();
    if (this->size() != QSize(width, size.height()))
        resize(width, size.height());
}

void MainWindow::showFocus(Control* control)
{
    QWidget* widget = control ? widgetFor(*control) : nullptr;
    if (!widget || focusWidget() == widget)
        return;
    const QScopedValueRollback guard(showingFocus_, true);
    widget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::userFocus(QWidget* now)
{
    if (showingFocus_ || !now || form_.ended())
        return;
    Control* control = controlFor(now);
    if (!control || form_.focused() == control)
        return;
    forward([&] { form_.setFocus(*control); });
}

std::vector<QWidget*> MainWindow::tabStops() const
{
    std::vector<std::pair<int, QWidget*>> stops;
    for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it) {
        QWidget* widget = it.value();
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(this) && widget->isEnabledTo(this))
            stops.emplace_back(it.key()->tabIndex(), widget);
    }
    std::ranges::sort(stops, {}, &std::pair<int, QWidget*>::first);
    std::vector<QWidget*> widgets;
    for (const auto& stop : stops)
        widgets.push_back(stop.second);
    return widgets;
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // Tab goes by the tab indexes alone, through every container, and wraps
    // round; the selected button of a group of option buttons is its stop.
    const std::vector<QWidget*> stops = tabStops();
    if (stops.empty())
        return QWidget::focusNextPrevChild(next);
    const auto current = std::ranges::find(stops, focusWidget());
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t index = 0;
    if (current == stops.end())
        index = next ? 0 : count - 1;
    else
        index = ((current - stops.begin()) + (next ? 1 : count - 1)) % count;
    stops[static_cast<size_t>(index)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void MainWindow::focusFirstInTabOrder()
{
    // As a form shows, the first control of the tab order that can take the focus has it.
    const std::vector<QWidget*> stops = tabStops();
    if (stops.empty())
        return;
    Control* first = controlFor(stops.front());
    forward([&] { form_.setFocus(*first); });
    showFocus(first);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!form_.focused() && !form_.ended())
        focusFirstInTabOrder();
}

void MainWindow::forward(const std::function<void()>& action)
{
    shell_.forward(action);
}

void MainWindow::showCentered()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize outer(width(), height() + px(kNonClientHeightTwips));
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (shell_.close())
        event->accept();
    else
        event->ignore();
}

}  // namespace kw::ui
