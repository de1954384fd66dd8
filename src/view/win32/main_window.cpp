// SPDX-License-Identifier: Apache-2.0
#include "view/win32/main_window.h"

#include "app/hints.h"
#include "app/view_shell.h"
#include "platform/win/text.h"
#include "view/win32/accessible_names.h"
#include "view/win32/handed_files.h"
#include "view/win32/twips.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace kw::win {

namespace {

constexpr wchar_t kClassName[] = L"KeywardenForm1";
constexpr int kFirstId = 100;  // clear of IDOK and IDCANCEL: no button answers Enter or Esc
constexpr UINT kShowList = WM_APP + 1;
// The timer that has the list look at its file.
constexpr UINT_PTR kFollowTimer = 1;

// UTF-8 byte offsets of the model against UTF-16 positions of an edit control.
int utf16Position(const std::string& text, int byteOffset)
{
    return static_cast<int>(widen(std::string_view(text).substr(0, static_cast<size_t>(byteOffset))).size());
}

int byteOffset(const std::wstring& text, int position)
{
    return static_cast<int>(narrow(std::wstring_view(text).substr(0, static_cast<size_t>(position))).size());
}

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Where a control of the model sits in the window: its containers' offsets added.
Twips absolute(const Control& control, const Control& window)
{
    Twips at = control.geometry();
    for (const Control* c = control.container(); c && c != &window; c = c->container()) {
        at.left += c->geometry().left;
        at.top += c->geometry().top;
    }
    return at;
}

// The list box's own thumb tracking reads the 16-bit position of the scroll
// message: beyond 65,535 users it lands elsewhere. The scroll bar's 32-bit
// track position moves the list instead.
LRESULT CALLBACK listScrollProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_VSCROLL && (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (::GetScrollInfo(list, SB_VERT, &info)) {
            ::SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(info.nTrackPos), 0);
            return 0;
        }
    }
    return ::DefSubclassProc(list, message, wParam, lParam);
}

// The DPI of the monitor the window is on, where the system tells it
// (Windows 10 and later), else the system's.
int windowDpi(HWND window)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi && window)
        if (const UINT dpi = getDpi(window))
            return static_cast<int>(dpi);
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi;
}

// MS Sans Serif's outline twin where the system has it (not a stand-in the
// font mapper offers under that name); else the dialogs' scalable face. The
// bitmap face itself has no sizes beyond a few DPIs.
const wchar_t* scalableFace()
{
    static const wchar_t* const face = [] {
        constexpr const wchar_t* kTwin = L"Microsoft Sans Serif";
        const HFONT probe = ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, kTwin);
        const HDC screen = ::GetDC(nullptr);
        const HGDIOBJ old = ::SelectObject(screen, probe);
        wchar_t chosen[LF_FACESIZE] = {};
        ::GetTextFaceW(screen, LF_FACESIZE, chosen);
        ::SelectObject(screen, old);
        ::ReleaseDC(nullptr, screen);
        ::DeleteObject(probe);
        return ::lstrcmpiW(chosen, kTwin) == 0 ? kTwin : L"MS Shell Dlg 2";
    }();
    return face;
}

// The design's 8 points at `dpi`.
HFONT makeFont(int height, int weight, const wchar_t* face)
{
    return ::CreateFontW(-height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
        CLEARTYPE_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
}

// Whether the system gives `font` at exactly `height` (a bitmap face has only
// a few sizes, and offers the nearest smaller one for the others).
bool hasHeight(HFONT font, int height)
{
    const HDC screen = ::GetDC(nullptr);
    const HGDIOBJ old = ::SelectObject(screen, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    return metrics.tmHeight - metrics.tmInternalLeading == height;
}

// The design's 8 points at `dpi`: the classic face itself where the system
// has it in that size, else its scalable stand-in.
HFONT designFont(int dpi, int weight)
{
    const int height = ::MulDiv(8, dpi, 72);
    if (const HFONT classic = makeFont(height, weight, L"MS Sans Serif"); hasHeight(classic, height))
        return classic;
    else
        ::DeleteObject(classic);
    return makeFont(height, weight, scalableFace());
}

}  // namespace

MainWindow::MainWindow(Form1& form)
    : form_(form),
      shell_(form,
          {.showHeldBack =
                  [this] {
                      if (listPending_)
                          showList();
                  },
              .hide = [this] { ::ShowWindow(window_, SW_HIDE); }})
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // The status window and the hints' window.
    INITCOMMONCONTROLSEX common{sizeof common, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&common);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, L"KEYWARDEN");
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    ::RegisterClassExW(&windowClass);

    // A system menu and a minimize box; a sizing border that only widens the
    // window (window_size.cpp), and no maximize box: the height is fixed.
    window_ = ::CreateWindowExW(0, kClassName, widen(form_.window.caption()).c_str(),
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr,
        nullptr, instance, this);
    dpi_ = windowDpi(window_);
    makeFonts();
    createControls();
    subscriptions_.push_back(form_.window.subscribe([this](const Control&) { showWindow(); }));
    ::DragAcceptFiles(window_, TRUE);
    ::SetTimer(window_, kFollowTimer, 1000, nullptr);
    subscriptions_.push_back(form_.subscribeFocus([this](Control* control) { showFocus(control); }));
    showWindow();
}

