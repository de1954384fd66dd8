/*
 * Builds one Qt widget for each visible control of Form1 and keeps widget and model in step both
 * ways. The constructor maps controls to widgets and back, hooks up user actions, and installs
 * observer callbacks that capture the window; the destructor clears them again, so no callback can
 * reach a destroyed window. Every user action runs through forward, which skips it once the form
 * has ended, turns an escaping exception into a message box, flushes a pending list refresh and
 * hides the window when the form has ended. Model changes come back through showControl, which
 * touches a widget only where its cached appearance differs, while list refreshes are merged into
 * one queued call.
 */
#include "ui/main_window.h"

#include "platform/qt/qt_text.h"
#include "ui/twips.h"
#include "ui/user_list_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace kw::ui {

using qt::fromQ;
using qt::toQ;

namespace {

// The window's own font in its design: 8.25-point "MS Sans Serif", else the
// closest face the desktop has, else its own sans serif.
QFont windowFont()
{
    // The desktop's general family is the starting point, so the window still has a real face when
    // none of the listed faces is installed.
    QFont font(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // Faces are tried in order, and the first one installed wins.
    for (const char* face : {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial"}) {
        if (QFontDatabase::hasFamily(QLatin1String(face))) {
            font.setFamily(QLatin1String(face));
            break;
        }
    }
    // The hint lets Qt fall back to a sans-serif face if the chosen family cannot be matched.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

// The width a caption has inside its control.
int captionRoom(const QWidget* widget)
{
    const QStyle* style = widget->style();
    // For check and option boxes, the indicator and its spacing are subtracted from the widget
    // width; for example, a width of 100 with a 13 px indicator and 4 px spacing leaves 83.
    if (qobject_cast<const QCheckBox*>(widget))
        return widget->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget)
            - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget);
    if (qobject_cast<const QRadioButton*>(widget))
        return widget->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget)
            - style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget);
    // A push button loses its margin and a frame edge on each side.
    if (qobject_cast<const QPushButton*>(widget))
        return widget->width() - style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget)
            - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    if (qobject_cast<const QLabel*>(widget))
        return widget->width();
    // Other kinds report 0, which fitCaption takes as leaving the font unstretched.
    return 0;
}

// Faces wider than the one the window was designed with would cut captions
// short: such a caption is narrowed until it fits its control.
QFont fitCaption(QFont font, const QString& caption, int room)
{
    // Each fit starts unstretched, so the result depends only on the caption and the room, not on
    // an earlier fit.
    font.setStretch(QFont::Unstretched);
    if (room <= 0 || caption.isEmpty())
        return font;
    // Narrows in steps of 2 percent from 100 and stops at the first stretch that fits. The lowest
    // stretch is 70, reached from 72 even if the caption still overflows.
    for (int stretch = 100; stretch > 70 && QFontMetrics(font).horizontalAdvance(caption) > room; stretch -= 2)
        font.setStretch(stretch - 2);
    return font;
}

// A control's own font, built on the window's; a face the desktop lacks
// ("MS Sans Serif" on most) gives way to the window's face.
std::optional<QFont> controlFont(const Font& wanted, const QFont& base)
{
    // A control with no face, no size and weight 400 follows the window font, and nullopt signals
    // this.
    if (wanted.face.empty() && wanted.points <= 0 && wanted.weight == 400)
        return std::nullopt;
    QFont font = base;
    const QString face = toQ(wanted.face);
    // A face the desktop lacks is ignored, and the base face stays.
    if (!face.isEmpty() && QFontDatabase::hasFamily(face))
        font.setFamily(face);
    if (wanted.points > 0)
        font.setPointSizeF(wanted.points);
    // The weight is clamped to 1..1000 before the cast.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(wanted.weight, 1, 1000)));
    return font;
}

// Captions carry no access keys: a "&" is a plain character.
QString buttonText(const std::string& caption)
{
    // Each & is doubled so Qt shows it literally instead of taking the next letter as a shortcut;
    // for example, "Save & quit" becomes "Save && quit".
    return toQ(caption).replace(u'&', QStringLiteral("&&"));
}

}  // namespace

