// SPDX-License-Identifier: Apache-2.0
#pragma once
// The hints (tool tips) of the controls beyond the classic window and of the
// hash methods, and the names screen readers give the terse buttons: the same
// in every view.

#include "app/form1.h"

#include <string>

namespace kw {

// The hint of `control`; empty for a control whose hint is the view's own.
std::string hintFor(const Form1& form, const Control& control);

// What a screen reader calls a button whose caption says nothing out of sight
// ("...", "?") or whose caption is short ("cost :"); empty for a control its caption names well.
std::string accessibleNameFor(const Form1& form, const Control& control);

}  // namespace kw