MainWindow::~MainWindow()
{
    // The model outlives the view: it must call nothing of it any more.
    subscriptions_.clear();
    if (window_ && ::IsWindow(window_))
        ::DestroyWindow(window_);
    dropFittedFonts();
    ::DeleteObject(font_);
    ::DeleteObject(boldFont_);
}

// The design's face in 8 points at the window's DPI; bold where a control asks for it.
void MainWindow::makeFonts()
{
    const HFONT oldFont = font_, oldBold = boldFont_;
    font_ = designFont(dpi_, FW_NORMAL);
    boldFont_ = designFont(dpi_, FW_BOLD);
    std::map<HWND, FittedFont> oldFitted;
    oldFitted.swap(fitted_);
    for (const auto& [control, child] : children_)
        showAppearance(*control, child);
    for (auto& [child, fitted] : oldFitted)
        if (fitted.font)
            ::DeleteObject(fitted.font);
    if (oldFont)
        ::DeleteObject(oldFont);
    if (oldBold)
        ::DeleteObject(oldBold);
}

// Moved to a monitor of another DPI: everything drawn anew at its size, in
// the place the system suggests.
void MainWindow::changeDpi(int dpi, const RECT& suggested)
{
    dpi_ = dpi;
    makeFonts();
    ::SendMessageW(children_[&form_.List1], LB_SETITEMHEIGHT, 0, listItemHeight());
    ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    showWindow();
    ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int MainWindow::listItemHeight() const
{
    const HDC dc = ::GetDC(window_);
    const HGDIOBJ old = ::SelectObject(dc, font_);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(window_, dc);
    return metrics.tmHeight;
}

int MainWindow::px(int twips) const
{
    return twipsToPixels(twips, dpi_);
}

RECT MainWindow::pixelRect(const Control& control) const
{
    const Twips at = absolute(control, form_.window);
    return {px(at.left), px(at.top), px(at.left + at.width), px(at.top + at.height)};
}

void MainWindow::createControls()
{
    // Child windows in tab order: the dialog manager tabs and groups by it.
    std::vector<Control*> ordered;
    for (Control* control : form_.controls())
        if (!isStateHolder(form_, *control) && control->kind() != ControlKind::PictureBox)
            ordered.push_back(control);
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const Control* a, const Control* b) { return a->tabIndex() < b->tabIndex(); });

    int id = kFirstId;
    for (Control* control : ordered) {
        const HWND child = createControl(*control, id);
        children_[control] = child;
        if (control == &form_.List1)
            ::SetWindowSubclass(child, listScrollProc, 1, 0);
        byId_[id++] = control;
        subscriptions_.push_back(control->subscribe([this](const Control& changed) { showControl(changed); }));
    }
    // A frame is drawn beneath what it holds.
    ::SetWindowPos(children_[&form_.Frame1], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (Control* control : ordered)
        showControl(*control);
    markTabStops();
    addHints();
    for (const auto& [control, child] : children_)
        if (const std::string name = accessibleNameFor(form_, *control); !name.empty())
            nameForScreenReaders(child, widen(name));
}

