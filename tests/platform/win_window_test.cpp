// SPDX-License-Identifier: Apache-2.0
// The Win32 window beyond its classic controls, under Wine on a display (the
// window's smoke test runs it): the status window shows the model's outcome
// and file and raises a name change for every outcome; the window widens for
// the status window alone; bcrypt joins the hash method's group; the new
// controls have hints.

#include "app/form1.h"
#include "platform/system.h"
#include "settings/ini.h"
#include "platform/win/text.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "view/win32/main_window.h"
#include "view/win32/twips.h"
#include "view/win32/win_platform.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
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

RECT rectIn(HWND parent, HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

SIZE sizeOf(const RECT& r)
{
    return {r.right - r.left, r.bottom - r.top};
}

// Widened, the window gives the room to the status window alone: every
// classic control keeps its place and size, nothing covers the status
// window, and the window is never narrower than the classic one nor of
// another height. At the display's DPI and after a move to a 192 dpi monitor.
TEST_F(WinWindowTest, WideningGivesTheRoomToTheStatusWindowAlone)
{
    ASSERT_TRUE(window.handle()) << "no window: this test needs a display";
    const HWND main = window.handle();
    const HWND status = child(STATUSCLASSNAMEW);
    ASSERT_TRUE(status);
    form.status.setOutcome("bob updated in ", "C:\\Users\\someone\\sites\\example.org\\private\\.htpasswd");
    EXPECT_TRUE(::GetWindowLongW(main, GWL_STYLE) & WS_THICKFRAME);
    EXPECT_FALSE(::GetWindowLongW(main, GWL_STYLE) & WS_MAXIMIZEBOX);
    for (const int dpi : {0, 192}) {
        if (dpi) {
            RECT at{};
            ::GetWindowRect(main, &at);
            const RECT suggested{at.left, at.top, at.left + 2 * sizeOf(at).cx, at.top + 2 * sizeOf(at).cy};
            ::SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
            pumpMessages();
        }
        const auto classicControls = [&] {
            std::map<HWND, RECT> rects;
            for (HWND c = ::GetWindow(main, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
                if (c != status)
                    rects[c] = rectIn(main, c);
            return rects;
        };
        // Back to the classic width first (the suggested size may be wider).
        RECT outer{};
        ::GetWindowRect(main, &outer);
        ::SetWindowPos(main, nullptr, 0, 0, 1, sizeOf(outer).cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        pumpMessages();
        ::GetWindowRect(main, &outer);
        const SIZE classic = sizeOf(outer);
        RECT client{};
        ::GetClientRect(main, &client);
        const std::map<HWND, RECT> before = classicControls();
        const SIZE barBefore = sizeOf(rectIn(main, status));
        if (dpi) {
            EXPECT_EQ(client.right, twipsToPixels(form.window.geometry().width, dpi));
        }

        struct Case {
            const char* what;
            int width, height;  // asked for, against the classic size
            int grows;          // how much wider it comes out
        };
        const Case cases[] = {
            {"wider", 300, 0, 300},
            {"wider and taller", 120, 80, 120},
            {"shorter", 120, -40, 120},
            {"narrower than classic", -100, 0, 0},
        };
        for (const Case& c : cases) {
            ::SetWindowPos(main, nullptr, 0, 0, classic.cx + c.width, classic.cy + c.height,
                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            pumpMessages();
            const std::string at = std::string(c.what) + (dpi ? " at " + std::to_string(dpi) + " dpi" : "");
            ::GetWindowRect(main, &outer);
            EXPECT_EQ(sizeOf(outer).cx, classic.cx + c.grows) << at;
            EXPECT_EQ(sizeOf(outer).cy, classic.cy) << at;
            RECT now{};
            ::GetClientRect(main, &now);
            EXPECT_EQ(now.bottom, client.bottom) << at;
            EXPECT_EQ(now.right, client.right + c.grows) << at;
            EXPECT_EQ(classicControls().size(), before.size()) << at;
            for (const auto& [control, r] : classicControls()) {
                EXPECT_TRUE(::EqualRect(&r, &before.at(control))) << textOf(control) << " moved, " << at;
                // Nothing visible reaches into the status window.
                if (::IsWindowVisible(control)) {
                    EXPECT_LE(r.bottom, rectIn(main, status).top) << textOf(control) << ", " << at;
                }
            }
            const RECT bar = rectIn(main, status);
            EXPECT_EQ(bar.left, now.left) << at;
            EXPECT_EQ(bar.right, now.right) << at;
            EXPECT_EQ(bar.bottom, now.bottom) << at;
            EXPECT_EQ(sizeOf(bar).cx, barBefore.cx + c.grows) << at;
            EXPECT_EQ(sizeOf(bar).cy, barBefore.cy) << at;
            EXPECT_EQ(::GetWindow(main, GW_CHILD), status) << "the status window is under another, " << at;
        }
    }
    // Only the side edges offer to size the window.
    RECT outer{};
    ::GetWindowRect(main, &outer);
    const int middle = (outer.left + outer.right) / 2;
    struct Edge {
        POINT at;
        LRESULT hit;
    };
    const Edge edges[] = {
        {{outer.left + 1, (outer.top + outer.bottom) / 2}, HTLEFT},
        {{outer.right - 2, (outer.top + outer.bottom) / 2}, HTRIGHT},
        {{middle, outer.bottom - 2}, HTBORDER},
        {{outer.right - 2, outer.bottom - 2}, HTRIGHT},
    };
    for (const Edge& e : edges)
        EXPECT_EQ(::SendMessageW(main, WM_NCHITTEST, 0, MAKELPARAM(e.at.x, e.at.y)), e.hit)
            << e.at.x << "," << e.at.y;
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
    // Every control has one, its text asked for as it shows: the path hints
    // of the make/update button and the list come and go with the file.
    for (const HWND control : {md5, check, child(L"Button", L"Make .htpasswd file..."), child(L"ListBox")}) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = window.handle();
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        EXPECT_TRUE(::SendMessageW(hints, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))) << textOf(control);
    }
}

// What a button does when it is clicked: it tells its window.
void pressButton(HWND window, HWND button)
{
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// A double or triple click on the make button, the further clicks made
// while the tool runs and while the password is enciphered: one change,
// remembered, and nothing said.
TEST_F(WinWindowTest, ClicksDuringItsOwnChangeAreDropped)
{
    ASSERT_TRUE(window.handle()) << "no window: this test needs a display";
    Ini(platform.dataFolder() / "data.ini").iniwrite("links", "htpasswd", test::htpasswdPath().string());
    form.Form_Load();
    const HWND make = child(L"Button", L"Make .htpasswd file...");
    ASSERT_TRUE(make);
    form.txt1.setText("alice");
    form.txt2.setText("pw-new");
    ASSERT_EQ(form.ck1.value(), 1);
    int extraClicks = 0;
    platform.runOverride = [&](const sys::ToolRequest& request) {
        if (platform.runs.size() == 1) {
            ++extraClicks;
            pressButton(window.handle(), make);
        }
        return sys::runTool(request);
    };
    std::function<void()> clickAgain = [&] {
        ++extraClicks;
        pressButton(window.handle(), make);
    };
    platform.onDoEvents = clickAgain;

    pressButton(window.handle(), make);

    EXPECT_EQ(extraClicks, 2);
    EXPECT_EQ(std::count_if(platform.runs.begin(), platform.runs.end(),
                  [](const auto& run) { return run.size() > 1 && run[1] != "-vi"; }),
        1);
    EXPECT_TRUE(platform.messages.empty()) << (platform.messages.empty() ? "" : platform.messages[0].text);
    const std::string hash = form.lstpass.selectedText();
    ASSERT_FALSE(hash.empty());
    EXPECT_FALSE(Ini(platform.dataFolder() / "data.ini").iniread(hash, "pass").empty());
}

// The platform's own waits let the window repaint but drop what the user
// did: a click waiting in the queue never reaches its button.
TEST_F(WinWindowTest, ThePlatformsWaitDropsAWaitingClick)
{
    ASSERT_TRUE(window.handle()) << "no window: this test needs a display";
    const HWND help = child(L"Button", L"?");
    ASSERT_TRUE(help);
    Win32Platform waits;
    waits.setOwner(window.handle());
    const auto postClick = [&] {
        ::PostMessageW(help, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        ::PostMessageW(help, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    };
    postClick();
    waits.doEvents();
    pumpMessages();
    EXPECT_TRUE(platform.webPages.empty());
    // Dispatched as the message loop does, the same click opens the page.
    postClick();
    pumpMessages();
    EXPECT_EQ(platform.webPages.size(), 1U);
}

// What Explorer sends when one file is dropped on the window.
HGLOBAL dropOf(const std::wstring& path)
{
    const size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
    const HGLOBAL memory = ::GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    return memory;
}

// A file dropped on the window opens as the open dialog opens it: the same name test and messages.
TEST_F(WinWindowTest, ADroppedFileOpensAsTheOpenDialogOpensIt)
{
    namespace fs = std::filesystem;
    fs::create_directories(root / "site");
    test::writeFile(root / "site" / ".htpasswd", "alice:{SHA}qUqP5cyxm6YcTAhz05Hph5gvu9M=\r\n");
    test::writeFile(root / "site" / "x.htpasswd", "eve:{SHA}qUqP5cyxm6YcTAhz05Hph5gvu9M=\r\n");
    struct Case {
        const char* file;
        std::vector<std::string> messages;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"site/x.htpasswd", {"This is not an .htpasswd file!   "}, {}},
        {"gone/.htpasswd", {".htpasswd not created!   "}, {}},
        {"site/.htpasswd", {}, {"alice"}},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        const fs::path file = (root / c.file).lexically_normal();
        ::SendMessageW(window.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(file.wstring())), 0);
        EXPECT_EQ(platform.messageTexts(), c.messages) << c.file;
        EXPECT_EQ(form.List1.items(), c.listed) << c.file;
        EXPECT_TRUE(form.Option2.value());
    }
    EXPECT_EQ(form.txtold.text(), narrow((root / "site" / ".htpasswd").lexically_normal().wstring()));
    EXPECT_TRUE(platform.fileDialogs.empty());
}

}  // namespace
}  // namespace kw::win
