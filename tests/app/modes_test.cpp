// SPDX-License-Identifier: Apache-2.0
// The two modes and the two layouts: what every mode switch leaves behind.

#include "form_fixture.h"
#include "support/named_text.h"

#include <algorithm>
#include <functional>

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// The window is one options row and the status line taller than the classic one.
constexpr int kGrowth = Form1::kAddedOptionsRow + Form1::kStatusLineHeight;

// Expected window state after one row's actions; the parameterised test compares every field
// against the form. height is the classic window's height, which the test grows by kGrowth before
// comparing. Exactly 4300 selects the full layout, and any other value selects the compact one.
struct ModeState {
    bool option2;
    const char* caption;
    bool btndelEnabled;
    bool list1Enabled;
    bool ck2Enabled;
    int ck2Value;
    const char* oldflag;
    int height;  // the classic window's: 3480 compact, 4300 full (see kGrowth)
    // Count of file-open dialogs the platform recorded, counted from start() in SetUp, so it
    // includes dialogs opened by selecting Option2 as well as by btn2.
    size_t fileDialogs;
};

// Declared ahead so ModeCase's std::function can take a ModesTest& before the class is complete.
class ModesTest;

// One row of kModeCases: name labels the test, act drives the form, and expected is what the
// window must show afterwards.
struct ModeCase {
    const char* name;
    std::function<void(ModesTest&)> act;
    ModeState expected;

