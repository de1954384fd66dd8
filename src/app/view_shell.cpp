// SPDX-License-Identifier: Apache-2.0
#include "app/view_shell.h"

#include <cstdio>
#include <exception>
#include <initializer_list>
#include <utility>

namespace kw {

ViewShell::ViewShell(Form1& form, View view)
    : form_(form),
      view_(std::move(view))
{
}

bool ViewShell::forward(const std::function<void()>& action)
{
    // Guards against re-entry: an action that arrives while another one runs is dropped, so two
    // handlers never interleave on the form.
    if (running_ || form_.ended())
        return false;
    running_ = true;
    // Only failures derived from std::exception are caught and reported here. running_ is cleared
    // after the catch, so the next action can run.
    try {
        action();
    } catch (const std::exception& e) {
        report(e.what());
    }
    running_ = false;
    // Held-back updates are shown, and the window is hidden, after the action has ended, whether
    // it succeeded or failed.
    if (view_.showHeldBack)
        view_.showHeldBack();
    if (form_.ended() && view_.hide)
        view_.hide();
    return true;
}

bool ViewShell::close()
{
    if (running_)
        return false;
    // Form_Unload runs only when Form_QueryUnload has not already ended the program. Once the
    // program has ended, forward drops this, yet close still returns true.
    forward([this] {
        form_.Form_QueryUnload();
        if (!form_.ended())
            form_.Form_Unload();
    });
    return true;
}

void ViewShell::report(const char* what)
{
    // A failure no handler caught: say so and keep the window, rather than
    // let it unwind through the window system's event dispatch.
    std::fprintf(stderr, "keywarden: %s\n", what);
    try {
        // Any failure of the message box is swallowed: the report already comes from a failure
        // path, and the text has gone to stderr above.
        form_.platform().messageBox({what, MsgIcon::Critical, MsgButtons::Ok, 1, "Keywarden"});
    } catch (...) {
    }
}

bool isStateHolder(const Form1& form, const Control& control)
{
    // The controls are matched by address against the five state-holding members of this form, so
    // a control of another Form1 never matches.
    for (const Control* holder :
        std::initializer_list<const Control*>{&form.txtnew, &form.txtold, &form.tmp, &form.lstuser, &form.lstpass})
        if (holder == &control)
            return true;
    return false;
}

}  // namespace kw
