// SPDX-License-Identifier: Apache-2.0
// The Win32 window itself, under Wine on a private X server: what the user
// list does with a file of a million users.

#include "app/form1.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "view/win32/main_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>

namespace kw::win {
namespace {

HWND listBoxOf(HWND window)
{
    HWND found = nullptr;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM into) -> BOOL {
            wchar_t name[32] = {};
            ::GetClassNameW(child, name, 32);
            if (::lstrcmpiW(name, L"ListBox") != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(into) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void pumpMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The scroll message carries the thumb's position in 16 bits; a list of a
// million users must follow the scroll bar's own 32-bit position instead.
TEST(WinMainWindowTest, ListScrollsToAnyOfAMillionUsers)
{
    test::TempFolder root;
    const std::filesystem::path file = root / "site" / ".htpasswd";
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary);
        char line[32];
        for (int i = 0; i < 1000000; ++i)
            out.write(line, std::snprintf(line, sizeof line, "u%07d:x\n", i));
    }
    test::ScriptedPlatform platform(root.path());
    Form1 form(platform);
    MainWindow window(form);
    platform.fileAnswers.push_back(file.string());
    form.btn2.click();
    pumpMessages();
    ASSERT_EQ(form.List1.listCount(), 1000000);
    const HWND list = listBoxOf(window.handle());
    ASSERT_NE(list, nullptr);

    for (const int wanted : {999000, 70000, 65536, 3388}) {
        SCOPED_TRACE(wanted);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_POS;
        info.nPos = wanted;
        ::SetScrollInfo(list, SB_VERT, &info, FALSE);
        ::SendMessageW(list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, wanted & 0xffff), 0);
        EXPECT_EQ(::SendMessageW(list, LB_GETTOPINDEX, 0, 0), wanted);
    }
}

}  // namespace
}  // namespace kw::win
