// SPDX-License-Identifier: Apache-2.0
// Deleting the selected user with btndel.

#include "form_fixture.h"
#include "protect/remembered_password.h"
#include "support/named_text.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Users = std::vector<std::string>;
using Argv = std::vector<std::string>;

// The boxes expected, field by field: text, icon, buttons, default button, title; box() compares
// them in one line, trailing blanks included.
const MessageBoxRequest kSelectUser{"Select user...   ", MsgIcon::None, MsgButtons::Ok, 1, ""};
// The second button is the default here.
const MessageBoxRequest kAreYouSure{"Are you shure?   ", MsgIcon::Information, MsgButtons::OkCancel, 2, "Delete user"};

class DeleteUserTest : public FormFixture {
protected:
    void SetUp() override { startWithSite(); }

    // Opens a file of these users, each with a remembered password.
    void openUsers(const Users& users)
    {
        // Each user gets the password "pw-" plus the name, and the same text is remembered in
        // data.ini under that user's hash, so every listed user starts with an entry.
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& u : users)
            pairs.emplace_back(u, "pw-" + u);
        makeFile(siteFile(), pairs);
        openFile(siteFile());
        for (const auto& u : users) {
            XES xes;
            storeRemembered(form->ini, xes, form->keys, hashIn(siteFile(), u), "pw-" + u);
        }
        // The boxes and runs of opening are dropped, so each test sees only those of the delete.
        platform.messages.clear();
        platform.runs.clear();
    }
    // A password counts as remembered when the section named by the hash has a non-empty kPass
    // value.
    bool remembered(const std::string& hash) const { return !iniValue(hash, keys::kPass).empty(); }
};

TEST_F(DeleteUserTest, NothingSelectedPointsToTheList)
{
    openUsers({"alice", "bob"});
    // Focus starts elsewhere so the test can show the delete sending it to List1.
    form->setFocus(form->txt1);
    form->btndel.click();

    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kSelectUser)});
    EXPECT_EQ(form->focused(), &form->List1);
    EXPECT_TRUE(platform.runs.empty());
    EXPECT_EQ(usersIn(siteFile()), (Users{"alice", "bob"}));
}

TEST_F(DeleteUserTest, CancelChangesNothing)
{
    openUsers({"alice", "bob", "carol"});
    form->List1.setListIndex(1);
    const std::string fileBefore = readFile(siteFile());
    const std::string iniBefore = readFile(dataIni());
    // The queued Cancel answers the confirmation.
    platform.messageAnswers.push_back(MsgAnswer::Cancel);

    form->btndel.click();
    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kAreYouSure)});
    EXPECT_TRUE(platform.runs.empty());
    EXPECT_EQ(readFile(siteFile()), fileBefore);
    EXPECT_EQ(readFile(dataIni()), iniBefore);
    EXPECT_EQ(form->List1.listIndex(), 1);
    // The selection's fields stay as selecting bob filled them, txt2 showing his remembered
    // password.
    EXPECT_EQ(form->txt1.text(), "bob");
    EXPECT_EQ(form->txt2.text(), "pw-bob");
    EXPECT_EQ(form->txt3.text(), hashIn(siteFile(), "bob"));
}

