// SPDX-License-Identifier: Apache-2.0
// Selecting a user in List1: name, hash and the remembered password.

#include "app/view_shell.h"
#include "form_fixture.h"
#include "support/named_text.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// Tests select users in List1 and check that txt1, txt2, txt3 and the parallel lists lstuser and
// lstpass follow one index, with txt2 showing the remembered password or "no_data_found". The
// fixture makes a file with alice, bob and carol, where carol is submitted with ck1 off so nothing
// is remembered for her, then reopens it. Further suites check passwords of several lengths stored
// as digits, hand-written values that do not decode, and selections or actions that arrive while
// the cipher lets events through, which ViewShell drops.
const std::string kAlicePw = "Alice-pw1";
const std::string kBobPw = "B0b#secret";

class UserSelectionTest : public FormFixture {
protected:
    // alice and bob have remembered passwords, carol has none.
    void SetUp() override
    {
        start();
        fs::create_directories(root / "site");
        // makeInFolder creates the file with alice; openFile then makes it the file in use, so the
        // following submits add to it.
        makeInFolder(root / "site", "alice", kAlicePw);
        openFile(file());
        submit("bob", kBobPw);
        form->ck1.setValue(0);
        submit("carol", "carol-pw");
        // ck1 goes back on, so any later submit in a test remembers its password again.
        form->ck1.setValue(1);
        // Reopening fills the lists with all three users in file order: alice, bob, carol.
        openFile(file());
        // front() is only evaluated when the assertion fails, that is when messages is not empty.
        ASSERT_TRUE(platform.messages.empty()) << platform.messageTexts().front();
    }
    fs::path file() const { return root / "site" / ".htpasswd"; }

    void restart()
    {
        // The form is dropped before starting again, so the new one can only recall passwords from
        // data.ini on disk.
        form.reset();
        startAsIs();
        openFile(file());
    }

    // The three lists must agree on the index, and both txt3 and lstpass's selected text must
    // equal the hash read from the file itself.
    void expectSelected(int i, const std::string& user, const std::string& password)
    {
        EXPECT_EQ(form->List1.listIndex(), i);
        EXPECT_EQ(form->lstuser.listIndex(), i);
        EXPECT_EQ(form->lstpass.listIndex(), i);
        EXPECT_EQ(form->txt1.text(), user);
        EXPECT_EQ(form->txt2.text(), password);
        EXPECT_EQ(form->txt3.text(), hashIn(file(), user));
        EXPECT_EQ(form->lstpass.selectedText(), hashIn(file(), user));
    }
};

TEST_F(UserSelectionTest, ShowsTheUsersNameHashAndRememberedPassword)
{
    form->List1.setListIndex(1);
    expectSelected(1, "bob", kBobPw);
    form->List1.setListIndex(0);
    expectSelected(0, "alice", kAlicePw);
    form->List1.setListIndex(2);
    expectSelected(2, "carol", "no_data_found");
    EXPECT_TRUE(platform.messages.empty());

    // The placeholder goes as soon as the password field is entered.
    form->setFocus(form->List1);
    // Focus is moved to List1 first, so entering txt2 is a real change of focus.
    form->setFocus(form->txt2);
    EXPECT_EQ(form->txt2.text(), "");
}

TEST_F(UserSelectionTest, RememberedPasswordSurvivesARestart)
{
    restart();
    // The open dialog of the new form starts at the file opened last.
    EXPECT_EQ(platform.fileDialogs.back().initialFolder, file().string());
    form->List1.setListIndex(1);
    expectSelected(1, "bob", kBobPw);
}

// A name written by another tool with a character the Username box refuses:
// taken from the list, it stays whole, and an update changes that very user.
TEST_F(FormFixture, ListedNameWithARefusedCharacterIsUpdatedAndRememberedWhole)
{
    startWithSite();
    makeFile(siteFile(), {{"alice", "pw-a"}, {"mary.k", "old-pw"}});
    const std::string oldHash = hashIn(siteFile(), "mary.k");
    openFile(siteFile());

    // Index 1 is mary.k, since the file lists alice first.
    form->List1.setListIndex(1);
    EXPECT_EQ(form->txt1.text(), "mary.k");
    form->txt2.setText("new-pw");
    form->Command1.click();

    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(usersIn(siteFile()), (std::vector<std::string>{"alice", "mary.k"}));
    const std::string newHash = hashIn(siteFile(), "mary.k");
    EXPECT_NE(newHash, oldHash);
    EXPECT_TRUE(passwordMatches(siteFile(), "mary.k", "new-pw"));
    EXPECT_EQ(form->txt3.text(), newHash);
    // Remembered passwords are kept under the hash as section, so a value under the new hash shows
    // the update was remembered for mary.k.
    EXPECT_FALSE(iniValue(newHash, keys::kPass).empty());

    form->List1.setListIndex(1);
    EXPECT_EQ(form->txt1.text(), "mary.k");
    EXPECT_EQ(form->txt2.text(), "new-pw");

    // What the user types is filtered as ever.
    form->txt1.userEdit("mary.kx", 7);
    // The edit with the cursor at 7 is cut back at the refused "." to "mary".
    EXPECT_EQ(form->txt1.text(), "mary");
}

// Passwords of every length come back whole, also after a restart.
struct LengthCase {
    size_t length;
    // The cases follow digits = 144 × (length / 16 + 1) in whole numbers: 15 gives 144, 16 gives
    // 288, 40 gives 432.
    size_t digits;
    friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.length << " characters"; }
};

