// SPDX-License-Identifier: Apache-2.0
#include "view/win32/win_platform.h"

#include "platform/system.h"
#include "platform/win/process.h"
#include "platform/win/text.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

namespace kw::win {

namespace {

// The browser's callback reads what it needs from here.
struct BrowseState {
    // The folder the browser selects once it opens, as a path string; the dialog's caption is set
    // to title.
    std::wstring initialFolder;
    std::wstring title;
};

// Runs inside the modal browser; data is the BrowseState whose address browseForFolder put in
// lParam, so it lives only for that call. Once the dialog is up it selects initialFolder (TRUE
// means a path, not an ID list) and sets the caption; on each selection change it shows the item's
// file-system path as status text, leaving it unchanged for items with no path.
int CALLBACK browseProc(HWND dialog, UINT message, LPARAM param, LPARAM data)
{
    const auto* state = reinterpret_cast<const BrowseState*>(data);
    if (message == BFFM_INITIALIZED) {
        ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state->initialFolder.c_str()));
        ::SetWindowTextW(dialog, state->title.c_str());
    } else if (message == BFFM_SELCHANGED) {
        wchar_t path[MAX_PATH] = {};
        if (::SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(param), path))
            ::SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
    }
    return 0;
}

// Keyboard messages, mouse messages over the client area, and mouse messages over the frame and
// caption all count as input.
bool isUserInput(const MSG& msg)
{
    return (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
        || (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        || (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCXBUTTONDBLCLK);
}

// Handles the messages that are waiting, dropping what the user typed or
// clicked: the window repaints, and no input reaches a control while a
// handler runs, neither meanwhile nor once it has ended. False once the
// program is to quit.
bool handleWaitingMessages()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is posted again so the outer message loop still sees it and ends the program.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (isUserInput(msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return true;
}

// Waits for the tool while the window repaints, as if the thread were blocked.
bool paintingWait(HANDLE process, DWORD milliseconds)
{
    // A deadline of 0 stands for no limit. For example, 5000 ms asked at tick 1000 gives deadline
    // 6000.
    const ULONGLONG deadline = milliseconds == INFINITE ? 0 : ::GetTickCount64() + milliseconds;
    const HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    bool ended = false;
    while (true) {
        DWORD left = INFINITE;
        if (deadline) {
            const ULONGLONG now = ::GetTickCount64();
            // Once the deadline has passed, the wait is given zero time, so it returns a timeout
            // at once.
            left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        // Wakes when the tool's process ends (WAIT_OBJECT_0) or a message arrives (WAIT_OBJECT_0 +
        // 1). A timeout or a failure leaves the loop with ended still false.
        const DWORD woke = ::MsgWaitForMultipleObjects(1, &process, FALSE, left, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        if (woke != WAIT_OBJECT_0 + 1)
            break;
        // Repaints and other messages are handled; clicks and keys are dropped, so the window
        // cannot be used while the tool runs.
        handleWaitingMessages();
    }
    ::SetCursor(previous);
    return ended;
}

// Drops leading and trailing spaces: L"  a.txt " gives "a.txt", and a name of only spaces or an
// empty one gives an empty string.
std::string trimmedResult(const wchar_t* buffer)
{
    std::wstring text(buffer);
    const auto first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    return narrow(text.substr(first, text.find_last_not_of(L' ') - first + 1));
}

}  // namespace

// Any buttons other than OkCancel get a single OK. The second button is the default only for
// OkCancel with defaultButton 2.
UINT messageBoxStyle(const MessageBoxRequest& request)
{
    UINT style = request.buttons == MsgButtons::OkCancel ? MB_OKCANCEL : MB_OK;
    switch (request.icon) {
    case MsgIcon::Critical:
        style |= MB_ICONHAND;
        break;
    case MsgIcon::Exclamation:
        style |= MB_ICONEXCLAMATION;
        break;
    case MsgIcon::Information:
        style |= MB_ICONASTERISK;
        break;
    case MsgIcon::None:
        break;
    }
    if (request.buttons == MsgButtons::OkCancel && request.defaultButton == 2)
        style |= MB_DEFBUTTON2;
    return style;
}

// Each description and pattern is ended by a NUL and the whole list by one more, e.g. {"Text",
// "*.txt"} becomes "Text\0*.txt\0\0". The NULs are stored as characters of the wstring, so c_str()
// keeps them.
std::wstring fileFilterText(const std::vector<FileFilter>& filters)
{
    std::wstring text;
    for (const auto& [description, pattern] : filters) {
        text += widen(description) + L'\0';
        text += widen(pattern) + L'\0';
    }
    text += L'\0';
    return text;
}

MsgAnswer Win32Platform::messageBox(const MessageBoxRequest& request)
{
    const int answer = ::MessageBoxW(
        owner_, widen(request.text).c_str(), widen(request.title).c_str(), messageBoxStyle(request) | MB_APPLMODAL);
    // Any answer other than OK, such as closing the box, counts as Cancel.
    return answer == IDOK ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

std::optional<std::string> Win32Platform::openFileDialog(const FileOpenRequest& request)
{
    const std::wstring filter = fileFilterText(request.filters);
    const std::wstring initial = widen(request.initialFolder);
    const std::wstring title = widen(request.title);
    wchar_t file[MAX_PATH] = {};
    wchar_t fileTitle[MAX_PATH] = {};

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_;
    ofn.hInstance = ::GetModuleHandleW(nullptr);
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 0;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = MAX_PATH;
    ofn.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = 0;  // any name may be typed; the callers test what they get
    // Cancel or a dialog failure gives nullopt, unlike an empty name.
    if (!::GetOpenFileNameW(&ofn))
        return std::nullopt;
    return trimmedResult(file);
}

std::string Win32Platform::browseForFolder(const FolderBrowseRequest& request)
{
    BrowseState state{widen(request.initialFolder), widen(request.title)};
    const std::wstring prompt = widen(request.prompt);
    wchar_t displayName[MAX_PATH] = {};

    BROWSEINFOW info{};
    info.hwndOwner = owner_;
    info.pszDisplayName = displayName;
    info.lpszTitle = prompt.empty() ? nullptr : prompt.c_str();
    info.ulFlags = request.flags;
    info.lpfn = browseProc;
    info.lParam = reinterpret_cast<LPARAM>(&state);
    // Null when the user cancels. That gives the same empty string as a folder with no file-system
    // path.
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
    if (!chosen)
        return {};
    wchar_t path[MAX_PATH] = {};
    // The ID list is freed only after its path has been read from it.
    const bool hasPath = ::SHGetPathFromIDListW(chosen, path);
    ::CoTaskMemFree(chosen);
    return hasPath ? narrow(path) : std::string();
}

sys::ToolResult Win32Platform::runTool(const sys::ToolRequest& request)
{
    return win::runTool(request, paintingWait);
}

bool Win32Platform::openWebPage(const std::string& url)
{
    // The data folder becomes the working folder of whatever the page is handed to.
    const std::wstring folder = sys::dataFolder().wstring();
    // Values above 32 mean the page was handed on.
    const auto started = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(owner_, L"open", widen(url).c_str(), L"", folder.c_str(), SW_SHOWNORMAL));
    return started > 32;
}

void Win32Platform::doEvents()
{
    handleWaitingMessages();
}

void Win32Platform::endProgram()
{
    // The flag is set before the quit message is posted, so it is already true when the message
    // loop ends.
    endRequested_ = true;
    ::PostQuitMessage(0);
}

// The dialogs start at the root of the system drive when nothing was used
// before, as the classic program's did ("C:\\").
std::filesystem::path Win32Platform::homeFolder()
{
    wchar_t drive[MAX_PATH] = {};
    // Only a value of exactly two characters, with a colon second, is used: "D:" gives "D:\". An
    // unset, longer or other value falls back to C:\.
    const DWORD n = ::GetEnvironmentVariableW(L"SystemDrive", drive, MAX_PATH);
    if (n == 2 && drive[1] == L':')
        return std::filesystem::path(std::wstring(drive) + L"\\");
    return std::filesystem::path(L"C:\\");
}

}  // namespace kw::win