void MainWindow::addHints()
{
    hints_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, ::GetModuleHandleW(nullptr),
        nullptr);
    if (!hints_)
        return;
    // Wide enough for a path; the text is asked for each time it shows (TTN_GETDISPINFOW).
    ::SendMessageW(hints_, TTM_SETMAXTIPWIDTH, 0, px(6000));
    // Every control: a path hint comes and goes with the file chosen.
    for (const auto& [control, child] : children_) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = reinterpret_cast<UINT_PTR>(child);
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        ::SendMessageW(hints_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void MainWindow::showHint(NMTTDISPINFOW& request)
{
    for (const auto& [control, child] : children_)
        if (reinterpret_cast<UINT_PTR>(child) == request.hdr.idFrom) {
            // The status line's hint is its own words, whole.
            hintText_ = control == &form_.status ? statusWords() : widen(hintFor(form_, *control));
            request.lpszText = hintText_.data();
            return;
        }
}

HWND MainWindow::createControl(Control& control, int id)
{
    const wchar_t* className = L"BUTTON";
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    switch (control.kind()) {
    case ControlKind::Frame:
        style |= BS_GROUPBOX;
        break;
    case ControlKind::Label:
        className = L"STATIC";
        style |= SS_LEFT | SS_NOPREFIX;
        break;
    case ControlKind::TextBox:
        // The password too is shown in clear: no ES_PASSWORD.
        className = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
        // "Encrypted" shows a hash to read and copy, never to type into.
        if (&control == &form_.txt3)
            style |= ES_READONLY;
        exStyle = WS_EX_CLIENTEDGE;
        break;
    case ControlKind::ListBox:
        // No data kept by the control: it draws row i from the model, so a
        // million users cost one LB_SETCOUNT.
        className = L"LISTBOX";
        style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NODATA | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT;
        exStyle = WS_EX_CLIENTEDGE;
        break;
    case ControlKind::CheckBox:
        style |= WS_TABSTOP | BS_CHECKBOX;
        break;
    case ControlKind::OptionButton:
        style |= BS_RADIOBUTTON;
        break;
    case ControlKind::CommandButton:
        style |= WS_TABSTOP | BS_PUSHBUTTON;
        break;
    case ControlKind::StatusBar:
        // It keeps itself at the foot of the window.
        className = STATUSCLASSNAMEW;
        break;
    default:
        break;
    }
    // An option button opens a group unless the one before it in tab order is one too.
    if (control.kind() == ControlKind::OptionButton) {
        const auto* before = byId_.count(id - 1) ? byId_[id - 1] : nullptr;
        if (!before || before->kind() != ControlKind::OptionButton)
            style |= WS_GROUP;
    } else {
        style |= WS_GROUP;
    }
    const RECT r = pixelRect(control);
    return ::CreateWindowExW(exStyle, className, L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
}

void MainWindow::showControl(const Control& control)
{
    const auto found = children_.find(&control);
    if (found == children_.end())
        return;
    const HWND child = found->second;
    const bool wasShowing = showing_;
    showing_ = true;
    showAppearance(control, child);
    switch (control.kind()) {
    case ControlKind::TextBox:
        showText(static_cast<const TextBox&>(control), child);
        break;
    case ControlKind::ListBox:
        // A file of many users adds them one by one: show the list once, after.
        if (!listPending_) {
            listPending_ = true;
            ::PostMessageW(window_, kShowList, 0, 0);
        }
        break;
    case ControlKind::CheckBox:
        ::SendMessageW(child, BM_SETCHECK, static_cast<const CheckBox&>(control).value() == 1 ? BST_CHECKED : 0, 0);
        break;
    case ControlKind::OptionButton:
        ::SendMessageW(child, BM_SETCHECK, static_cast<const OptionButton&>(control).value() ? BST_CHECKED : 0, 0);
        markTabStops();
        break;
    case ControlKind::StatusBar:
        showStatus(static_cast<const StatusLine&>(control), child);
        break;
    default:
        break;
    }
    showing_ = wasShowing;
    // Moving the frame moves what it holds.
    if (&control == &form_.Frame1) {
        for (const auto& [other, otherChild] : children_)
            for (const Control* c = other->container(); c; c = c->container())
                if (c == &form_.Frame1) {
                    showAppearance(*other, otherChild);
                    break;
                }
    }
}

void MainWindow::showAppearance(const Control& control, HWND child)
{
    if (control.kind() == ControlKind::StatusBar) {
        // Placed by the system at the window's foot; only shown or hidden here.
        if (static_cast<bool>(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != control.visible())
            ::ShowWindow(child, control.visible() ? SW_SHOWNA : SW_HIDE);
        return;
    }
    const RECT r = pixelRect(control);
    RECT now{};
    ::GetWindowRect(child, &now);
    ::MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&now), 2);
    if (!::EqualRect(&now, &r)) {
        ::SetWindowPos(
            child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // A frame draws no background of its own: what it leaves behind (its
        // caption, its border across the controls now there) is painted over.
        ::RedrawWindow(window_, &now, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        ::RedrawWindow(window_, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    if (control.kind() != ControlKind::TextBox && control.kind() != ControlKind::ListBox) {
        const std::wstring caption = widen(control.caption());
        if (windowText(child) != caption)
            ::SetWindowTextW(child, caption.c_str());
    }
    const HFONT font = fittedFont(control, child, control.font().weight >= FW_BOLD ? boldFont_ : font_);
    if (reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)) != font)
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (static_cast<bool>(::IsWindowEnabled(child)) != control.enabled())
        ::EnableWindow(child, control.enabled());
    if (static_cast<bool>(::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != control.visible())
        ::ShowWindow(child, control.visible() ? SW_SHOWNA : SW_HIDE);
}

void MainWindow::showText(const TextBox& box, HWND child)
{
    const std::wstring text = widen(box.text());
    if (windowText(child) != text)
        ::SetWindowTextW(child, text.c_str());
    const int caret = utf16Position(box.text(), box.selStart());
    DWORD start = 0, end = 0;
    ::SendMessageW(child, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (static_cast<int>(start) != caret || static_cast<int>(end) != caret)
        ::SendMessageW(child, EM_SETSEL, caret, caret);
}

void MainWindow::showWindow()
{
    const std::wstring caption = widen(form_.window.caption());
    if (windowText(window_) != caption)
        ::SetWindowTextW(window_, caption.c_str());
    // A window the user widened stays as wide.
    RECT now{};
    ::GetWindowRect(window_, &now);
    ::SetWindowPos(window_, nullptr, 0, 0, std::max<int>(now.right - now.left, classicWidth()), designedHeight(),
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The status window follows the window's new foot.
    fitStatus();
}

void MainWindow::showList()
{
    listPending_ = false;
    const HWND list = children_[&form_.List1];
    const bool wasShowing = showing_;
    showing_ = true;
    if (form_.List1.itemsRevision() != listRevision_) {
        listRevision_ = form_.List1.itemsRevision();
        ::SendMessageW(list, LB_SETCOUNT, static_cast<WPARAM>(form_.List1.listCount()), 0);
        ::InvalidateRect(list, nullptr, TRUE);
    }
    const int index = form_.List1.listIndex();
    if (::SendMessageW(list, LB_GETCURSEL, 0, 0) != index)
        ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    showing_ = wasShowing;
}

// Tab enters a group of option buttons at its selected one.
void MainWindow::markTabStops()
{
    for (const auto& [control, child] : children_) {
        if (control->kind() != ControlKind::OptionButton)
            continue;
        const LONG style = ::GetWindowLongW(child, GWL_STYLE);
        const LONG wanted
            = static_cast<const OptionButton*>(control)->value() ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        if (wanted != style)
            ::SetWindowLongW(child, GWL_STYLE, wanted);
    }
}

void MainWindow::showFocus(Control* control)
{
    if (!control)
        return;
    const auto found = children_.find(control);
    if (found == children_.end() || ::GetFocus() == found->second)
        return;
    const bool wasShowing = showing_;
    showing_ = true;
    ::SetFocus(found->second);
    showing_ = wasShowing;
}

void MainWindow::drawUser(const DRAWITEMSTRUCT& item)
{
    const bool selected = item.itemState & ODS_SELECTED;
    const bool disabled = item.itemState & ODS_DISABLED;
    ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (item.itemID != static_cast<UINT>(-1) && item.itemID < static_cast<UINT>(form_.List1.listCount())) {
        const std::wstring text = widen(form_.List1.item(static_cast<int>(item.itemID)));
        ::SetBkMode(item.hDC, TRANSPARENT);
        ::SetTextColor(
            item.hDC, ::GetSysColor(disabled ? COLOR_GRAYTEXT : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)));
        RECT r = item.rcItem;
        r.left += 2;
        ::DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &r,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (item.itemState & ODS_FOCUS)
        ::DrawFocusRect(item.hDC, &item.rcItem);
}

void MainWindow::onCommand(int id, int code)
{
    const auto found = byId_.find(id);
    if (found == byId_.end() || showing_ || form_.ended())
        return;
    Control& control = *found->second;
    const HWND child = children_[&control];
    if (code == EN_SETFOCUS || code == BN_SETFOCUS || code == LBN_SETFOCUS) {
        if (form_.focused() != &control)
            forward([&] { form_.setFocus(control); });
        return;
    }
    switch (control.kind()) {
    case ControlKind::TextBox:
        if (code == EN_CHANGE) {
            auto& box = static_cast<TextBox&>(control);
            const std::wstring text = windowText(child);
            DWORD start = 0, end = 0;
            ::SendMessageW(child, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            forward([&] { box.userEdit(narrow(text), byteOffset(text, static_cast<int>(end))); });
            showControl(box);
        }
        break;
    case ControlKind::ListBox:
        if (code == LBN_SELCHANGE) {
            const int index = static_cast<int>(::SendMessageW(child, LB_GETCURSEL, 0, 0));
            if (index >= 0)
                forward([&] { form_.List1.setListIndex(index); });
            showList();
        }
        break;
    case ControlKind::CheckBox:
        if (code == BN_CLICKED) {
            auto& box = static_cast<CheckBox&>(control);
            forward([&] { box.setValue(box.value() == 1 ? 0 : 1); });
            showControl(box);
        }
        break;
    case ControlKind::OptionButton:
        if (code == BN_CLICKED) {
            auto& option = static_cast<OptionButton&>(control);
            forward([&] { option.setValue(true); });
            showControl(option);
        }
        break;
    case ControlKind::CommandButton:
        if (code == BN_CLICKED)
            forward([&] { static_cast<CommandButton&>(control).click(); });
        break;
    default:
        break;
    }
}

void MainWindow::forward(const std::function<void()>& action)
{
    shell_.forward(action);
}

void MainWindow::openHandedFile(const std::string& path)
{
    forward([&] { form_.openHandedFile(path); });
}

void MainWindow::showCentered()
{
    RECT r{};
    ::GetWindowRect(window_, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    ::SetWindowPos(window_, nullptr, area.left + (area.right - area.left - width) / 2,
        area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::UpdateWindow(window_);
    if (Control* focused = form_.focused())
        showFocus(focused);
    else
        showFocus(&form_.txt1);
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY && self) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        self = nullptr;
    }
    return self ? self->handle(message, wParam, lParam) : ::DefWindowProcW(window, message, wParam, lParam);
}

// The owner-drawn children: the status window and the user list.
void MainWindow::drawItem(const DRAWITEMSTRUCT& item)
{
    if (const auto status = children_.find(&form_.status); status != children_.end() && item.hwndItem == status->second)
        drawStatus(item);
    else
        drawUser(item);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(listItemHeight());
        return TRUE;
    case WM_GETMINMAXINFO:
        limitTracking(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_NCHITTEST:
        return sideEdgesOnly(::DefWindowProcW(window_, message, wParam, lParam));
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            fitStatus();
        break;
    case WM_DPICHANGED:
        changeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_NOTIFY:
        if (reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOW) {
            showHint(*reinterpret_cast<NMTTDISPINFOW*>(lParam));
            return 0;
        }
        break;
    case kShowList:
        if (listPending_)
            showList();
        return 0;
    case WM_DROPFILES:
        if (const auto file = droppedFile(reinterpret_cast<HDROP>(wParam)))
            openHandedFile(*file);
        return 0;
    case WM_ACTIVATE:
    case WM_TIMER:
        // The list follows its file: looked at each second and when the window comes back to the front.
        if (message == WM_TIMER || LOWORD(wParam) != WA_INACTIVE)
            forward([this] { form_.followListedFile(); });
        break;
    case WM_CLOSE:
        if (shell_.close())
            ::DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace kw::win
