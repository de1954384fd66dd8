// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one window of Keywarden: its controls, its state and its event handlers.
// The handlers hold the workflows. Each handler and procedure is defined in
// app/form1_<name>.cpp (Command1_Click in form1_command1_click.cpp); the other
// folders hold what they call on and never include this window.

#include "app/controls.h"
#include "passfile/change_check.h"
#include "passfile/password_file_reader.h"
#include "platform/platform.h"
#include "protect/protection_keys.h"
#include "protect/xes.h"
#include "settings/ini.h"
#include "tool/command_line.h"
#include "tool/password_file_change.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace kw {

class Form1 {
public:
    explicit Form1(Platform& platform);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // The window's growth beyond its classic design, in twips: one row more in
    // the Options frame (bcrypt, "Check password"), and the status line.
    static constexpr int kAddedOptionsRow = 360;
    static constexpr int kStatusLineHeight = 525;
    // What the caption bar and borders take of the window's outer height, as designed.
    static constexpr int kCaptionAndBorders = 375;
    // The status line at start-up where no secret store keeps the account's
    // keys, and the built-in (or keys.ini's) keys protect remembered passwords.
    static constexpr char kOnlyObscured[]
        = "No secret store: remembered passwords only obscured";

    // --- the window itself -------------------------------------------------
    Control window;  // caption "Keywarden"; width is the client width, height the outer height

    // --- controls, in the order of their creation ----------------------------
    // They keep the classic window's short names (see CONTRIBUTING.md); each
    // line says what the control is or holds.
    Control Frame1;          // the "Options" frame: mode, folder and file, remembering, hash method
    Control Picture1;        // the box that groups md5 and sha (and bcrypt, added below)
    OptionButton md5;        // hash method MD5 for make and update
    OptionButton sha;        // hash method SHA
    CheckBox ck2;            // "One user only": an update rebuilds the file with this user alone
    CheckBox ck1;            // "Remember user's password" in data.ini
    CommandButton btn1;      // "..." beside "New .htpasswd file": choose the folder of a new file
    CommandButton btn2;      // "..." beside "Old file": open an existing password file
    OptionButton Option2;    // mode "Old file": work on the file named in txtold
    OptionButton Option1;    // mode "New .htpasswd file": make a file in txtnew's folder
    CommandButton btnnfo;    // "?": the htpasswd documentation page
    Label Label5;            // "Encryption method :"
    CommandButton btndel;    // "delete user": removes the user selected in lstuser
    TextBox txtnew;          // hidden: the folder chosen for a new file
    CommandButton Command2;  // "Quit"
    TextBox txt3;            // "Encrypted": the hash of the user just written or selected
    ListBox List1;           // the users of the file, as the window shows them
    ListBox lstpass;         // hidden: each user's hash, parallel to lstuser
    ListBox lstuser;         // hidden: each user's name; its selection is the current user
    TextBox tmp;             // hidden: the file's text as the scratch copy tmp.dat holds it
    TextBox txtold;          // hidden: the full path of the opened password file
    TextBox txt2;            // "Password": to write, or the remembered one shown
    TextBox txt1;            // "Username"
    CommandButton Command1;  // "Make .htpasswd file..." / "Update .htpasswd file..."
    Label Label4;            // "User(s) list :"
    Label Label3;            // "Encrypted :"
    Label Label2;            // "Password :"
    Label Label1;            // "Username :"

    // --- beyond the classic window: after its controls in creation and tab order ---
    OptionButton bcrypt;     // the third hash method, beside MD5 and SHA
    CommandButton btncheck;  // "Check password": is the typed password the file's?
    StatusLine status;       // the file in use, its users, the last outcome
    Label Label6;            // "cost :", beside bcrypt
    TextBox txtcost;         // bcrypt's cost, 4 to 17; empty: the tool's default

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
    void btncheck_Click();  // check the typed password against the file
    void txtcost_Change();  // keeps the cost to its digits

    // --- what the desktop hands over ------------------------------------------------
    // A file given on the command line or dropped on the window: opened as the
    // open dialog opens a chosen one.
    void openHandedFile(const std::string& path);
    // The listed file may have changed on disk (a watcher saw it, the window
    // came back to the front): when it did, the lists are read again and the
    // status line says so. Held back while a handler runs, and done after it.
    void followListedFile();
    // The password file the lists were last read from (empty before any read).
    const std::string& listedFile() const { return listedFile_; }

