// SPDX-License-Identifier: Apache-2.0
#pragma once
// Names that screen readers give a control in place of its caption, set as a
// dynamic annotation of the control's window (the caption stays as designed).

#include <windows.h>

#include <string>

namespace kw::win {

// Best effort: a system without annotation services keeps the caption as the name.
void nameForScreenReaders(HWND control, const std::wstring& name);

}  // namespace kw::win