MainWindow::MainWindow(Form1& form, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      form_(form)
{
    setObjectName(QStringLiteral("Form1"));
    setFont(windowFont());

    // Plain state holders of the handlers: never on screen.
    const std::vector<const Control*> stateHolders
        = {&form_.txtnew, &form_.txtold, &form_.tmp, &form_.lstuser, &form_.lstpass};
    for (Control* control : form_.controls()) {
        if (std::find(stateHolders.begin(), stateHolders.end(), control) != stateHolders.end())
            continue;
        QWidget* parentWidget = this;
        // A child whose container has no widget yet falls back to the window as its parent, so
        // containers must come before their children in the form's order.
        if (control->container() && control->container() != &form_.window)
            parentWidget = widgets_.value(control->container(), this);
        QWidget* widget = createWidget(*control, parentWidget);
        // createWidget gives null for the window itself and for any list box other than List1.
        // Such controls get no mapping and no observer.
        if (!widget)
            continue;
        widget->setObjectName(toQ(control->name()));
        widgets_.insert(control, widget);
        controls_.insert(widget, control);
        connectUserActions(*control, widget);
        // From here on, every model change to this control is shown on screen; the destructor
        // resets the hook.
        control->observer = [this](const Control& changed) { showControl(changed); };
    }
    form_.window.observer = [this](const Control&) { showWindow(); };
    form_.onFocusChanged = [this](Control* control) { showFocus(control); };
    // The focus signal is application-wide, so its connection is kept to be cut explicitly in the
    // destructor.
    focusConnection_
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { userFocus(now); });

    // The first full pass shows each control once, which also fills the appearance cache.
    for (Control* control : form_.controls())
        showControl(*control);
    showWindow();
    showList();
    // Tab order is set only after every widget exists.
    setTabOrder();
}

MainWindow::~MainWindow()
{
    // The focus signal and all observers capture this, so each is cut before the window goes away.
    disconnect(focusConnection_);
    for (Control* control : form_.controls())
        control->observer = nullptr;
    form_.window.observer = nullptr;
    form_.onFocusChanged = nullptr;
}

