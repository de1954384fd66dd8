// SPDX-License-Identifier: Apache-2.0
// Opening an existing password file with btn2, and coming back to it with Option2.

#include "form_fixture.h"
#include "support/named_text.h"
#include "support/run_program.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Users = std::vector<std::string>;

// Warning shown when a picked file is not named exactly .htpasswd. kOpenFirst is the box a submit
// gets in old-file mode with no accepted file.
const MessageBoxRequest kNotAPasswordFile{
    "This is not an .htpasswd file!   ", MsgIcon::Exclamation, MsgButtons::Ok, 1, "Warning"};
const MessageBoxRequest kOpenFirst{
    "Open an Appach password file before   ", MsgIcon::Information, MsgButtons::Ok, 1, "Old file"};

// start() runs before the files exist; site holds alice and bob, and "other" receives refused
// files.
class OpenPasswordFileTest : public FormFixture {
protected:
    void SetUp() override
    {
        start();
        fs::create_directories(root / "site");
        fs::create_directories(root / "other");
        makeFile(site(), {{"alice", "pw-a"}, {"bob", "pw-b"}});
    }
    // Names the password file itself, not its folder.
    fs::path site() const { return root / "site" / ".htpasswd"; }

    // Mode checks shared by cases ending in old-file mode, whether or not a file is loaded. Layout
    // and btndel are left out because they depend on whether a file is known.
    void expectOldFileMode()
    {
        EXPECT_TRUE(form->Option2.value());
        EXPECT_FALSE(form->Option1.value());
        EXPECT_EQ(form->Command1.caption(), "Update .htpasswd file...");
        EXPECT_TRUE(form->List1.enabled());
        EXPECT_TRUE(form->ck2.enabled());
        EXPECT_EQ(form->ck2.value(), 0);
        EXPECT_EQ(form->oldflag, "1");
    }
};

TEST_F(OpenPasswordFileTest, AcceptedFileIsListedWithNobodySelected)
{
    form->txt1.setText("bob");
    form->txt2.setText("typed");
    form->txt3.setText("shown");
    openFile(site());

    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    const FileOpenRequest& dialog = platform.fileDialogs[0];
    EXPECT_EQ(dialog.title, "Open Apache htpasswd file");
    ASSERT_FALSE(dialog.filters.empty());
    EXPECT_EQ(dialog.filters[0], (FileFilter{"Encrypted file (*.htpasswd)", "*.htpasswd"}));
    // No file has been accepted yet, so the first dialog starts at the home folder.
    EXPECT_EQ(dialog.initialFolder, homeFolder().string());

    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(form->txtold.text(), site().string());
    // The accepted path is stored in the ini under the Links section.
    EXPECT_EQ(iniValue(keys::kLinks, keys::kUrl2), site().string());
    EXPECT_EQ(form->txt1.text(), "");
    EXPECT_EQ(form->txt2.text(), "");
    EXPECT_EQ(form->txt3.text(), "");
    EXPECT_EQ(form->List1.items(), (Users{"alice", "bob"}));
    EXPECT_EQ(form->lstuser.items(), (Users{"alice", "bob"}));
    // lstpass holds each user's hash in lstuser's order, so one index pairs a name with its hash.
    EXPECT_EQ(form->lstpass.items(), (Users{hashIn(site(), "alice"), hashIn(site(), "bob")}));
    EXPECT_EQ(form->List1.listIndex(), -1);
    EXPECT_EQ(form->lstuser.listIndex(), -1);
    EXPECT_EQ(form->lstpass.listIndex(), -1);
    EXPECT_TRUE(form->btndel.enabled());
    EXPECT_TRUE(form->List1.visible());
    expectOldFileMode();
}

// Dialogs after an acceptance start at the accepted file. A refused pick does not move that start,
// so the third dialog also starts at site.
TEST_F(OpenPasswordFileTest, DialogStartsAtHomeThenAtTheLastAcceptedFile)
{
    openFile(site());
    const fs::path refused = root / "other" / "x.htpasswd";
    makeFile(refused, {{"eve", "pw-e"}});
    openFile(refused);
    form->btn2.click();  // cancelled

    ASSERT_EQ(platform.fileDialogs.size(), 3u);
    EXPECT_EQ(platform.fileDialogs[0].initialFolder, homeFolder().string());
    EXPECT_EQ(platform.fileDialogs[1].initialFolder, site().string());
    EXPECT_EQ(platform.fileDialogs[2].initialFolder, site().string());
}