TEST_F(DeleteUserTest, DeletingOneOfThreeLeavesTwoAndForgetsOnlyThatPassword)
{
    openUsers({"alice", "bob", "carol"});
    const std::string bobHash = hashIn(siteFile(), "bob");
    form->List1.setListIndex(1);

    form->btndel.click();
    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kAreYouSure)});
    // runsMeant names the private copy by the site file and leaves out the -vi checks, so the one
    // run meant is the -D of bob.
    EXPECT_EQ(runsMeant(), (std::vector<Argv>{{htpasswdPath().string(), "-D", siteFile().string(), "bob"}}));
    EXPECT_EQ(usersIn(siteFile()), (Users{"alice", "carol"}));
    EXPECT_EQ(form->List1.items(), (Users{"alice", "carol"}));
    // After the delete no row is selected in any of the three lists, the fields are empty and the
    // focus is on txt1.
    EXPECT_EQ(form->List1.listIndex(), -1);
    EXPECT_EQ(form->lstuser.listIndex(), -1);
    EXPECT_EQ(form->lstpass.listIndex(), -1);
    EXPECT_EQ(form->txt1.text(), "");
    EXPECT_EQ(form->txt2.text(), "");
    EXPECT_EQ(form->txt3.text(), "");
    EXPECT_EQ(form->focused(), &form->txt1);
    EXPECT_TRUE(form->btndel.enabled());
    // Bob's hash appears nowhere in data.ini, while alice's and carol's entries stay.
    EXPECT_EQ(readFile(dataIni()).find(bobHash), std::string::npos);
    EXPECT_TRUE(remembered(hashIn(siteFile(), "alice")));
    EXPECT_TRUE(remembered(hashIn(siteFile(), "carol")));

    // With nothing selected after the delete, a second press asks for a user again.
    platform.messages.clear();
    form->btndel.click();
    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kSelectUser)});
}

TEST_F(DeleteUserTest, DeletingTheLastUserDisablesTheButton)
{
    openUsers({"solo"});
    form->List1.setListIndex(0);
    form->btndel.click();

    ASSERT_FALSE(platform.messages.empty());
    // Only the first box is compared: the confirmation.
    EXPECT_EQ(box(platform.messages[0]), box(kAreYouSure));
    EXPECT_TRUE(usersIn(siteFile()).empty());
    EXPECT_TRUE(form->List1.items().empty());
    // With no user left the button is disabled.
    EXPECT_FALSE(form->btndel.enabled());
}

TEST_F(DeleteUserTest, ToolThatCannotStartIsReportedAndChangesNothing)
{
    openUsers({"alice", "bob"});
    const std::string bobHash = hashIn(siteFile(), "bob");
    const std::string gone = (root / "gone" / "htpasswd").string();
    // data.ini's tool path now names a file that does not exist.
    Ini(dataIni()).iniwrite(keys::kLinks, keys::kHtpasswd, gone);
    form->List1.setListIndex(1);
    const std::string fileBefore = readFile(siteFile());
    const std::string iniBefore = readFile(dataIni());

    form->btndel.click();
    // The confirmation is followed by the error box, and neither the platform nor the window is
    // ended.
    EXPECT_EQ(boxesShown(), (std::vector<std::string>{box(kAreYouSure), box(kSomethingWrong)}));
    EXPECT_FALSE(platform.ended);
    EXPECT_FALSE(form->ended());
    EXPECT_EQ(readFile(siteFile()), fileBefore);
    EXPECT_EQ(readFile(dataIni()), iniBefore);
    EXPECT_EQ(form->List1.items(), (Users{"alice", "bob"}));
    EXPECT_EQ(form->List1.listIndex(), 1);
    // The selection still holds bob's row and hash, so the same delete can be tried again.
    EXPECT_EQ(form->lstpass.selectedText(), bobHash);
    EXPECT_EQ(form->txt1.text(), "bob");
    EXPECT_EQ(form->txt3.text(), bobHash);

    // The program goes on: with the tool back, the same delete works.
    Ini(dataIni()).iniwrite(keys::kLinks, keys::kHtpasswd, htpasswdPath().string());
    // Pressed again with the same selection once the real tool's path is back.
    form->btndel.click();
    EXPECT_EQ(usersIn(siteFile()), Users{"alice"});
    EXPECT_FALSE(remembered(bobHash));
}

// The user chosen in the list is deleted, whatever txt1 shows by then.
struct ChangedNameCase {
    const char* name;
    Users users;
    int selected;
    const char* typed;  // nullptr: txt1 left as the selection filled it
    const char* shown;  // what txt1 holds when btndel is pressed
    Users left;
    friend void PrintTo(const ChangedNameCase& c, std::ostream* os) { *os << c.name; }
};

class ChangedNameTest : public DeleteUserTest, public ::testing::WithParamInterface<ChangedNameCase> { };