QWidget* MainWindow::createWidget(Control& control, QWidget* parent)
{
    switch (control.kind()) {
    case ControlKind::Frame: {
        auto* frame = new QGroupBox(parent);
        // The caption sits on the frame's top line, as the design places its contents.
        frame->setStyleSheet(
            QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                           "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; "
                           "padding: 0 2px; }"));
        return frame;
    }
    case ControlKind::PictureBox:
        // A picture box is a bare QWidget that can still parent the controls placed in it.
        return new QWidget(parent);
    case ControlKind::Label: {
        auto* label = new QLabel(parent);
        // With plain text, a caption that looks like markup is never rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::TextBox:
        // The password too is shown in clear: no echo mode but Normal.
        return new QLineEdit(parent);
    case ControlKind::ListBox: {
        // Only List1 gets a view, and only once; any other list box, or a second call, gets no
        // widget.
        if (&control != &form_.List1 || listView_)
            return nullptr;
        listView_ = new QListView(parent);
        // The model is parented to the view, so Qt deletes it together with the view.
        listModel_ = new UserListModel(form_.List1, listView_);
        listView_->setModel(listModel_);
        listView_->setUniformItemSizes(true);
        listView_->setSelectionMode(QAbstractItemView::SingleSelection);
        listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
        listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        listView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return listView_;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(parent);
    case ControlKind::OptionButton:
        return new QRadioButton(parent);
    case ControlKind::CommandButton: {
        // No button answers Enter or Esc for the window.
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case ControlKind::Window:
        // The window is this widget itself and has nothing to create.
        break;
    }
    return nullptr;
}

void MainWindow::connectUserActions(Control& control, QWidget* widget)
{
    switch (control.kind()) {
    case ControlKind::TextBox: {
        auto& box = static_cast<TextBox&>(control);
        auto* edit = static_cast<QLineEdit*>(widget);
        // Typing, pasting, cutting and undo all come as textEdited.
        connect(edit, &QLineEdit::textEdited, this, [this, &box, edit](const QString& text) {
            // The model gets the text and the caret together; showControl afterwards writes back
            // whatever the handlers made of both.
            forward([&] { box.userEdit(fromQ(text), qt::toByteCaret(text, edit->cursorPosition())); });
            showControl(box);
        });
        break;
    }
    case ControlKind::ListBox:
        // Selection changes that showList makes itself are ignored through showingList_, so the
        // model is not told its own choice back.
        connect(listView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (showingList_)
                return;
            const QModelIndexList rows = listView_->selectionModel()->selectedRows();
            if (!rows.isEmpty())
                forward([&] { form_.List1.setListIndex(rows.first().row()); });
            // A click that only cleared the selection leaves the model's choice.
            showList();
        });
        break;
    case ControlKind::CheckBox: {
        auto& box = static_cast<CheckBox&>(control);
        // clicked, unlike toggled, fires only for the user, so the setChecked calls in showControl
        // do not loop back into the model.
        connect(static_cast<QCheckBox*>(widget), &QCheckBox::clicked, this, [this, &box](bool checked) {
            forward([&] { box.setValue(checked ? 1 : 0); });
            showControl(box);
        });
        break;
    }
    case ControlKind::OptionButton: {
        auto& option = static_cast<OptionButton&>(control);
        // Only true is ever sent; the model unchecks the other buttons of the group, and their
        // observers show it.
        connect(static_cast<QRadioButton*>(widget), &QRadioButton::clicked, this, [this, &option] {
            forward([&] { option.setValue(true); });
            showControl(option);
        });
        break;
    }
    case ControlKind::CommandButton: {
        auto& button = static_cast<CommandButton&>(control);
        // The click runs the model's handler, and forward then shows whatever it changed.
        connect(static_cast<QPushButton*>(widget), &QPushButton::clicked, this,
            [this, &button] { forward([&] { button.click(); }); });
        break;
    }
    default:
        break;
    }
}

void MainWindow::setTabOrder()
{
    // Only focusable widgets are ordered, by their control's tabIndex.
    std::vector<std::pair<int, QWidget*>> order;
    for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it) {
        if (it.value()->focusPolicy() != Qt::NoFocus)
            order.emplace_back(it.key()->tabIndex(), it.value());
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Consecutive pairs are chained; for example, indexes 0, 2 and 5 give 0 then 2, and 2 then 5.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
}

void MainWindow::showControl(const Control& control)
{
    QWidget* widget = widgetFor(control);
    // State holders have no widget and nothing to show.
    if (!widget)
        return;
    // Signals are blocked while the widget is updated, so setText and setChecked here are not
    // taken for user actions.
    const QSignalBlocker blocker(widget);

    // Observers run on every change, a million times while a big file is
    // listed: the widget is touched only where the control really changed.
    Appearance appearance{control.geometry(), control.visible(), control.enabled(), control.caption(), control.font()};
    // shown_ holds the last appearance pushed to each widget; only one that differs goes to
    // showAppearance.
    if (auto it = shown_.find(&control); it == shown_.end() || !(*it == appearance)) {
        showAppearance(control, widget);
        shown_.insert(&control, std::move(appearance));
    }

    switch (control.kind()) {
    case ControlKind::TextBox: {
        const auto& box = static_cast<const TextBox&>(control);
        auto* edit = static_cast<QLineEdit*>(widget);
        const QString text = toQ(box.text());
        // Text and caret are set only when they differ, since setText also moves the caret to the
        // end.
        if (edit->text() != text)
            edit->setText(text);
        const int caret = qt::toCharCaret(box.text(), box.selStart());
        if (edit->cursorPosition() != caret)
            edit->setCursorPosition(caret);
        break;
    }
    case ControlKind::ListBox:
        // List contents are refreshed later, once per burst of changes.
        scheduleList();
        break;
    case ControlKind::CheckBox:
        // Only value 1 shows as checked; 0 and any other value show unchecked.
        static_cast<QCheckBox*>(widget)->setChecked(static_cast<const CheckBox&>(control).value() == 1);
        break;
    case ControlKind::OptionButton: {
        auto* radio = static_cast<QRadioButton*>(widget);
        // The model keeps the group exclusive; Qt would refuse to clear a checked button.
        radio->setAutoExclusive(false);
        radio->setChecked(static_cast<const OptionButton&>(control).value());
        radio->setAutoExclusive(true);
        // Tab enters a group of option buttons at its selected one.
        for (QRadioButton* member : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            member->setFocusPolicy(
                member->isChecked() ? Qt::StrongFocus : Qt::FocusPolicy(Qt::StrongFocus & ~Qt::TabFocus));
        break;
    }
    default:
        break;
    }
}

void MainWindow::showAppearance(const Control& control, QWidget* widget)
{
    // The control's twips geometry is converted to pixels, and the geometry is set only when it
    // moved.
    const QRect rect = pixelRect(control.geometry());
    if (widget->geometry() != rect)
        widget->setGeometry(rect);
    // isHidden equal to visible means the widget shows the opposite of the model; for example,
    // hidden with visible true calls setVisible(true).
    if (widget->isHidden() == control.visible())
        widget->setVisible(control.visible());
    widget->setEnabled(control.enabled());

    const QString caption = toQ(control.caption());
    switch (control.kind()) {
    case ControlKind::Frame:
        static_cast<QGroupBox*>(widget)->setTitle(caption);
        break;
    case ControlKind::Label:
        static_cast<QLabel*>(widget)->setText(caption);
        break;
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::CommandButton:
        static_cast<QAbstractButton*>(widget)->setText(buttonText(control.caption()));
        break;
    default:
        break;
    }

    // The control's font, or the window's when it asks for none, is narrowed to fit the caption.
    // Text boxes and lists keep it whole, since their text is not a caption.
    QFont font = controlFont(control.font(), this->font()).value_or(this->font());
    if (control.kind() != ControlKind::TextBox && control.kind() != ControlKind::ListBox)
        font = fitCaption(font, caption, captionRoom(widget));
    // setFont is skipped when nothing changed, to avoid a relayout.
    if (widget->font() != font)
        widget->setFont(font);
}

void MainWindow::showWindow()
{
    setWindowTitle(toQ(form_.window.caption()));
    const Twips& geometry = form_.window.geometry();
    // The Qt size is the client area alone; showCentered adds the non-client height back when it
    // centres the frame.
    const QSize size(px(geometry.width), clientHeightPx(geometry.height));
    // setFixedSize pins the minimum and maximum too, so the user cannot resize the window.
    if (this->size() != size || minimumSize() != size || maximumSize() != size)
        setFixedSize(size);
}

void MainWindow::scheduleList()
{
    // A file of many users adds them one by one: show the list once, after.
    if (listPending_)
        return;
    // One queued call serves a whole burst: later changes find listPending_ set and return at
    // once.
    listPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is checked again because forward may already have shown the list and
            // cleared the flag before this call runs.
            if (listPending_)
                showList();
        },
        Qt::QueuedConnection);
}