// Each parameter is a file name other than exactly .htpasswd: prefixed, upper case, suffixed, or
// without the dot.
class RefusedNameTest : public OpenPasswordFileTest, public ::testing::WithParamInterface<NamedText> { };

TEST_P(RefusedNameTest, WarnsAndKeepsWorkingOnTheAcceptedFile)
{
    openFile(site());
    const fs::path refused = root / "other" / GetParam().text;
    makeFile(refused, {{"eve", "pw-e"}});
    // Snapshot used to prove that later actions never write to the refused file.
    const std::string before = readFile(refused);
    // Cleared so that only the boxes from the refused open are compared.
    platform.messages.clear();

    openFile(refused);
    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kNotAPasswordFile)});
    EXPECT_EQ(iniValue(keys::kLinks, keys::kUrl2), site().string());
    EXPECT_EQ(form->txtold.text(), site().string());
    EXPECT_EQ(form->List1.items(), (Users{"alice", "bob"}));

    // What follows acts on the accepted file, never on the refused one.
    submit("carol", "pw-c");
    // carol is added to the accepted file, after its existing users.
    EXPECT_EQ(usersIn(site()), (Users{"alice", "bob", "carol"}));
    EXPECT_EQ(readFile(refused), before);
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
    ::testing::Values(NamedText{"PrefixedName", "x.htpasswd"}, NamedText{"UpperCase", ".HTPASSWD"},
        NamedText{"Suffixed", ".htpasswd.old"}, NamedText{"NoDot", "htpasswd"}),
    CaseName{});

TEST_F(OpenPasswordFileTest, RefusedNameWithoutAnAcceptedFileLeavesNothingToWorkOn)
{
    const fs::path refused = root / "other" / "x.htpasswd";
    makeFile(refused, {{"eve", "pw-e"}});
    const std::string before = readFile(refused);

    openFile(refused);
    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kNotAPasswordFile)});
    EXPECT_EQ(form->txtold.text(), "");
    EXPECT_EQ(iniValue(keys::kLinks, keys::kUrl2), "");
    EXPECT_TRUE(form->List1.items().empty());

    platform.messages.clear();
    submit("carol", "pw-c");
    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kOpenFirst)});
    // No tool run is recorded, so nothing was written anywhere.
    EXPECT_TRUE(platform.runs.empty());
    EXPECT_EQ(readFile(refused), before);
}

TEST_F(OpenPasswordFileTest, CancelWithAnOpenFileKeepsItAndListsItsUsersAnew)
{
    openFile(site());
    // Another hand changes the file meanwhile.
    runAndWait({htpasswdPath().string(), "-mb", site().string(), "dave", "pw-d"});

    // No answer is queued, so the dialog is cancelled. The kept file is read again and now lists
    // dave.
    form->btn2.click();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(form->txtold.text(), site().string());
    EXPECT_EQ(form->List1.items(), (Users{"alice", "bob", "dave"}));
    expectOldFileMode();
}

TEST_F(OpenPasswordFileTest, CancelWithoutAFileLeavesTheOldFileModeEmpty)
{
    // A cancelled dialog still switches to old-file mode, but with no file and an empty list.
    form->btn2.click();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(form->txtold.text(), "");
    EXPECT_TRUE(form->List1.items().empty());
    expectOldFileMode();

    submit("alice", "pw");
    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kOpenFirst)});
    EXPECT_TRUE(platform.runs.empty());
}

TEST_F(OpenPasswordFileTest, ReturningToTheOldFileModeReadsTheFileAgain)
{
    openFile(site());
    makeInFolder(root / "other", "zed", "pw-z");
    // Making a file in another folder through new-file mode replaces the lists with that file's
    // users.
    ASSERT_EQ(form->List1.items(), Users{"zed"});

    form->Option2.setValue(true);
    // Returning to Option2 reuses the accepted file without a dialog, so the count stays 1.
    EXPECT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(form->List1.items(), (Users{"alice", "bob"}));
    EXPECT_TRUE(form->btndel.enabled());
    EXPECT_EQ(form->Command1.caption(), "Update .htpasswd file...");

    // A delete now acts on the file whose users are shown.
    form->List1.setListIndex(1);
    form->btndel.click();
    EXPECT_EQ(usersIn(site()), Users{"alice"});
    EXPECT_EQ(usersIn(root / "other" / ".htpasswd"), Users{"zed"});
}

}  // namespace
}  // namespace kw::test
