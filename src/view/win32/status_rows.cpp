// SPDX-License-Identifier: Apache-2.0
// The status window's two rows: what the last action did, and the file in
// use. The window draws them itself, each path in the longest form that its
// row has room for (%APPDATA%, %USERPROFILE%, then "…\" for leading folders),
// never cut through the folder that holds the file; screen readers get the
// whole words as the window's name, and the hint shows them whole.

#include "view/win32/main_window.h"

#include "platform/win/text.h"
#include "view/win32/accessible_names.h"

#include <commctrl.h>

#include <cstdlib>

namespace kw::win {

namespace {

// The folders a person knows by a short name, as the environment gives them.
const std::vector<PathAbbreviation>& abbreviations()
{
    static const std::vector<PathAbbreviation> known = [] {
        std::vector<PathAbbreviation> folders;
        for (const wchar_t* name : {L"APPDATA", L"LOCALAPPDATA", L"USERPROFILE"})
            if (const wchar_t* folder = ::_wgetenv(name); folder && *folder)
                folders.push_back({narrow(folder), "%" + narrow(name) + "%"});
        return folders;
    }();
    return known;
}

}  // namespace

std::wstring MainWindow::statusWords() const
{
    return widen(form_.status.outcome()) + L"\r\n" + widen(form_.status.fileText());
}

void MainWindow::showStatus(const StatusLine& line, HWND child)
{
    // One part across the whole foot, tall enough for two rows; it is drawn here (WM_DRAWITEM).
    const int whole[] = {-1};
    ::SendMessageW(child, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(whole));
    const int rows = 2 * statusRowHeight() + 4;
    if (statusMinHeight_ != rows) {
        statusMinHeight_ = rows;
        ::SendMessageW(child, SB_SETMINHEIGHT, static_cast<WPARAM>(rows), 0);
        ::SendMessageW(child, WM_SIZE, 0, 0);
    }
    ::SendMessageW(child, SB_SETTEXTW, SBT_OWNERDRAW, 0);
    // Nothing covers it, and it is drawn whole after each change.
    ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    // Screen readers hear each outcome as the status window's new name and as a live
    // region's change, the same words again too.
    const std::wstring words = statusWords();
    if (shownOutcome_ != line.outcomeSerial() || spokenStatus_ != words) {
        shownOutcome_ = line.outcomeSerial();
        if (spokenStatus_.empty())
            markLiveRegion(child);
        spokenStatus_ = words;
        nameForScreenReaders(child, widen(line.outcome()) + L". " + widen(line.fileText()));
        ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, child, OBJID_CLIENT, CHILDID_SELF);
        announceLiveRegion(child);
    }
}

int MainWindow::statusRowHeight() const
{
    const HDC dc = ::GetDC(window_);
    const HGDIOBJ before = ::SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, before);
    ::ReleaseDC(window_, dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

void MainWindow::drawStatus(const DRAWITEMSTRUCT& item)
{
    const HDC dc = item.hDC;
    ::FillRect(dc, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ before = ::SelectObject(dc, font_);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    RECT row = item.rcItem;
    row.left += 2;
    const int room = row.right - row.left;
    const int height = statusRowHeight();
    const auto fits = [&](const std::string& text) {
        const std::wstring wide = widen(text);
        SIZE size{};
        ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        return size.cx <= room;
    };
    for (const StatusRow* shown : {&form_.status.outcomeRow(), &form_.status.fileRow()}) {
        const std::wstring text = widen(shown->shown(abbreviations(), fits));
        row.bottom = row.top + height;
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &row,
            DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_VCENTER);
        row.top = row.bottom;
    }
    ::SelectObject(dc, before);
}

}  // namespace kw::win
