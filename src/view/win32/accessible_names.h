// SPDX-License-Identifier: Apache-2.0
#pragma once
// Names that screen readers give a control in place of its caption, set as a
// dynamic annotation of the control's window (the caption stays as designed).

#include <windows.h>

#include <string>

namespace kw::win {

// Best effort: a system without annotation services keeps the caption as the name.
void nameForScreenReaders(HWND control, const std::wstring& name);

// Marks `control` a polite live region for UI Automation clients, so that a
// change announced with announceLiveRegion is read out without the focus
// moving there. Best effort, as above.
void markLiveRegion(HWND control);
void announceLiveRegion(HWND control);

}  // namespace kw::win
