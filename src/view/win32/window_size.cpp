// SPDX-License-Identifier: Apache-2.0
// The window's size: the classic width at least, wider where the user drags
// it (the status window takes the room and shows more of its paths), and the
// designed height always. The classic controls keep their places and sizes.

#include "view/win32/main_window.h"

namespace kw::win {

namespace {

// The classic frame: a fixed single border. The design's height is measured with it.
constexpr DWORD kClassicStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

SIZE frameAround(DWORD style)
{
    RECT frame{0, 0, 0, 0};
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace

SIZE MainWindow::frame() const
{
    return frameAround(static_cast<DWORD>(::GetWindowLongW(window_, GWL_STYLE)));
}

int MainWindow::classicWidth() const
{
    return px(form_.window.geometry().width) + frame().cx;
}

// The sizing border is thicker than the classic one: the client keeps the
// classic client's height, so nothing inside moves.
int MainWindow::designedHeight() const
{
    return px(form_.window.geometry().height) - frameAround(kClassicStyle).cy + frame().cy;
}

// The system holds every sizing to these bounds, a drag's or a program's
// (the default handling of WM_WINDOWPOSCHANGING asks for them).
void MainWindow::limitTracking(MINMAXINFO& limits) const
{
    limits.ptMinTrackSize.x = classicWidth();
    limits.ptMinTrackSize.y = designedHeight();
    limits.ptMaxTrackSize.y = designedHeight();
}

// Only the side edges size the window: the top, the foot and the corners
// offer no height to change.
LRESULT MainWindow::sideEdgesOnly(LRESULT hit)
{
    switch (hit) {
    case HTTOP:
    case HTBOTTOM:
        return HTBORDER;
    case HTTOPLEFT:
    case HTBOTTOMLEFT:
        return HTLEFT;
    case HTTOPRIGHT:
    case HTBOTTOMRIGHT:
        return HTRIGHT;
    default:
        return hit;
    }
}

// The status window follows the client's width; drawn anew, so no row of the
// old width is left.
void MainWindow::fitStatus()
{
    const auto status = children_.find(&form_.status);
    if (status == children_.end())
        return;
    ::SendMessageW(status->second, WM_SIZE, 0, 0);
    showStatus(form_.status, status->second);
}

}  // namespace kw::win