class RememberedLengthTest : public UserSelectionTest, public ::testing::WithParamInterface<LengthCase> { };

TEST_P(RememberedLengthTest, IsStoredAsDigitsAndRecalledWhole)
{
    // 50 characters, enough for the longest case of 40.
    const std::string pattern = "Pw-0123456789abcdefghijklmnopqrstuvwxyz#ABCDEFGHIJ";
    const std::string password = pattern.substr(0, GetParam().length);
    submit("dave", password);
    const std::string stored = iniValue(hashIn(file(), "dave"), keys::kPass);
    EXPECT_EQ(stored.size(), GetParam().digits);
    EXPECT_EQ(stored.find_first_not_of("0123456789"), std::string::npos) << stored;

    restart();
    // dave is index 3, after alice, bob and carol.
    form->List1.setListIndex(3);
    expectSelected(3, "dave", password);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RememberedLengthTest,
    ::testing::Values(
        LengthCase{1, 144}, LengthCase{15, 144}, LengthCase{16, 288}, LengthCase{31, 288}, LengthCase{40, 432}),
    [](const auto& info) { return std::to_string(info.param.length); });

class UndecodableValueTest : public UserSelectionTest, public ::testing::WithParamInterface<NamedText> { };

TEST_P(UndecodableValueTest, ShowsNoDataFound)
{
    // alice's remembered value is overwritten by hand; each case must show "no_data_found" without
    // a message and without ending the program.
    Ini(dataIni()).iniwrite(hashIn(file(), "alice"), keys::kPass, GetParam().text);
    form->List1.setListIndex(0);
    expectSelected(0, "alice", "no_data_found");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(form->ended());
}

INSTANTIATE_TEST_SUITE_P(HandWritten, UndecodableValueTest,
    ::testing::Values(NamedText{"TrailingLetter", "12x"}, NamedText{"GroupOver255", "999"}, NamedText{"Letters", "abc"},
        NamedText{"MinusSign", "-12"}),
    CaseName{});

// A selection the user makes while the cipher lets the window repaint is
// dropped, as every action then is: the first one shows its user whole.
struct NestedCase {
    const char* name;
    int first;
    int second;
    const char* user;
    std::string password;
    friend void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.name; }
};

class NestedSelectionTest : public UserSelectionTest, public ::testing::WithParamInterface<NestedCase> { };

TEST_P(NestedSelectionTest, TheFirstSelectionShowsItsUser)
{
    const NestedCase& c = GetParam();
    ViewShell shell(*form, {});
    bool dropped = false;
    // The hook runs when the cipher lets events through; the second selection forwarded from
    // inside it must return false.
    platform.onDoEvents = [&] { dropped = !shell.forward([&] { form->List1.setListIndex(c.second); }); };
    ASSERT_TRUE(shell.forward([&] { form->List1.setListIndex(c.first); }));

    // The hook reading empty afterwards is taken as the sign that it ran.
    ASSERT_FALSE(platform.onDoEvents) << "the cipher let no events through";
    EXPECT_TRUE(dropped);
    expectSelected(c.first, c.user, c.password);
}

INSTANTIATE_TEST_SUITE_P(Selections, NestedSelectionTest,
    ::testing::Values(NestedCase{"ToRemembered", 0, 1, "alice", kAlicePw},
        NestedCase{"ToNothingRemembered", 0, 2, "alice", kAlicePw}, NestedCase{"FromLaterEntry", 1, 0, "bob", kBobPw}),
    CaseName{});

// Another action while the cipher works (a delete, another file opened) is
// dropped too: the file and the lists stay, and the selection ends whole.
enum class Interruption { Delete, OpenAnotherFile };
// Gives each case a readable name in failure output.
void PrintTo(Interruption i, std::ostream* os)
{
    *os << (i == Interruption::Delete ? "Delete" : "OpenAnotherFile");
}

class InterruptedSelectionTest : public UserSelectionTest, public ::testing::WithParamInterface<Interruption> {
protected:
    void act()
    {
        // The delete is clicked with no answer queued.
        if (GetParam() == Interruption::Delete) {
            form->btndel.click();
            return;
        }
        fs::create_directories(root / "other");
        makeFile(root / "other" / ".htpasswd", {{"zed", "pw-z"}});
        openFile(root / "other" / ".htpasswd");
    }
};

TEST_P(InterruptedSelectionTest, TheActionIsDroppedAndTheSelectionEndsWhole)
{
    // The file's content is kept to prove the dropped delete wrote nothing.
    const std::string before = readFile(file());
    ViewShell shell(*form, {});
    bool dropped = false;
    platform.onDoEvents = [&] { dropped = !shell.forward([this] { act(); }); };
    ASSERT_TRUE(shell.forward([this] { form->List1.setListIndex(0); }));

    ASSERT_FALSE(platform.onDoEvents) << "the cipher let no events through";
    EXPECT_TRUE(dropped);
    expectSelected(0, "alice", kAlicePw);
    EXPECT_EQ(readFile(file()), before);
    // txtold still names the first file, so the other file was not opened.
    EXPECT_EQ(form->txtold.text(), file().string());
    EXPECT_TRUE(platform.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Actions, InterruptedSelectionTest,
    ::testing::Values(Interruption::Delete, Interruption::OpenAnotherFile),
    [](const auto& info) { return std::string(info.param == Interruption::Delete ? "Delete" : "OpenAnotherFile"); });

}  // namespace
}  // namespace kw::test