TEST_P(ChangedNameTest, DeletesTheSelectedUser)
{
    const ChangedNameCase& c = GetParam();
    openUsers(c.users);
    // The user deleted is the one at the selected index of the list, here bob.
    const std::string deleted = c.users[static_cast<size_t>(c.selected)];
    const std::string deletedHash = hashIn(siteFile(), deleted);
    form->List1.setListIndex(c.selected);
    if (c.typed)
        form->txt1.userEdit(c.typed, static_cast<int>(std::string(c.typed).size()));
    ASSERT_EQ(form->txt1.text(), c.shown);

    form->btndel.click();
    ASSERT_FALSE(platform.runs.empty());
    // The user name is the last argument of the last run.
    EXPECT_EQ(platform.runs.back().back(), deleted);
    EXPECT_EQ(usersIn(siteFile()), c.left);
    EXPECT_FALSE(remembered(deletedHash));
    for (const auto& u : c.left)
        EXPECT_TRUE(remembered(hashIn(siteFile(), u))) << u;
}

INSTANTIATE_TEST_SUITE_P(Txt1, ChangedNameTest,
    ::testing::Values(
        ChangedNameCase{"EditedToAnotherUser", {"alice", "bob", "carol"}, 1, "alice", "alice", {"alice", "carol"}},
        ChangedNameCase{"Emptied", {"alice", "bob", "carol"}, 1, "", "", {"alice", "carol"}},
        // The listed name stays whole; typing into it cuts it back to another user's name.
        ChangedNameCase{
            "CutByTheFilterToAnotherUser", {"bob", "bob.smith", "carol"}, 1, "bob.smith2", "bob", {"bob", "carol"}}),
    CaseName{});

// A section of data.ini another listed user still needs, or the settings'
// own, is kept: section names match in any letter case, blanks around them not counted.
struct KeptSectionCase {
    const char* name;
    // Written into the file as it stands, so one row can differ from bob's hash in letter case or
    // blanks.
    const char* eveHash;  // the deleted user's hash as the file has it
    const char* section;  // the section that must stay, byte for byte
    friend void PrintTo(const KeptSectionCase& c, std::ostream* os) { *os << c.name; }
};

class KeptSectionTest : public DeleteUserTest, public ::testing::WithParamInterface<KeptSectionCase> { };

TEST_P(KeptSectionTest, DeletingAUserKeepsIt)
{
    const KeptSectionCase& c = GetParam();
    // The file is written by hand: bob's hash is fixed and eve's comes from the row, with eve
    // second.
    writeFile(siteFile(), std::string("bob:$apr1$AbCd$Shared0000000000000000\neve:") + c.eveHash + "\n");
    openFile(siteFile());
    // Bob's remembered password lives in the section that eve's hash must not remove.
    Ini(dataIni()).iniwrite("$apr1$AbCd$Shared0000000000000000", keys::kPass, "123456");
    const std::string iniBefore = readFile(dataIni());
    // The section the row names must be in data.ini before the delete, or the test proves nothing.
    ASSERT_NE(iniBefore.find(std::string("[") + c.section + "]"), std::string::npos);
    // Index 1 selects eve.
    form->List1.setListIndex(1);
    platform.messages.clear();

    form->btndel.click();
    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kAreYouSure)});
    EXPECT_EQ(usersIn(siteFile()), Users{"bob"});
    // Eve leaves the file, yet data.ini stays byte for byte: her hash names bob's section or the
    // settings' one.
    EXPECT_EQ(readFile(dataIni()), iniBefore);
}

INSTANTIATE_TEST_SUITE_P(Sections, KeptSectionTest,
    ::testing::Values(KeptSectionCase{"HashInOtherLetterCase", "$APR1$aBcD$sHARED0000000000000000",
                          "$apr1$AbCd$Shared0000000000000000"},
        KeptSectionCase{"HashWithBlanksAround", " $apr1$AbCd$Shared0000000000000000 ", "$apr1$AbCd$Shared0000000000000000"},
        KeptSectionCase{"HashReadingAsTheSettings", " LINKS", "links"}),
    CaseName{});

}  // namespace
}  // namespace kw::test