void MainWindow::showList()
{
    // The flag is cleared first, so a queued call still waiting becomes a no-op.
    listPending_ = false;
    if (!listView_)
        return;
    // showingList_ stays true for the refresh and the selection below, so the selection handler
    // ignores them; it is restored on every return.
    const QScopedValueRollback guard(showingList_, true);
    listModel_->refresh();
    auto* selection = listView_->selectionModel();
    const int index = form_.List1.listIndex();
    // An index out of range clears the selection, for example -1 for no choice, or 5 in a 3-row
    // list.
    if (index < 0 || index >= listModel_->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex item = listModel_->index(index);
    // Selecting an item that is already current and selected is skipped, so the view does not redo
    // its selection.
    if (!selection->isSelected(item) || selection->currentIndex() != item)
        selection->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    listView_->scrollTo(item);
}

void MainWindow::showFocus(Control* control)
{
    QWidget* widget = control ? widgetFor(*control) : nullptr;
    if (!widget || focusWidget() == widget)
        return;
    // showingFocus_ tells userFocus that this move came from the model and must not be forwarded
    // back.
    const QScopedValueRollback guard(showingFocus_, true);
    widget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::userFocus(QWidget* now)
{
    // Not forwarded: focus moves made by showFocus, focus leaving the application (null), and any
    // focus change after the form has ended.
    if (showingFocus_ || !now || form_.ended())
        return;
    Control* control = controlFor(now);
    // A widget that maps to no control, or the control that already has focus, changes nothing in
    // the model.
    if (!control || form_.focused() == control)
        return;
    forward([&] { form_.setFocus(*control); });
}

template <class Action> void MainWindow::forward(Action&& action)
{
    // Once the form has ended, no action reaches the model any more.
    if (form_.ended())
        return;
    try {
        action();
    } catch (const std::exception& e) {
        report(e.what());
    }
    // A list change made by the action is shown at once; the queued call then finds the flag
    // cleared and does nothing.
    if (listPending_)
        showList();
    // A handler that ended the form closes the window with it.
    if (form_.ended())
        hide();
}

void MainWindow::report(const char* what)
{
    // A failure no handler caught: say so and keep the window, rather than
    // let it unwind through Qt's event loop.
    std::fprintf(stderr, "keywarden: %s\n", what);
    // The message box may itself fail; that failure is swallowed so report never throws out of a
    // Qt handler.
    try {
        form_.platform().messageBox({what, MsgIcon::Critical, MsgButtons::Ok, 1, "Keywarden"});
    } catch (...) {
    }
}

void MainWindow::showCentered()
{
    // The screen under the mouse is used, else the primary one; with no screen at all, the window
    // is shown where Qt puts it.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // The outer height adds the non-client height, so the whole frame is centred. For example,
        // a 400x300 client with a 20 px title bar on a 1920x1080 area lands at (760, 380).
        const QSize outer(width(), height() + px(kNonClientHeightTwips));
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }
    show();
    // Raising and activating bring the window to the front with keyboard focus.
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!form_.ended()) {
        // The form's own unload handlers run through forward. Unload is skipped when QueryUnload
        // has already ended the form.
        forward([this] {
            form_.Form_QueryUnload();
            if (!form_.ended())
                form_.Form_Unload();
        });
    }
    // The close is always accepted, whatever the handlers did.
    event->accept();
}

}  // namespace kw::ui