    // --- procedures of the window -------------------------------------------------
    void ulst();     // lays the window out for the state of ck2
    // Reads the current password file into the lists; a failure is told
    // unless `sayFailure` is false (a message about the same run came first).
    void explore(bool sayFailure = true);
    // The lists read again after a change that was made, from the file the
    // user chose; its folder moved away meanwhile, nothing is there, and the
    // status line says where the file went instead of a read failure.
    void readBackAfterChange(const ChangeOutcome& outcome);
    void tmpkill();  // removes the reader's scratch file
    // Locates the password tool; false when the user cancelled (the program has ended).
    bool debut();
    // Stores the tool's path found or chosen at start-up; true (the start goes on).
    bool storeTool(const std::string& path);
    // Cuts a user name back before its first refused character.
    void charfilter(TextBox& box);
    // The password file that Command1 writes in the current mode (the opened
    // file in the "Old file" mode; empty while none is open), which explore then reads.
    std::string targetFile() const;
    // Where a new password file goes: the chosen folder, else the data folder.
    std::string newFileTarget() const;
    // Asks before a new file replaces `target`; false when the user declined.
    bool newFileOverwriteAgreed(const std::string& target);
    // The tool's letter for the chosen hash method: 'm', 's' or 'B'.
    HashLetter hashLetter() const;
    // Whether the change may go on when it would store the user of txt1 with a
    // weaker method than the file now holds for them (asks first).
    bool weakerMethodAllowed();
    // bcrypt's cost as txtcost holds it: 0 when empty (the tool's default), -1 when out of range.
    int bcryptCost() const;
    // Selects the option of the method that made `hash` (none for another method).
    void showHashMethodOf(const std::string& hash);
    // The chosen hash method is kept in data.ini for the next start; restored from there.
    void keepHashMethod();
    void restoreHashMethod();
    // The status line after a change that was made; `wasListed`: the lists
    // showed the user before it (another program may have removed them since);
    // `moved`: the file's folder was moved meanwhile, and the line names where
    // the file now is.
    void showChangeOutcome(ChangeKind kind, const std::string& user, bool userWasThere, const std::string& target,
        bool wasListed = false, const std::optional<ChangeOutcome::FolderMove>& moved = {});
    // The status line's file part: the file in use and its users.
    void showStatusFile();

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
    void setDesignState();
    void connectHandlers();
    void endProgram();
    // Whether the start may go on in the data folder (a foreign one ends the program).
    bool dataFolderTrusted();
    // Removes what killed runs left behind: copies of data.ini and of password files.
    void removeLeftovers();
    // Command1_Click's questions: the target file, or nothing when a check or
    // the user stopped the run.
    std::optional<std::string> askBeforeChange();
    // Command1_Click's change of `target`, the password remembered on the way
    // (before the new version takes the file's place); nothing when it failed
    // (reported).
    std::optional<ChangeOutcome> changeForCommand1(const std::string& target, XES& xes);
    // What a change does while another window holds its folder's lock.
    std::function<bool(std::chrono::milliseconds)> waitForFolder(const std::string& target);
    // Command1_Click after a change: the lists read anew, and what could not be
    // remembered or was lost meanwhile said.
    void rememberAfterChange(const ChangeOutcome& outcome);
    // After a failed change: the message, and the lists read anew.
    void reportFailedChange(const std::string& text, const std::string& target);
    // The "Old file" mode as the open dialog enters it, before it opens.
    void showOldFileMode();
    // After a cancelled or refused open: the file last accepted stays open.
    void keepLastAccepted();
    // A chosen path: the name test, then the file opened and read.
    void openChosenFile(const std::string& chosen);
    // A write of data.ini that failed: said, with what it means.
    void reportSettingsNotWritten(const std::string& consequence);
    // Runs one handler; a change of the listed file seen meanwhile is followed after it.
    void runHandler(const std::function<void()>& handler);
    // Applies one message box of the window's own texts.
    MsgAnswer message(const std::string& text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok, int defaultButton = 1,
        const std::string& title = {});

    Platform& platform_;
    std::filesystem::path programFolder_;
    std::vector<Control*> controls_;
    std::vector<Subscription> statusSources_;  // what the status line's file part follows
    Control* focused_ = nullptr;
    Listeners<Control*> focusListeners_;
    bool ended_ = false;
    bool takingListedName_ = false;      // txt1 receives a name exactly as the file holds it
    std::string listedFile_;             // the password file the lists were last read from
    sys::FileIdentity listedVersion_;    // its version then (not `exists` when it was not read)
    int running_ = 0;                    // handlers running now, nested ones included
    bool followPending_ = false;         // the listed file may have changed while one ran
    // The mode and the file the status line last named (none before the first showing).
    std::optional<std::pair<bool, std::string>> fileInUse_;
    PasswordFileReader reader_;          // explore's storage, kept from one read to the next
};

}  // namespace kw
