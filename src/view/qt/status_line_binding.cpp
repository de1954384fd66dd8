// SPDX-License-Identifier: Apache-2.0
// The status line: a status bar at the foot of the window, two rows: what the
// last action did, and the file in use. A path too long for its row loses its
// start ("~" for the home folder, then "…" for leading folders), never the
// folder that holds the file; the tooltip and what screen readers get keep
// it whole. Each outcome is told to screen readers as a change of its row's
// name and text, the same words again too. The bar takes the window's whole
// width, so a wider window shows more of a path.

#include "view/qt/bindings.h"
#include "view/qt/qt_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace kw::ui {

namespace {

// The folders a person knows by a short name.
const std::vector<PathAbbreviation>& abbreviations()
{
    static const std::vector<PathAbbreviation> known{{qt::fromQ(QDir::homePath()), "~"}};
    return known;
}

class StatusRowLabel : public QLabel {
public:
    explicit StatusRowLabel(QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    const StatusRow& row() const { return row_; }
    // Shows `row`; true when its words differ from those shown before.
    bool show(const StatusRow& row)
    {
        if (row == row_)
            return false;
        row_ = row;
        const QString whole = qt::toQ(row.whole());
        setToolTip(whole);
        setAccessibleName(whole);
        setAccessibleDescription(qt::toQ(row.path));
        fit();
        return true;
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit()
    {
        const QFontMetrics metrics = fontMetrics();
        const int room = contentsRect().width();
        const QString shown = qt::toQ(row_.shown(abbreviations(),
            [&](const std::string& text) { return metrics.horizontalAdvance(qt::toQ(text)) <= room; }));
        // Words longer than any row are cut at their end, as a last resort.
        setText(metrics.elidedText(shown, Qt::ElideRight, room));
    }

    StatusRow row_;
};

// What screen readers get of a row: its whole words, as a name and as text,
// so that a change reaches them as new text too (a plain label offers none).
class StatusRowAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit StatusRowAccessible(QWidget* row)
        : QAccessibleWidget(row, QAccessible::StaticText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return whole();
        return QAccessibleWidget::text(t);
    }

    // --- text -------------------------------------------------------------------
    QString text(int start, int end) const override { return whole().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(whole().size()); }
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QString whole() const { return widget()->accessibleName(); }
};

QAccessibleInterface* statusRowAccessible(const QString&, QObject* object)
{
    auto* row = dynamic_cast<StatusRowLabel*>(object);
    return row ? new StatusRowAccessible(row) : nullptr;
}

class StatusLineBinding : public Binding {
public:
    StatusLineBinding(StatusLine& line, QWidget* parent, BindingHost& host)
        : Binding(line, new QStatusBar((installFactory(), parent)), host),
          line_(line),
          bar_(static_cast<QStatusBar*>(widget())),
          rows_(new QWidget(bar_)),
          outcome_(new StatusRowLabel(rows_)),
          file_(new StatusRowLabel(rows_))
    {
        bar_->setSizeGripEnabled(false);
        bar_->setAccessibleName(QStringLiteral("Status"));
        outcome_->setObjectName(QStringLiteral("statusOutcome"));
        file_->setObjectName(QStringLiteral("statusFile"));
        auto* layout = new QVBoxLayout(rows_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(outcome_);
        layout->addWidget(file_);
        bar_->addWidget(rows_, 1);
        parent->installEventFilter(this);
    }

protected:
    void showState() override
    {
        takeWholeWidth();
        if (file_->show(line_.fileRow()))
            announce(file_);
        if (shownSerial_ == line_.outcomeSerial())
            return;
        shownSerial_ = line_.outcomeSerial();
        outcome_->show(line_.outcomeRow());
        // Told to screen readers here, the same words as before too: a new
        // name alone is not announced by every Qt release.
        announce(outcome_);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == bar_->parentWidget() && event->type() == QEvent::Resize)
            takeWholeWidth();
        return false;
    }

private:
    // Before the rows are made: an accessible, once made, is kept.
    static void installFactory()
    {
        static const bool installed = (QAccessible::installFactory(statusRowAccessible), true);
        (void)installed;
    }

    void takeWholeWidth()
    {
        const int width = bar_->parentWidget()->width();
        if (bar_->x() != 0 || bar_->width() != width)
            bar_->setGeometry(0, bar_->y(), width, bar_->height());
    }

    // A screen reader hears a row anew as a new name and as new text.
    void announce(StatusRowLabel* row)
    {
        QAccessibleEvent named(row, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        const QString text = row->accessibleName();
        QAccessibleTextUpdateEvent updated(row, 0, spoken_.value(row), text);
        QAccessible::updateAccessibility(&updated);
        spoken_[row] = text;
    }

    StatusLine& line_;
    QStatusBar* bar_;
    QWidget* rows_;
    StatusRowLabel* outcome_;
    StatusRowLabel* file_;
    QHash<const QObject*, QString> spoken_;
    std::uint64_t shownSerial_ = 0;
};

}  // namespace

std::unique_ptr<Binding> bindStatusLine(StatusLine& line, QWidget* parent, BindingHost& host)
{
    return std::make_unique<StatusLineBinding>(line, parent, host);
}

}  // namespace kw::ui
