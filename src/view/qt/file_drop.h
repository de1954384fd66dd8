// SPDX-License-Identifier: Apache-2.0
#pragma once
// A file dropped anywhere on the window is handed over as the command line
// hands one over: opened as the open dialog opens a chosen file.

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace kw::ui {

class FileDrop : public QObject {
public:
    // Installs itself on `window` and every widget in it.
    FileDrop(QWidget& window, std::function<void(const QString&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<void(const QString&)> open_;
};

}  // namespace kw::ui
