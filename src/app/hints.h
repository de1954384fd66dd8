// SPDX-License-Identifier: Apache-2.0
#pragma once
// The hints (tool tips) of the controls: the file each action goes to, what
// the hash methods and the controls beyond the classic window do; and the
// names screen readers give the terse buttons. The same in every view.

#include "app/form1.h"

#include <string>

namespace kw {

// The hint of `control` as things stand: the file an action goes to, or what
// a control beyond the classic window does; empty for a control without one.
std::string hintFor(const Form1& form, const Control& control);

// What a screen reader calls a button whose caption says nothing out of sight
// ("...", "?") or whose caption is short ("cost :"); empty for a control its caption names well.
std::string accessibleNameFor(const Form1& form, const Control& control);

}  // namespace kw
