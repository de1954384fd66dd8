// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one window of Keywarden: its controls, its state and its event handlers.
// The handlers hold the workflows. Each handler and procedure is defined in
// app/form1_<name>.cpp (Command1_Click in form1_command1_click.cpp); the other
// folders hold what they call on and never include this window.

#include "app/controls.h"
#include "passfile/password_file_reader.h"
#include "platform/platform.h"
#include "protect/protection_keys.h"
#include "settings/ini.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kw {

class Form1 {
public:
    explicit Form1(Platform& platform);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // --- the window itself -------------------------------------------------
    Control window;  // caption "Keywarden"; width is the client width, height the outer height

    // --- controls, in the order of their creation ----------------------------
    Control Frame1;
    Control Picture1;
    OptionButton md5;
    OptionButton sha;
    CheckBox ck2;
    CheckBox ck1;
    CommandButton btn1;
    CommandButton btn2;
    OptionButton Option2;
    OptionButton Option1;
    CommandButton btnnfo;
    Label Label5;
    CommandButton btndel;
    TextBox txtnew;
    CommandButton Command2;
    TextBox txt3;
    ListBox List1;
    ListBox lstpass;
    ListBox lstuser;
    TextBox tmp;
    TextBox txtold;
    TextBox txt2;
    TextBox txt1;
    CommandButton Command1;
    Label Label4;
    Label Label3;
    Label Label2;
    Label Label1;

    // Every control above, in creation order (the window not included).
    const std::vector<Control*>& controls() const { return controls_; }

    // --- focus ----------------------------------------------------------------
    Control* focused() const { return focused_; }
    // Moves the focus (ignored for a disabled or hidden control) and runs GotFocus.
    void setFocus(Control& control);
    // `listener` learns every move of the focus (for a front end), until the subscription ends.
    [[nodiscard]] Subscription subscribeFocus(std::function<void(Control*)> listener)
    {
        return focusListeners_.subscribe(std::move(listener));
    }

    // --- life cycle -------------------------------------------------------------
    void Form_Load();
    // The window is being closed by the user or the system.
    void Form_QueryUnload();
    void Form_Unload();
    // True once the program has ended (Quit, a cancelled start, the error path).
    bool ended() const { return ended_; }

    // --- event handlers -----------------------------------------------------------
    void Command1_Click();  // make or update the password file
    void Command2_Click();  // Quit
    void btn1_Click();      // choose the folder of a new file
    void btn2_Click();      // open an existing password file
    void btndel_Click();    // delete the selected user
    void btnnfo_Click();    // documentation page
    void Option1_Click();
    void Option2_Click();
    void List1_Click();
    void txt1_Change();
    void txt2_Change();
    void txt2_GotFocus();

    // --- procedures of the window -------------------------------------------------
    void ulst();     // lays the window out for the state of ck2
    void explore();  // reads the current password file into the lists
    void tmpkill();  // removes the reader's scratch file
    // Locates the password tool; false when the user cancelled (the program has ended).
    bool debut();
    // Cuts a user name back before its first refused character.
    void charfilter(TextBox& box);
    // The password file that Command1 writes in the current mode (the opened
    // file in the "Old file" mode; empty while none is open), which explore then reads.
    std::string targetFile() const;
    // Where a new password file goes: the chosen folder, else the data folder.
    std::string newFileTarget() const;
    // Asks before a new file replaces `target`; false when the user declined.
    bool newFileOverwriteAgreed(const std::string& target);

    // --- state -----------------------------------------------------------------
    std::string oldflag;  // "1" once btn2_Click ran in this run, else "0"
    Module1 keys;         // the two protection keys, prepared at start-up
    Ini ini;              // data.ini in the data folder
    // How long a run of the tool may take before it is stopped.
    std::chrono::milliseconds toolTimeout{60000};

    Platform& platform() { return platform_; }
    // The data folder ("the program's folder" for data.ini, tmp.dat and new files).
    const std::filesystem::path& programFolder() const { return programFolder_; }
    std::filesystem::path tmpDatPath() const;

private:
    void endProgram();
    // Whether the start may go on in the data folder (a foreign one ends the program).
    bool dataFolderTrusted();
    // Removes what killed runs left behind: copies of data.ini and of password files.
    void removeLeftovers();
    // After a failed change: the message, and the lists read anew.
    void reportFailedChange(const std::string& text, const std::string& target);
    // Applies one message box of the window's own texts.
    MsgAnswer message(const std::string& text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok, int defaultButton = 1,
        const std::string& title = {});

    Platform& platform_;
    std::filesystem::path programFolder_;
    std::vector<Control*> controls_;
    Control* focused_ = nullptr;
    Listeners<Control*> focusListeners_;
    bool ended_ = false;
    std::uint64_t selectionSerial_ = 0;  // counts List1_Click runs, nested ones included
    bool takingListedName_ = false;      // txt1 receives a name exactly as the file holds it
    std::string listedFile_;             // the password file the lists were last read from
    PasswordFileReader reader_;          // explore's storage, kept from one read to the next
};

}  // namespace kw
