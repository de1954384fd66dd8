// SPDX-License-Identifier: Apache-2.0
#include "view/win32/handed_files.h"

#include "platform/win/text.h"

#include <vector>

namespace kw::win {

StartupArguments commandLineArguments()
{
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    // Starts at 1 to leave out the program's own name; a null argv from a failed call leaves args
    // empty.
    for (int i = 1; argv && i < count; ++i)
        args.push_back(narrow(argv[i]));
    ::LocalFree(argv);
    return parseStartupArguments(args);
}

bool answeredInABox(const StartupArguments& args)
{
    // Only Run returns false; every other action shows its box and returns true, so the caller
    // ends without a window.
    switch (args.action) {
    case StartupArguments::Action::Run:
        return false;
    case StartupArguments::Action::Help:
        ::MessageBoxW(nullptr, widen(usageText()).c_str(), L"Keywarden", MB_OK | MB_ICONINFORMATION);
        break;
    case StartupArguments::Action::Version:
        ::MessageBoxW(nullptr, widen(versionText(KEYWARDEN_VERSION)).c_str(), L"Keywarden", MB_OK | MB_ICONINFORMATION);
        break;
    case StartupArguments::Action::Wrong:
        ::MessageBoxW(nullptr, widen(args.error + "\n\n" + usageText()).c_str(), L"Keywarden", MB_OK | MB_ICONHAND);
        break;
    }
    return true;
}

std::optional<std::string> droppedFile(HDROP drop)
{
    std::optional<std::string> file;
    // Index 0xFFFFFFFF asks for the number of files dropped; any count but exactly one yields
    // nothing.
    if (::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        // A null buffer returns the name's length without its terminator; the size + 1 passed
        // below lets the call write its null into the string's own terminating slot.
        std::wstring path(::DragQueryFileW(drop, 0, nullptr, 0), L'\0');
        ::DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size() + 1));
        file = narrow(path);
    }
    ::DragFinish(drop);
    return file;
}

}  // namespace kw::win