    // Lets gtest print a failing parameter as its row name instead of raw bytes.
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

// Gives the table's free lambdas named access to the fixture's form, platform and openFile, plus
// the two prepared files.
class ModesTest : public FormFixture, public ::testing::WithParamInterface<ModeCase> {
public:
    Form1& f() { return *form; }
    ScriptedPlatform& p() { return platform; }
    void open(const fs::path& file) { openFile(file); }
    fs::path file() const { return root / "site" / ".htpasswd"; }
    fs::path emptyFile() const { return root / "empty" / ".htpasswd"; }
    // One file with alice and bob and one empty file are written before start(), so each row
    // begins from the same freshly loaded window.
    void SetUp() override
    {
        fs::create_directories(root / "site");
        fs::create_directories(root / "empty");
        makeFile(file(), {{"alice", "a1"}, {"bob", "b2"}});
        writeFile(emptyFile(), "");
        start();
    }
};

// Command1's caption in new-file mode (Option1); kUpdate is its caption in old-file mode
// (Option2).
constexpr const char* kMake = "Make .htpasswd file...";
constexpr const char* kUpdate = "Update .htpasswd file...";

// For example, Btn2AcceptedFile opens a file with two users and expects Option2 on, the Update
// caption, btndel enabled, ck2 cleared, oldflag "1", the full height and one dialog. The
// empty-file row differs only in btndel, because there is nobody to delete. Rows that accept no
// file keep the compact 3480.
const ModeCase kModeCases[] = {
    {"AfterLoad", [](ModesTest&) {}, {false, kMake, false, false, false, 1, "0", 3480, 0}},
    {"OldFileInAFreshRunOpensTheDialog",
        [](ModesTest& t) {
            Form1& f = t.f();
            // Selecting Option2 with no file known opens the file dialog (count 1). Nothing is
            // accepted, so the layout stays compact.
            f.Option2.setValue(true);
        },
        {true, kUpdate, false, true, true, 0, "1", 3480, 1}},
    {"Btn2AcceptedFile", [](ModesTest& t) { t.open(t.file()); }, {true, kUpdate, true, true, true, 0, "1", 4300, 1}},
    {"Btn2AcceptedFileWithoutUsers", [](ModesTest& t) { t.open(t.emptyFile()); },
        {true, kUpdate, false, true, true, 0, "1", 4300, 1}},
    {"Btn2RejectedName",
        [](ModesTest& t) {
            Form1& f = t.f();
            ScriptedPlatform& p = t.p();
            // The queued answer is returned by the dialog, and its name is refused, so no file is
            // known and the window stays compact.
            p.fileAnswers.push_back("/tmp/x.htpasswd");
            f.btn2.click();
        },
        {true, kUpdate, false, true, true, 0, "1", 3480, 1}},
    {"Btn2CancelledWithNoFileKnownThenOldFileAgainDoesNothing",
        [](ModesTest& t) {
            Form1& f = t.f();
            // No answer is queued, so the dialog is cancelled and counted once.
            f.btn2.click();
            f.Option1.setValue(false);  // not a user action; keeps Option2 from being "re-selected"
            // Re-selecting Option2 opens no second dialog; the expected count stays 1.
            f.Option2.setValue(true);
        },
        {true, kUpdate, false, true, true, 0, "1", 3480, 1}},
    {"NewFileAfterAnOpenedFile",
        [](ModesTest& t) {
            Form1& f = t.f();
            t.open(t.file());
            // Leaving for Option1 restores the after-load state: compact layout, ck2 back to 1,
            // and oldflag "0". Only the dialog count remembers the open.
            f.Option1.setValue(true);
        },
        {false, kMake, false, false, false, 1, "0", 3480, 1}},
    {"BackToOldFileReturnsWithoutADialog",
        [](ModesTest& t) {
            Form1& f = t.f();
            t.open(t.emptyFile());
            f.Option1.setValue(true);
            // Returning to Option2 opens no dialog, because the file is known, and the full height
            // comes back.
            f.Option2.setValue(true);
        },
        // Read again: the empty file has no users, so there is nobody to delete.
        {true, kUpdate, false, true, true, 0, "0", 4300, 1}},
    {"Btn1FromOldFileSwitchesBeforeTheBrowserEvenWhenCancelled",
        [](ModesTest& t) {
            Form1& f = t.f();
            t.open(t.file());
            // With no folder answer queued, btn1's browse is cancelled, yet the mode has already
            // switched to new-file and compact.
            f.btn1.click();
        },
        {false, kMake, false, false, false, 1, "0", 3480, 1}},
    {"Btn2FromNewFileModeAsksOnce",
        [](ModesTest& t) {
            Form1& f = t.f();
            f.btn1.click();
            // Opening from new-file mode shows one dialog, not one for the mode switch plus one
            // for btn2.
            t.open(t.file());
        },
        {true, kUpdate, true, true, true, 0, "1", 4300, 1}},
    {"Btn2CancelledWithAFileKnownKeepsTheFullLayout",
        [](ModesTest& t) {
            Form1& f = t.f();
            t.open(t.file());
            // The second, unanswered dialog makes the count 2 but keeps the accepted file and its
            // full layout.
            f.btn2.click();
        },
        {true, kUpdate, true, true, true, 0, "1", 4300, 2}},
};

// Runs the row's act, then checks each ModeState field, and then the layout, which is derived only
// from height.
TEST_P(ModesTest, LeavesTheWindowAsTheModeTableSays)
{
    GetParam().act(*this);
    const ModeState& e = GetParam().expected;
    EXPECT_EQ(form->Option2.value(), e.option2);
    // Each row expects the two options to be opposite.
    EXPECT_EQ(form->Option1.value(), !e.option2);
    EXPECT_EQ(form->Command1.caption(), e.caption);
    EXPECT_EQ(form->btndel.enabled(), e.btndelEnabled);
    EXPECT_EQ(form->List1.enabled(), e.list1Enabled);
    EXPECT_EQ(form->ck2.enabled(), e.ck2Enabled);
    EXPECT_EQ(form->ck2.value(), e.ck2Value);
    EXPECT_EQ(form->oldflag, e.oldflag);
    EXPECT_EQ(platform.fileDialogs.size(), e.fileDialogs);

    // The layout follows the height: everything of the table moves together.
    const bool full = e.height == 4300;
    // For example, the full layout gives 4300 + kGrowth.
    EXPECT_EQ(form->window.geometry().height, e.height + kGrowth);
    EXPECT_EQ(form->List1.visible(), full);
    EXPECT_EQ(form->btndel.visible(), full);
    EXPECT_EQ(form->Label4.visible(), full);
    // Command1 and Command2 sit at 3480 in the full layout and 2640 in the compact one, both
    // shifted down by the added options row. Frame1 moves by the same 840.
    EXPECT_EQ(form->Command1.top(), (full ? 3480 : 2640) + Form1::kAddedOptionsRow);
    EXPECT_EQ(form->Command2.top(), (full ? 3480 : 2640) + Form1::kAddedOptionsRow);
    EXPECT_EQ(form->Frame1.top(), full ? 2040 : 1200);
}

// CaseName{} is the name generator, so each instance is named after its row.
INSTANTIATE_TEST_SUITE_P(Switches, ModesTest, ::testing::ValuesIn(kModeCases), CaseName{});

TEST_F(FormFixture, TickingOneUserOnlyByHandChangesNeitherLayoutNorEnabledStates)
{
    fs::create_directories(root / "site");
    makeFile(root / "site" / ".htpasswd", {{"alice", "a1"}});
    start();
    openFile(root / "site" / ".htpasswd");
    // Recorded first, because the test only asserts that ticking ck2 leaves it unchanged.
    const bool listEnabled = form->List1.enabled();
    form->ck2.setValue(1);
    EXPECT_EQ(form->window.geometry().height, 4300 + kGrowth);
    EXPECT_TRUE(form->List1.visible());
    EXPECT_EQ(form->List1.enabled(), listEnabled);
    EXPECT_TRUE(form->btndel.enabled());
}

TEST_F(FormFixture, DesignStateMatchesTheWindowTable)
{
    start();
    Form1& f = *form;
    EXPECT_EQ(f.window.caption(), "Keywarden");
    EXPECT_EQ(f.window.geometry().width, 4455);
    // The classic 28, then bcrypt, "Check password", the status line and
    // bcrypt's cost with its caption, last in tab order too.
    ASSERT_EQ(f.controls().size(), 33u);
    // Highest tab index among the first 28 controls; bcrypt and btncheck must take the next two.
    int lastClassicTab = 0;
    for (size_t i = 0; i < 28; ++i)
        lastClassicTab = std::max(lastClassicTab, f.controls()[i]->tabIndex());
    EXPECT_EQ(f.controls()[28], &f.bcrypt);
    EXPECT_EQ(f.controls()[29], &f.btncheck);
    EXPECT_EQ(f.controls()[30], &f.status);
    EXPECT_EQ(f.controls()[32], &f.txtcost);
    EXPECT_EQ(f.txtcost.container(), &f.Picture1);
    EXPECT_GT(f.txtcost.tabIndex(), f.btncheck.tabIndex());
    EXPECT_EQ(f.bcrypt.tabIndex(), lastClassicTab + 1);
    EXPECT_EQ(f.btncheck.tabIndex(), lastClassicTab + 2);
    EXPECT_EQ(f.bcrypt.container(), &f.Picture1);
    EXPECT_EQ(f.txt1.geometry(), (Twips{1440, 120, 2535, 285}));
    EXPECT_EQ(f.txt1.tabIndex(), 0);
    EXPECT_EQ(f.List1.tabIndex(), 1);
    EXPECT_EQ(f.md5.container(), &f.Picture1);
    EXPECT_EQ(f.Picture1.container(), &f.Frame1);
    EXPECT_EQ(f.txt1.font().weight, 700);
    EXPECT_EQ(f.Label3.font().weight, 400);
    EXPECT_TRUE(f.md5.value());
    EXPECT_FALSE(f.sha.value());
    EXPECT_EQ(f.ck1.value(), 1);
    EXPECT_FALSE(f.txt3.enabled());
    // Helper controls that hold data but stay hidden; a failure prints the control's name.
    for (const Control* hidden : {static_cast<Control*>(&f.txtnew), static_cast<Control*>(&f.txtold),
             static_cast<Control*>(&f.tmp), static_cast<Control*>(&f.lstuser), static_cast<Control*>(&f.lstpass)})
        EXPECT_FALSE(hidden->visible()) << hidden->name();

    // The hash method is a choice group of its own.
    f.sha.setValue(true);
    EXPECT_FALSE(f.md5.value());
    f.bcrypt.setValue(true);
    EXPECT_FALSE(f.sha.value());
    EXPECT_TRUE(f.Option1.value());
}

TEST_F(FormFixture, DocumentationLinkOpensThePageAndFocusesTheChosenMethod)
{
    start();
    form->sha.setValue(true);
    form->setFocus(form->btnnfo);
    form->btnnfo.click();
    ASSERT_EQ(platform.webPages.size(), 1u);
    EXPECT_EQ(platform.webPages[0].rfind("http://", 0), 0u);
    EXPECT_NE(platform.webPages[0].find("/docs/2.0/programs/htpasswd.html"), std::string::npos);
    // Focus ends on the chosen hash option, not on the clicked btnnfo.
    EXPECT_EQ(form->focused(), &form->sha);
    EXPECT_GE(platform.doEventsCount, 1);
}

}  // namespace
}  // namespace kw::test
