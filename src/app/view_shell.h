// SPDX-License-Identifier: Apache-2.0
#pragma once
// What every view of Form1 does around the handlers, written once: what the
// user does reaches the model one handler at a time, a failure no handler
// caught is said, and closing runs the window's closing handlers. Also which
// controls a view never shows.

#include "app/form1.h"

#include <functional>

namespace kw {

class ViewShell {
public:
    // What the view does once a user action has run: show what it held back
    // while the model changed, and hide its window once the program has ended.
    struct View {
        std::function<void()> showHeldBack;
        std::function<void()> hide;
    };

    ViewShell(Form1& form, View view);
    ViewShell(const ViewShell&) = delete;
    ViewShell& operator=(const ViewShell&) = delete;

    // Runs one user action on the model to its end. While a handler runs (it
    // lets the window repaint while the tool runs and while the cipher works)
    // no other action starts: one arriving then is dropped, as it is once the
    // program has ended. True when it ran.
    bool forward(const std::function<void()>& action);
    // The user or the system closes the window: the closing handlers run.
    // False while a handler runs: the window stays until that has ended.
    bool close();
    bool handlerRunning() const { return running_; }

private:
    void report(const char* what);

    Form1& form_;
    View view_;
    bool running_ = false;
};

// The hidden controls that only hold state for the handlers: no view shows them.
bool isStateHolder(const Form1& form, const Control& control);

}  // namespace kw
