// SPDX-License-Identifier: Apache-2.0
// Keywarden on Windows: the one window over the core.

#include "app/form1.h"
#include "view/win32/handed_files.h"
#include "view/win32/main_window.h"
#include "view/win32/win_platform.h"

#include <windows.h>

#include <exception>
#include <ole2.h>

#include "platform/win/text.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The new-style folder browser needs OLE on this thread.
    const kw::StartupArguments args = kw::win::commandLineArguments();
    if (kw::win::answeredInABox(args))
        return args.action == kw::StartupArguments::Action::Wrong ? 2 : 0;
    ::OleInitialize(nullptr);
    int status = 0;
    kw::win::Win32Platform platform;
    try {
        kw::Form1 form(platform);
        kw::win::MainWindow window(form);
        platform.setOwner(window.handle());

        form.Form_Load();
        // Cancelled at start-up: the program ends without showing its window.
        if (!form.ended() && !platform.endRequested()) {
            window.showCentered();
            // A file handed over by Explorer opens as one chosen in the open dialog.
            if (!args.file.empty())
                window.openHandedFile(args.file);
            MSG msg;
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
                if (window.handle() && ::IsDialogMessageW(window.handle(), &msg))
                    continue;
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    } catch (const std::exception& e) {
        ::MessageBoxW(nullptr, kw::win::widen(e.what()).c_str(), L"Keywarden", MB_OK | MB_ICONHAND);
        status = 1;
    }
    ::OleUninitialize();
    return status;
}
