// SPDX-License-Identifier: Apache-2.0
// The status line: a status bar at the foot of the window, the outcome of the
// last action on its left, the file in use on its right. A text too long for
// its half is shortened on screen, while the hint and the name that screen
// readers get keep it whole; each outcome is told to them as a change of its
// label's name, the same words again too.

#include "view/qt/bindings.h"
#include "view/qt/qt_text.h"

#include <QAccessible>
#include <QLabel>
#include <QResizeEvent>
#include <QStatusBar>

namespace kw::ui {

namespace {

class ShortenedLabel : public QLabel {
public:
    ShortenedLabel(Qt::TextElideMode mode, QWidget* parent)
        : QLabel(parent),
          mode_(mode)
    {
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    const QString& whole() const { return whole_; }
    // Shows `text`, whole where it fits; true when it differs from what was shown.
    bool show(const QString& text)
    {
        if (text == whole_)
            return false;
        whole_ = text;
        setToolTip(text);
        setAccessibleName(text);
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
    void fit() { setText(fontMetrics().elidedText(whole_, mode_, contentsRect().width())); }

    Qt::TextElideMode mode_;
    QString whole_;
};

class StatusLineBinding : public Binding {
public:
    StatusLineBinding(StatusLine& line, QWidget* parent, BindingHost& host)
        : Binding(line, new QStatusBar(parent), host),
          line_(line),
          bar_(static_cast<QStatusBar*>(widget())),
          outcome_(new ShortenedLabel(Qt::ElideRight, bar_)),
          file_(new ShortenedLabel(Qt::ElideMiddle, bar_))
    {
        bar_->setSizeGripEnabled(false);
        bar_->setAccessibleName(QStringLiteral("Status"));
        outcome_->setObjectName(QStringLiteral("statusOutcome"));
        file_->setObjectName(QStringLiteral("statusFile"));
        outcome_->setAccessibleDescription(QStringLiteral("what the last action did"));
        file_->setAccessibleDescription(QStringLiteral("the password file in use"));
        bar_->addWidget(outcome_, 1);
        bar_->addWidget(file_, 1);
    }

protected:
    void showState() override
    {
        file_->show(qt::toQ(line_.fileText()));
        if (shownSerial_ == line_.outcomeSerial())
            return;
        shownSerial_ = line_.outcomeSerial();
        outcome_->show(qt::toQ(line_.outcome()));
        // Told to screen readers here, the same words as before too: a new
        // name alone is not announced by every Qt release.
        QAccessibleEvent event(outcome_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }

private:
    StatusLine& line_;
    QStatusBar* bar_;
    ShortenedLabel* outcome_;
    ShortenedLabel* file_;
    std::uint64_t shownSerial_ = 0;
};

}  // namespace

std::unique_ptr<Binding> bindStatusLine(StatusLine& line, QWidget* parent, BindingHost& host)
{
    return std::make_unique<StatusLineBinding>(line, parent, host);
}

}  // namespace kw::ui
