// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Win32 view of Form1: one classic control per control of the model, drawn
// from its properties and forwarding what the user does to the same setters.

#include "app/form1.h"
#include "app/view_shell.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kw::win {

class MainWindow {
public:
    explicit MainWindow(Form1& form);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND handle() const { return window_; }
    void showCentered();
    // A file the desktop hands over (the command line, a drop): opened as the
    // open dialog opens a chosen one.
    void openHandedFile(const std::string& path);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls();
    HWND createControl(Control& control, int id);
    void onCommand(int id, int code);
    void drawItem(const DRAWITEMSTRUCT& item);
    void drawUser(const DRAWITEMSTRUCT& item);

    void showControl(const Control& control);
    void showAppearance(const Control& control, HWND child);
    void showText(const TextBox& box, HWND child);
    void showStatus(const StatusLine& line, HWND child);
    // A caption's font, narrowed where the caption would not fit (caption_fit.cpp).
    HFONT fittedFont(const Control& control, HWND child, HFONT base);
    int captionRoom(const Control& control, HWND child) const;
    void dropFittedFonts();
    // The status window's rows (status_rows.cpp).
    void drawStatus(const DRAWITEMSTRUCT& item);
    int statusRowHeight() const;
    std::wstring statusWords() const;
    // Hints of the controls that have one, their texts asked for as they show.
    void addHints();
    void showHint(NMTTDISPINFOW& request);
    void showWindow();
    void showList();
    void showFocus(Control* control);
    void markTabStops();
    void makeFonts();
    // The window's size: classic width or wider, designed height (window_size.cpp).
    SIZE frame() const;
    int classicWidth() const;
    int designedHeight() const;
    void limitTracking(MINMAXINFO& limits) const;
    void fitStatus();
    static LRESULT sideEdgesOnly(LRESULT hit);
    void changeDpi(int dpi, const RECT& suggested);
    int listItemHeight() const;
    RECT pixelRect(const Control& control) const;
    int px(int twips) const;

    void forward(const std::function<void()>& action);

    Form1& form_;
    ViewShell shell_;
    HWND window_ = nullptr;
    int dpi_ = 96;
    HFONT font_ = nullptr;
    HFONT boldFont_ = nullptr;
    std::map<const Control*, HWND> children_;
    std::map<int, Control*> byId_;
    std::uint64_t listRevision_ = ~std::uint64_t{0};
    bool listPending_ = false;
    bool showing_ = false;  // the view is being updated from the model: no events back
    HWND hints_ = nullptr;
    std::wstring hintText_;  // the hint being shown
    std::uint64_t shownOutcome_ = 0;
    std::wstring spokenStatus_;  // the status words screen readers last heard
    int statusMinHeight_ = 0;
    struct FittedFont {
        HFONT base = nullptr;
        std::wstring caption;
        int room = 0;
        HFONT font = nullptr;  // owned; none where the base font fits
    };
    std::map<HWND, FittedFont> fitted_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace kw::win
