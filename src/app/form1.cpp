// SPDX-License-Identifier: Apache-2.0
#include "app/form1.h"
#include "common/text.h"

#include <set>

namespace kw {

namespace {

// txt1, txt2, Command1, Label1 and Label2 stand out in bold.
const Font kBold{"MS Sans Serif", 8.25, 700};

}  // namespace

// The design state of the window: every control as it is before Form_Load runs.
Form1::Form1(Platform& platform)
    : window("Form1", ControlKind::Window, nullptr, "Keywarden", {0, 0, 4455, 4300}, 0),
      Frame1("Frame1", ControlKind::Frame, &window, "Options", {120, 2040, 4215, 1335 + kAddedOptionsRow}, 16),
      Picture1("Picture1", ControlKind::PictureBox, &Frame1, "", {1680, 960, 1815, 255 + kAddedOptionsRow}, 25),
      md5("md5", &Picture1, "MD5", {120, 0, 735, 255}, 27),
      sha("sha", &Picture1, "SHA", {1080, 0, 735, 255}, 26),
      ck2("ck2", &Frame1, "One user only", {2760, 600, 1335, 255}, 23),
      ck1("ck1", &Frame1, "Remember user's password", {240, 600, 2295, 255}, 22),
      btn1("btn1", &Frame1, "...", {1920, 240, 375, 255}, 21),
      btn2("btn2", &Frame1, "...", {3600, 240, 375, 255}, 20),
      Option2("Option2", &Frame1, "Old file", {2760, 240, 855, 255}, 19),
      Option1("Option1", &Frame1, "New .htpasswd file", {240, 240, 1695, 255}, 18),
      btnnfo("btnnfo", &Frame1, "?", {3600, 960, 375, 255}, 17),
      Label5("Label5", ControlKind::Label, &Frame1, "Encryption method :", {240, 960, 1455, 255}, 24),
      btndel("btndel", &window, "delete user", {360, 1560, 975, 255}, 15),
      txtnew("txtnew", &window, {360, 4080, 3135, 285}, 14),
      Command2("Command2", &window, "Quit", {3120, 3480, 1215, 375}, 4),
      txt3("txt3", &window, {1440, 840, 2535, 285}, 13),
      List1("List1", &window, {1440, 1200, 2535, 840}, 1),
      lstpass("lstpass", &window, {840, 6000, 3255, 1230}, 10),
      lstuser("lstuser", &window, {360, 6000, 495, 1230}, 9),
      tmp("tmp", &window, {360, 4920, 3735, 855}, 8, /*multiLine=*/true),
      txtold("txtold", &window, {360, 4440, 3135, 285}, 7),
      txt2("txt2", &window, {1440, 480, 2535, 285}, 2),
      txt1("txt1", &window, {1440, 120, 2535, 285}, 0),
      Command1("Command1", &window, "Make .htpasswd file...", {120, 3480, 2775, 375}, 3),
      Label4("Label4", ControlKind::Label, &window, "User(s) list :", {480, 1200, 855, 255}, 12),
      Label3("Label3", ControlKind::Label, &window, "Encrypted :", {480, 840, 855, 255}, 11),
      Label2("Label2", ControlKind::Label, &window, "Password :", {360, 480, 975, 255}, 6),
      Label1("Label1", ControlKind::Label, &window, "Username :", {360, 120, 975, 255}, 5),
      bcrypt("bcrypt", &Picture1, "bcrypt", {120, 360, 735, 255}, 28),
      btncheck("btncheck", &Frame1, "Check password", {240, 1320, 1335, 255}, 29),
      status("status", &window, {0, 0, 4455, kStatusLineHeight}, 30),
      Label6("Label6", ControlKind::Label, &Picture1, "cost :", {900, 360, 495, 255}, 31),
      txtcost("txtcost", &Picture1, {1440, 360, 375, 255}, 32),
      platform_(platform),
      programFolder_(platform.dataFolder())
{
    controls_ = {&Frame1, &Picture1, &md5, &sha, &ck2, &ck1, &btn1, &btn2, &Option2, &Option1, &btnnfo, &Label5,
        &btndel, &txtnew, &Command2, &txt3, &List1, &lstpass, &lstuser, &tmp, &txtold, &txt2, &txt1, &Command1, &Label4,
        &Label3, &Label2, &Label1, &bcrypt, &btncheck, &status, &Label6, &txtcost};
    setDesignState();
    ini.setDefaultFile(programFolder_ / "data.ini");
    connectHandlers();
}

// Fonts, groups, values and what is enabled or hidden before Form_Load runs.
void Form1::setDesignState()
{
    for (Control* bold : std::initializer_list<Control*>{&txt1, &txt2, &Command1, &Label1, &Label2})
        bold->setFont(kBold);

    // Two choice groups: the mode in the frame, the hash method in its own box.
    Option1.joinGroup({&Option1, &Option2});
    Option2.joinGroup({&Option1, &Option2});
    md5.joinGroup({&md5, &sha, &bcrypt});
    sha.joinGroup({&md5, &sha, &bcrypt});
    bcrypt.joinGroup({&md5, &sha, &bcrypt});

    Option1.setValue(true);
    md5.setValue(true);
    ck1.setValue(1);
    ck2.setValue(1);
    ck2.setEnabled(false);
    btndel.setEnabled(false);
    txt3.setEnabled(false);
    List1.setEnabled(false);
    for (Control* hidden : std::initializer_list<Control*>{&txtnew, &lstpass, &lstuser, &tmp, &txtold})
        hidden->setVisible(false);
}

// Each control's events run the handler named after the control and the event.
void Form1::connectHandlers()
{
    const auto handler = [this](void (Form1::*run)()) { return [this, run] { runHandler([this, run] { (this->*run)(); }); }; };
    Command1.onClick = handler(&Form1::Command1_Click);
    Command2.onClick = handler(&Form1::Command2_Click);
    btn1.onClick = handler(&Form1::btn1_Click);
    btn2.onClick = handler(&Form1::btn2_Click);
    btndel.onClick = handler(&Form1::btndel_Click);
    btnnfo.onClick = handler(&Form1::btnnfo_Click);
    Option1.onClick = handler(&Form1::Option1_Click);
    Option2.onClick = handler(&Form1::Option2_Click);
    List1.onClick = handler(&Form1::List1_Click);
    txt1.onChange = handler(&Form1::txt1_Change);
    txt2.onChange = handler(&Form1::txt2_Change);
    txt2.onGotFocus = handler(&Form1::txt2_GotFocus);
    btncheck.onClick = handler(&Form1::btncheck_Click);
    txtcost.onChange = handler(&Form1::txtcost_Change);

    // The status line names the file the next action goes to, whatever moved it.
    for (Control* decides : std::initializer_list<Control*>{&Option1, &Option2, &txtnew, &txtold, &List1})
        statusSources_.push_back(decides->subscribe([this](const Control&) { showStatusFile(); }));
    showStatusFile();
}

std::filesystem::path Form1::tmpDatPath() const
{
    return programFolder_ / "tmp.dat";
}

void Form1::setFocus(Control& control)
{
    // A control that cannot take the focus, inside a container that cannot either, is left alone.
    for (const Control* c = &control; c; c = c->container())
        if (!c->enabled() || !c->visible())
            return;
    if (focused_ == &control)
        return;
    focused_ = &control;
    focusListeners_.notify(focused_);
    if (control.onGotFocus)
        control.onGotFocus();
}

void Form1::endProgram()
{
    ended_ = true;
    platform_.endProgram();
}

namespace {

// The classic boxes that carry no title; every other box of the program's own
// is titled with its name, so that it says whose it is.
bool classicUntitled(const std::string& text)
{
    static const std::set<std::string> texts{"Something missing...   ", "Put a password please...   ",
        "Something wrong...   ", ".htpasswd not created!   ", "Select user...   "};
    return texts.contains(text);
}

}  // namespace

MsgAnswer Form1::message(
    const std::string& text, MsgIcon icon, MsgButtons buttons, int defaultButton, const std::string& title)
{
    const std::string shownTitle = title.empty() && !classicUntitled(text) ? "Keywarden" : title;
    const MsgAnswer answer = platform_.messageBox({text, icon, buttons, defaultButton, shownTitle});
    // The status line keeps what was said, or that a question was turned
    // down; an outcome from before must not stand as if it still held.
    if (buttons != MsgButtons::Ok && answer != MsgAnswer::Ok)
        status.setOutcome("cancelled: nothing changed");
    else if (buttons == MsgButtons::Ok)
        status.setOutcome(std::string(trimmed(text, " \r\n")));
    return answer;
}

}  // namespace kw
