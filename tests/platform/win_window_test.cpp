// SPDX-License-Identifier: Apache-2.0
// The Win32 window beyond its classic controls, under Wine on a display (the
// window's smoke test runs it): the status window shows the model's outcome
// and file and raises a name change for every outcome; bcrypt joins the hash
// method's group; the new controls have hints.

#include "app/form1.h"
#include "platform/win/text.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "view/win32/main_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kw::win {
namespace {

std::vector<HWND> nameChanges;

void CALLBACK recordNameChange(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD)
{
    nameChanges.push_back(window);
}

void pumpMessages()
{
    MSG msg;
    for (int round = 0; round < 20; ++round) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(5);
    }
}

std::wstring classOf(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

std::wstring textOf(HWND window)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

class WinWindowTest : public testing::Test {
protected:
    test::TempFolder root;
    test::ScriptedPlatform platform{root.path()};
    Form1 form{platform};
    MainWindow window{form};

    // The child window with this class, or with this caption when one is given.
    HWND child(const std::wstring& className, const std::wstring& caption = {}) const
    {
        for (HWND c = ::GetWindow(window.handle(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (_wcsicmp(classOf(c).c_str(), className.c_str()) == 0 && (caption.empty() || textOf(c) == caption))
                return c;
        return nullptr;
    }
    static std::wstring part(HWND status, int index)
    {
        std::wstring text(256, L'\0');
        ::SendMessageW(status, SB_GETTEXTW, index, reinterpret_cast<LPARAM>(text.data()));
        text.resize(wcslen(text.c_str()));
        return text;
    }
};

TEST_F(WinWindowTest, StatusWindowShowsEachOutcomeAndTellsScreenReaders)
{
    ASSERT_TRUE(window.handle()) << "no window: this test needs a display";
    const HWND status = child(STATUSCLASSNAMEW);
    ASSERT_TRUE(status);

    const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr,
        recordNameChange, ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    nameChanges.clear();
    form.status.setOutcome("bob updated in ", "C:\\site\\.htpasswd");
    form.status.setOutcome("bob updated in ", "C:\\site\\.htpasswd");
    pumpMessages();
    ::UnhookWinEvent(hook);
    EXPECT_GE(std::count(nameChanges.begin(), nameChanges.end(), status), 2);

    // Two rows of the window's font, and nothing of the window over them.
    RECT bar{};
    ::GetClientRect(status, &bar);
    HDC dc = ::GetDC(status);
    ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(child(L"Button", L"Quit"), WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::ReleaseDC(status, dc);
    EXPECT_GE(bar.bottom - bar.top, 2 * metrics.tmHeight);
    EXPECT_EQ(::GetWindow(window.handle(), GW_CHILD), status) << "the status window is under another";

    // It stays at the window's foot, across its width, when the layout changes.
    form.ck2.setValue(0);
    form.ulst();
    RECT client{};
    ::GetClientRect(window.handle(), &client);
    ::GetWindowRect(status, &bar);
    ::MapWindowPoints(nullptr, window.handle(), reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.left, client.left);
    EXPECT_EQ(bar.right, client.right);
}

// Every caption whole at the display's DPI: measured with its control's own
// font against the room its control leaves it.
TEST_F(WinWindowTest, EveryCaptionFitsItsControl)
{
    ASSERT_TRUE(window.handle()) << "no window: this test needs a display";
    form.ck2.setValue(0);
    form.ulst();
    HDC screen = ::GetDC(window.handle());
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(window.handle(), screen);
    const int box = ::MulDiv(13 + 4, dpi, 96);  // a check or option box and its gap
    std::vector<std::wstring> measured;
    for (HWND c = ::GetWindow(window.handle(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        const std::wstring cls = classOf(c);
        const std::wstring caption = textOf(c);
        if (caption.empty() || (_wcsicmp(cls.c_str(), L"Button") != 0 && _wcsicmp(cls.c_str(), L"Static") != 0))
            continue;
        const LONG style = ::GetWindowLongW(c, GWL_STYLE);
        const LONG kind = style & BS_TYPEMASK;
        RECT r{};
        ::GetClientRect(c, &r);
        int room = r.right - r.left;
        if (_wcsicmp(cls.c_str(), L"Button") == 0) {
            if (kind == BS_GROUPBOX)
                room -= ::MulDiv(16, dpi, 96);
            else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON
                || kind == BS_AUTORADIOBUTTON)
                room -= box;
            else
                room -= ::MulDiv(6, dpi, 96);  // a push button's edges
        }
        HDC dc = ::GetDC(c);
        const HGDIOBJ before = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(c, WM_GETFONT, 0, 0)));
        SIZE size{};
        ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        ::SelectObject(dc, before);
        ::ReleaseDC(c, dc);
        EXPECT_LE(size.cx, room) << narrow(caption) << " at " << dpi << " dpi";
        measured.push_back(caption);
    }
    // The longest captions were among them.
    for (const wchar_t* caption : {L"Remember user's password", L"New .htpasswd file", L"Encryption method :"})
        EXPECT_NE(std::find(measured.begin(), measured.end(), caption), measured.end()) << narrow(caption);
}

TEST_F(WinWindowTest, BcryptJoinsTheMethodGroupAndTheNewControlsHaveHints)
{
    // "Encrypted" is read, never typed into.
    int readOnly = 0;
    for (HWND c = ::GetWindow(window.handle(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (_wcsicmp(classOf(c).c_str(), L"Edit") == 0 && (::GetWindowLongW(c, GWL_STYLE) & ES_READONLY))
            ++readOnly;
    EXPECT_EQ(readOnly, 1);

    const HWND md5 = child(L"Button", L"MD5");
    const HWND bcrypt = child(L"Button", L"bcrypt");
    const HWND check = child(L"Button", L"Check password");
    ASSERT_TRUE(md5 && bcrypt && check);
    EXPECT_FALSE(::GetWindowLongW(bcrypt, GWL_STYLE) & WS_GROUP);
    EXPECT_TRUE(::GetWindowLongW(check, GWL_STYLE) & WS_GROUP);
    EXPECT_TRUE(::GetWindowLongW(check, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(::GetNextDlgGroupItem(window.handle(), md5, FALSE), bcrypt);

    // The window's own hints (the status window has a hint window of its own).
    std::pair<HWND, HWND> search{window.handle(), nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND candidate, LPARAM found) {
            auto& [owner, hints] = *reinterpret_cast<std::pair<HWND, HWND>*>(found);
            if (_wcsicmp(classOf(candidate).c_str(), TOOLTIPS_CLASSW) == 0 && ::GetWindow(candidate, GW_OWNER) == owner)
                hints = candidate;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    const HWND hints = search.second;
    ASSERT_TRUE(hints);
    // MD5, SHA, bcrypt, "Check password" and the status line.
    EXPECT_EQ(::SendMessageW(hints, TTM_GETTOOLCOUNT, 0, 0), 5);
}

}  // namespace
}  // namespace kw::win
