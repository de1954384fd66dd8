// SPDX-License-Identifier: Apache-2.0
// Captions whole at every DPI: where the system's face at this size is wider
// than the design's, a caption that would be cut short is drawn in the same
// face narrowed just enough to fit its control, which keeps its place.

#include "view/win32/main_window.h"

#include "platform/win/text.h"

namespace kw::win {

namespace {

int extentOf(HWND child, HFONT font, const std::wstring& caption)
{
    const HDC dc = ::GetDC(child);
    const HGDIOBJ before = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    ::SelectObject(dc, before);
    ::ReleaseDC(child, dc);
    return size.cx;
}

}  // namespace

int MainWindow::captionRoom(const Control& control, HWND child) const
{
    RECT r{};
    ::GetClientRect(child, &r);
    const int width = r.right - r.left;
    switch (control.kind()) {
    case ControlKind::Label:
        return width;
    case ControlKind::Frame:
        return width - px(240);  // the frame's line before and after its caption
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
        return width - ::MulDiv(13 + 4, dpi_, 96);  // the box and its gap
    case ControlKind::CommandButton:
        return width - ::MulDiv(6, dpi_, 96);  // the button's edges
    default:
        return 0;
    }
}

HFONT MainWindow::fittedFont(const Control& control, HWND child, HFONT base)
{
    const std::wstring caption = widen(control.caption());
    const int room = captionRoom(control, child);
    auto& fitted = fitted_[child];
    if (fitted.base == base && fitted.caption == caption && fitted.room == room && fitted.font)
        return fitted.font;
    if (fitted.font)
        ::DeleteObject(fitted.font);
    fitted = {base, caption, room, nullptr};
    if (room <= 0 || caption.empty() || extentOf(child, base, caption) <= room)
        return base;
    LOGFONTW face{};
    ::GetObjectW(base, sizeof face, &face);
    const HDC dc = ::GetDC(child);
    const HGDIOBJ before = ::SelectObject(dc, base);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, before);
    ::ReleaseDC(child, dc);
    // Narrower step by step, down to three quarters of the face's width.
    const int narrowest = (metrics.tmAveCharWidth * 3 + 3) / 4;
    for (int width = metrics.tmAveCharWidth - 1; width >= narrowest; --width) {
        face.lfWidth = width;
        const HFONT narrow = ::CreateFontIndirectW(&face);
        if (extentOf(child, narrow, caption) <= room || width == narrowest) {
            fitted.font = narrow;
            return narrow;
        }
        ::DeleteObject(narrow);
    }
    return base;
}

void MainWindow::dropFittedFonts()
{
    for (auto& [child, fitted] : fitted_)
        if (fitted.font)
            ::DeleteObject(fitted.font);
    fitted_.clear();
}

}  // namespace kw::win
