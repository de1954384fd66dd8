// SPDX-License-Identifier: Apache-2.0
// Making and updating password files with Command1, against the real htpasswd.

#include "form_fixture.h"
#include "platform/paths.h"
#include "support/named_text.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Users = std::vector<std::string>;
using Argv = std::vector<std::string>;

// Each box is given as its text, icon, buttons, default button and title; the two overwrite
// questions share a text but differ in icon and default button.
const MessageBoxRequest kOverwriteOpenedFile{
    "Overwrite the existing .htpasswd file?   ", MsgIcon::Exclamation, MsgButtons::OkCancel, 2, "New file"};
const MessageBoxRequest kOverwriteExistingFile{
    "Overwrite the existing .htpasswd file?   ", MsgIcon::Information, MsgButtons::OkCancel, 1, "New file"};
// The \r\n line breaks and the trailing blanks are part of the exact expected text.
const MessageBoxRequest kOneUserWarning{"Warning!\r\n"
                                        "All data users will be deleted.\r\n"
                                        "If you want updating data for severals users,   \r\n"
                                        "don't use the 'One user' option.",
    MsgIcon::Exclamation, MsgButtons::OkCancel, 2, "Users list"};
const MessageBoxRequest kMissing{"Something missing...   ", MsgIcon::Exclamation, MsgButtons::Ok, 1, ""};
const MessageBoxRequest kPutAPassword{"Put a password please...   ", MsgIcon::Exclamation, MsgButtons::Ok, 1, ""};

class MakeOrUpdateTest : public FormFixture {
protected:
    void SetUp() override { startWithSite(); }
    // The tool path expected as the first element of every recorded run.
    static std::string tool() { return htpasswdPath().string(); }
    static bool allDigits(const std::string& s) { return s.find_first_not_of("0123456789") == std::string::npos; }
};

TEST_F(MakeOrUpdateTest, NewFileWithoutAFolderIsMadeInTheDataFolderAndItsPasswordRemembered)
{
    // No folder chosen and no file opened, so the new file goes to the data folder.
    submit("alice", "s3cret-pw");

    const fs::path file = dataFolder() / ".htpasswd";
    EXPECT_TRUE(platform.messages.empty());
    // -c creates the file and -mi asks for MD5 with the password read from standard input; the
    // file comes before the user.
    EXPECT_EQ(runsMeant(), (std::vector<Argv>{{tool(), "-c", "-mi", file.string(), "alice"}}));
    // To the change, then to the tool's check of the new hash: never in an argument.
    EXPECT_EQ(platform.runInputs, (std::vector<std::string>{"s3cret-pw", "s3cret-pw"}));
    EXPECT_EQ(usersIn(file), Users{"alice"});
    EXPECT_TRUE(passwordMatches(file, "alice", "s3cret-pw"));

    // After the read-back, txt3 and both lists show the new hash, and the boxes keep the user and
    // password.
    const std::string hash = hashIn(file, "alice");
    EXPECT_TRUE(hash.starts_with("$apr1$")) << hash;
    EXPECT_TRUE(form->txt3.enabled());
    EXPECT_EQ(form->txt3.text(), hash);
    EXPECT_EQ(form->lstuser.listIndex(), 0);
    EXPECT_EQ(form->lstpass.selectedText(), hash);
    EXPECT_EQ(form->txt1.text(), "alice");
    EXPECT_EQ(form->txt2.text(), "s3cret-pw");
    // The temporary file used by the read-back must be gone once it is done.
    EXPECT_FALSE(fs::exists(tmpDat()));

    // The remembered value is checked only for its length and for holding digits alone, never
    // compared with the password.
    const std::string stored = iniValue(hash, keys::kPass);
    EXPECT_EQ(stored.size(), 144u);
    EXPECT_TRUE(allDigits(stored)) << stored;
}

TEST_F(MakeOrUpdateTest, NewFileGoesToTheChosenFolderWhichTheNextBrowseOffers)
{
    makeInFolder(site(), "alice", "pw-a");

    // The first browse starts at the home folder; the prompt, title and flag value are checked as
    // they stand.
    ASSERT_EQ(platform.folderDialogs.size(), 1u);
    const FolderBrowseRequest& first = platform.folderDialogs[0];
    EXPECT_EQ(first.prompt, "Please choose a folder where the \r\n.htpasswd file will be saved :");
    EXPECT_EQ(first.title, "Browse Apache protected folder");
    EXPECT_EQ(first.initialFolder, homeFolder().string());
    EXPECT_EQ(first.flags, 0x4054u);
    EXPECT_EQ(form->txtnew.text(), site().string());
    // The chosen folder is also stored in the settings under kUrl1.
    EXPECT_EQ(iniValue(keys::kLinks, keys::kUrl1), site().string());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(usersIn(siteFile()), Users{"alice"});
    EXPECT_FALSE(fs::exists(dataFolder() / ".htpasswd"));

    // One trailing separator is dropped.
    platform.folderAnswers.push_back(site().string() + kPathSeparator);
    form->btn1.click();
    EXPECT_EQ(platform.folderDialogs[1].initialFolder, site().string());
    EXPECT_EQ(form->txtnew.text(), site().string());

    // Cancel forgets the folder in the window only: the next file goes to the data folder.
    form->btn1.click();
    EXPECT_EQ(form->txtnew.text(), "");
    // Cancel clears the folder box only; the stored folder in the settings stays.
    EXPECT_EQ(iniValue(keys::kLinks, keys::kUrl1), site().string());
    submit("bob", "pw-b");
    EXPECT_EQ(usersIn(dataFolder() / ".htpasswd"), Users{"bob"});
    EXPECT_EQ(usersIn(siteFile()), Users{"alice"});
}

// The file the window names as its target is the one the tool writes and the
// read-back lists, through every change of mode, folder and opened file.
TEST_F(MakeOrUpdateTest, TargetFileIsWhereTheToolWrites)
{
    // Checks that targetFile names the file, submits, then checks that the second-to-last argument
    // of the last run, just before the user, is that same file.
    const auto expectWrittenAtTarget = [this](const fs::path& expected, const std::string& user) {
        EXPECT_EQ(form->targetFile(), expected.string());
        // Assigning replaces the queue, so an Ok left over from an earlier step is never carried
        // into this one.
        platform.messageAnswers = {MsgAnswer::Ok};  // overwriting an existing new file
        submit(user, "pw-" + user);
        EXPECT_EQ(runsMeant().back().at(runsMeant().back().size() - 2), expected.string());
        EXPECT_TRUE(passwordMatches(expected, user, "pw-" + user));
        EXPECT_EQ(form->lstuser.selectedText(), user);
    };

    expectWrittenAtTarget(dataFolder() / ".htpasswd", "fresh");
    makeInFolder(site(), "alice", "pw-alice");
    EXPECT_EQ(form->targetFile(), siteFile().string());
    EXPECT_EQ(form->newFileTarget(), siteFile().string());

    // A cancelled folder choice falls back to the data folder.
    platform.folderAnswers.push_back("");
    form->btn1.click();
    expectWrittenAtTarget(dataFolder() / ".htpasswd", "again");

    openFile(siteFile());
    expectWrittenAtTarget(siteFile(), "bob");
    // With a file opened, the new-file target falls back to the data folder.
    EXPECT_EQ(form->newFileTarget(), (dataFolder() / ".htpasswd").string());

    // Across all four writes exactly one message box was shown.
    EXPECT_EQ(platform.messageTexts().size(), 1u);

    // "Old file" without an opened file has no target.
    form.reset();
    startAsIs();
    // With no file opened and "Old file" chosen, no target file is named.
    form->btn2.click();
    EXPECT_EQ(form->targetFile(), "");
}

// The file the lists show, remade for the user selected in them, loses nobody unseen.
TEST_F(MakeOrUpdateTest, RemakingTheFileOfTheSelectedUserAsksNothing)
{
    submit("alice", "first-pw");
    EXPECT_TRUE(platform.messages.empty());
    form->txt2.setText("second-pw");
    // Remaking the same file for the selected user asks nothing before overwriting it.
    form->Command1.click();

    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(usersIn(dataFolder() / ".htpasswd"), Users{"alice"});
    EXPECT_TRUE(passwordMatches(dataFolder() / ".htpasswd", "alice", "second-pw"));
}

TEST_F(MakeOrUpdateTest, UpdateChangesOneUserAndKeepsTheOthers)
{
    makeFile(siteFile(), {{"alice", "pw-a"}, {"bob", "pw-b"}});
    openFile(siteFile());

    submit("bob", "new-pw-b");
    EXPECT_TRUE(platform.messages.empty());
    // An update runs without -c, so the tool changes one record and keeps the rest.
    EXPECT_EQ(runsMeant().back(), (Argv{tool(), "-mi", siteFile().string(), "bob"}));
    EXPECT_EQ(usersIn(siteFile()), (Users{"alice", "bob"}));
    EXPECT_TRUE(passwordMatches(siteFile(), "alice", "pw-a"));
    EXPECT_TRUE(passwordMatches(siteFile(), "bob", "new-pw-b"));
    EXPECT_EQ(form->List1.items(), (Users{"alice", "bob"}));
    // The lists select the user just written: bob at index 1, then carol, appended, at index 2.
    EXPECT_EQ(form->lstuser.listIndex(), 1);
    EXPECT_EQ(form->txt3.text(), hashIn(siteFile(), "bob"));
    EXPECT_FALSE(iniValue(hashIn(siteFile(), "bob"), keys::kPass).empty());

    submit("carol", "pw-c");
    EXPECT_EQ(usersIn(siteFile()), (Users{"alice", "bob", "carol"}));
    EXPECT_EQ(form->lstuser.listIndex(), 2);
    EXPECT_EQ(form->txt3.text(), hashIn(siteFile(), "carol"));
}

TEST_F(MakeOrUpdateTest, OneUserOnlyWithOneListedUserRebuildsTheFileWithoutWarning)
{
    makeFile(siteFile(), {{"alice", "pw-a"}});
    openFile(siteFile());
    // With only one user listed, "One user only" rebuilds the file with -c and shows no warning.
    form->ck2.setValue(1);

    submit("zed", "pw-z");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(runsMeant().back(), (Argv{tool(), "-c", "-mi", siteFile().string(), "zed"}));
    EXPECT_EQ(usersIn(siteFile()), Users{"zed"});
}

TEST_F(MakeOrUpdateTest, ShaHashesTheFileWithSb)
{
    form->sha.setValue(true);
    makeInFolder(site(), "alice", "pw-sha");

    // SHA is asked for with -si, the same stdin password route as MD5.
    EXPECT_EQ(runsMeant().back(), (Argv{tool(), "-c", "-si", siteFile().string(), "alice"}));
    const std::string hash = hashIn(siteFile(), "alice");
    EXPECT_TRUE(hash.starts_with("{SHA}")) << hash;
    EXPECT_EQ(form->txt3.text(), hash);
    EXPECT_TRUE(passwordMatches(siteFile(), "alice", "pw-sha"));
}

// --- questions before a file is overwritten -------------------------------------

enum class Setup {
    OpenedThenNewInItsFolder,  // txtold names the target, nobody selected
    NewOverExistingFile,       // the target exists, nobody selected
    OldFileOneUserOnly,        // two users listed, "One user only" ticked
    NewOverFileOfOtherLists,   // the lists show another file, with the typed user selected
    OldFileNotReadable,        // "One user only" on a file that did not read as a password file
};

// answers are queued in order; asked lists the boxes expected in order; overwritten says whether
// the tool must have run with -c.
struct QuestionCase {
    const char* name;
    Setup setup;
    std::vector<MsgAnswer> answers;
    std::vector<MessageBoxRequest> asked;
    bool overwritten;
    friend void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }
};

class OverwriteQuestionTest : public MakeOrUpdateTest, public ::testing::WithParamInterface<QuestionCase> { };

TEST_P(OverwriteQuestionTest, OnlyOkEverywhereLetsTheToolRun)
{
    const QuestionCase& c = GetParam();
    makeFile(siteFile(), {{"alice", "pw-a"}, {"bob", "pw-b"}});
    // Appending a line that is no record makes the file fail to read as a password file.
    if (c.setup == Setup::OldFileNotReadable)
        writeFile(siteFile(), readFile(siteFile()) + "a line that is no record\n");
    // Another file is opened and zed selected, so the lists show a different file that holds the
    // typed user.
    if (c.setup == Setup::NewOverFileOfOtherLists) {
        const fs::path other = root / "other/.htpasswd";
        fs::create_directories(other.parent_path());
        makeFile(other, {{"zed", "pw-old"}});
        openFile(other);
        form->List1.setListIndex(0);
    } else if (c.setup != Setup::NewOverExistingFile)
        openFile(siteFile());
    // Rows that keep the opened file tick "One user only"; the others choose the site folder for a
    // new file.
    if (c.setup == Setup::OldFileOneUserOnly || c.setup == Setup::OldFileNotReadable)
        form->ck2.setValue(1);
    else {
        platform.folderAnswers.push_back(site().string());
        form->btn1.click();
    }
    // Messages and runs from the setup are dropped so only those of the submit are checked.
    platform.messages.clear();
    platform.runs.clear();
    platform.messageAnswers.assign(c.answers.begin(), c.answers.end());
    const std::string before = readFile(siteFile());

    submit("zed", "pw-z");

    std::vector<std::string> asked;
    for (const auto& m : c.asked)
        asked.push_back(box(m));
    // A Cancel stops the questions: OpenedFileOkThenCancel shows two boxes and the tool never
    // runs.
    EXPECT_EQ(boxesShown(), asked);
    if (c.overwritten) {
        ASSERT_EQ(runsMeant().size(), 1u);
        EXPECT_EQ(runsMeant()[0][1], "-c");
        EXPECT_EQ(usersIn(siteFile()), Users{"zed"});
        EXPECT_TRUE(passwordMatches(siteFile(), "zed", "pw-z"));
    } else {
        EXPECT_TRUE(platform.runs.empty());
        EXPECT_EQ(readFile(siteFile()), before);
        // After a cancel nothing is remembered under alice's hash.
        EXPECT_EQ(iniValue(hashIn(siteFile(), "alice"), keys::kPass), "");
    }
}

// Only an opened file in the new file's own folder asks twice, and both answers must be Ok for the
// file to be overwritten.
INSTANTIATE_TEST_SUITE_P(Answers, OverwriteQuestionTest,
    ::testing::Values(QuestionCase{"OpenedFileCancel", Setup::OpenedThenNewInItsFolder, {MsgAnswer::Cancel},
                          {kOverwriteOpenedFile}, false},
        QuestionCase{"OpenedFileOkThenCancel", Setup::OpenedThenNewInItsFolder, {MsgAnswer::Ok, MsgAnswer::Cancel},
            {kOverwriteOpenedFile, kOverwriteExistingFile}, false},
        QuestionCase{"OpenedFileOkOk", Setup::OpenedThenNewInItsFolder, {MsgAnswer::Ok, MsgAnswer::Ok},
            {kOverwriteOpenedFile, kOverwriteExistingFile}, true},
        QuestionCase{
            "ExistingFileCancel", Setup::NewOverExistingFile, {MsgAnswer::Cancel}, {kOverwriteExistingFile}, false},
        QuestionCase{"ExistingFileOk", Setup::NewOverExistingFile, {MsgAnswer::Ok}, {kOverwriteExistingFile}, true},
        QuestionCase{"WarningCancel", Setup::OldFileOneUserOnly, {MsgAnswer::Cancel}, {kOneUserWarning}, false},
        QuestionCase{"WarningOk", Setup::OldFileOneUserOnly, {MsgAnswer::Ok}, {kOneUserWarning}, true},
        QuestionCase{
            "OtherListsCancel", Setup::NewOverFileOfOtherLists, {MsgAnswer::Cancel}, {kOverwriteExistingFile}, false},
        QuestionCase{"OtherListsOk", Setup::NewOverFileOfOtherLists, {MsgAnswer::Ok}, {kOverwriteExistingFile}, true},
        QuestionCase{"NoPasswordFileCancel", Setup::OldFileNotReadable, {MsgAnswer::Cancel}, {kOneUserWarning}, false},
        QuestionCase{"NoPasswordFileOk", Setup::OldFileNotReadable, {MsgAnswer::Ok}, {kOneUserWarning}, true}),
    CaseName{});

// --- input checks ---------------------------------------------------------------

struct MissingCase {
    const char* name;
    const char* user;
    const char* password;
    // A pointer to the box that must hold the focus after the message.
    TextBox Form1::*focus;
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class MissingInputTest : public MakeOrUpdateTest, public ::testing::WithParamInterface<MissingCase> { };

TEST_P(MissingInputTest, StopsWithOneMessageAndFocusOnAnEmptyField)
{
    const MissingCase& c = GetParam();
    // The focus starts on Command1 so the check below proves the handler moved it.
    form->setFocus(form->Command1);
    submit(c.user, c.password);

    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kMissing)});
    EXPECT_EQ(form->focused(), &(form.get()->*c.focus));
    EXPECT_TRUE(platform.runs.empty());
    // Stopping at the message means no file is made in the data folder.
    EXPECT_FALSE(fs::exists(dataFolder() / ".htpasswd"));
}

INSTANTIATE_TEST_SUITE_P(Fields, MissingInputTest,
    ::testing::Values(MissingCase{"Both", "", "", &Form1::txt1}, MissingCase{"Password", "alice", "", &Form1::txt2},
        MissingCase{"User", "", "pw", &Form1::txt1}),
    CaseName{});

TEST_F(MakeOrUpdateTest, NoDataFoundIsNoPassword)
{
    form->setFocus(form->Command1);
    // The placeholder typed as a password counts as no password: the box is cleared and gets the
    // focus.
    submit("alice", "no_data_found");

    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kPutAPassword)});
    EXPECT_EQ(form->focused(), &form->txt2);
    EXPECT_EQ(form->txt2.text(), "");
    EXPECT_TRUE(platform.runs.empty());
}

// --- remembered passwords -------------------------------------------------------

TEST_F(MakeOrUpdateTest, UntickedRememberStoresNothing)
{
    // With ck1 unticked, the new hash appears nowhere in the settings file.
    form->ck1.setValue(0);
    submit("alice", "pw-a");
    const std::string hash = hashIn(dataFolder() / ".htpasswd", "alice");
    ASSERT_FALSE(hash.empty());
    EXPECT_EQ(readFile(dataIni()).find(hash), std::string::npos);
}

// The old hash's section stays: another file may hold the same hash (SHA has
// no salt), and no one file can tell that it is no longer needed.
TEST_F(MakeOrUpdateTest, ANewPasswordKeepsTheOldHashesSection)
{
    makeFile(siteFile(), {{"alice", "pw-a"}});
    openFile(siteFile());
    // bob is added with a salted MD5 hash, so the second password gives a different hash.
    submit("bob", "first-pw");
    const std::string firstHash = hashIn(siteFile(), "bob");
    const std::string firstValue = iniValue(firstHash, keys::kPass);
    submit("bob", "second-pw");

    EXPECT_NE(hashIn(siteFile(), "bob"), firstHash);
    // The first hash's remembered value is left unchanged after the second submit.
    EXPECT_EQ(iniValue(firstHash, keys::kPass), firstValue);
    form->List1.setListIndex(1);
    // Selecting bob recalls the newest password.
    EXPECT_EQ(form->txt2.text(), "second-pw");
}

// SHA has no salt: the same password gives the same hash, which stays remembered.
TEST_F(MakeOrUpdateTest, AShaPasswordSubmittedAgainIsRemembered)
{
    makeFile(siteFile(), {{"alice", "pw-a"}});
    openFile(siteFile());
    form->sha.setValue(true);
    form->ck1.setValue(0);
    submit("bob", "same-pw");
    const std::string hash = hashIn(siteFile(), "bob");
    // Nothing was remembered for the first submit, with ck1 unticked.
    EXPECT_EQ(iniValue(hash, keys::kPass), "");

    form->ck1.setValue(1);
    submit("bob", "same-pw");
    // The same SHA password gives the same hash, now remembered because ck1 is ticked.
    EXPECT_EQ(hashIn(siteFile(), "bob"), hash);
    form->List1.setListIndex(1);
    EXPECT_EQ(form->txt2.text(), "same-pw");
}

// Two users with one SHA password share a hash, and so its section.
TEST_F(MakeOrUpdateTest, AHashAnotherUserStillHasStaysRemembered)
{
    makeFile(siteFile(), {{"alice", "pw-a"}});
    openFile(siteFile());
    form->sha.setValue(true);
    submit("bob", "shared-pw");
    submit("carol", "shared-pw");
    const std::string shared = hashIn(siteFile(), "bob");
    ASSERT_EQ(hashIn(siteFile(), "carol"), shared);

    // Changing bob's password must not drop the hash carol still uses.
    submit("bob", "own-pw");
    form->List1.setListIndex(2);
    EXPECT_EQ(form->txt1.text(), "carol");
    EXPECT_EQ(form->txt2.text(), "shared-pw");

    // Deleting carol, the last user of that hash, forgets it.
    form->btndel.click();
    EXPECT_EQ(iniValue(shared, keys::kPass), "");
    // bob's new hash is still remembered.
    EXPECT_NE(iniValue(hashIn(siteFile(), "bob"), keys::kPass), "");
}

TEST_F(MakeOrUpdateTest, ReadBackWithoutTheUserStoresNoNamelessSection)
{
    // The tool cannot make a file in a folder that does not exist.
    makeInFolder(root / "no-such-folder", "alice", "pw-a");

    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kNotCreated)});
    EXPECT_EQ(form->lstpass.listIndex(), -1);
    // No section with an empty name may be written, and the window must not end.
    EXPECT_EQ(readFile(dataIni()).find("[]"), std::string::npos);
    EXPECT_EQ(iniValue("", keys::kPass), "");
    EXPECT_EQ(form->txt3.text(), "");
    EXPECT_FALSE(form->ended());
}

// --- the error path ---------------------------------------------------------------

TEST_F(MakeOrUpdateTest, ToolThatCannotStartEndsTheProgramAndForgetsItsPath)
{
    makeFile(siteFile(), {{"alice", "pw-a"}});
    openFile(siteFile());
    // A leftover temporary file, which the failure path must remove.
    writeFile(tmpDat(), "alice:H\r\n");  // as a read would have it for a moment
    // The stored tool path points at a program that does not exist, so starting it fails.
    Ini(dataIni()).iniwrite(keys::kLinks, keys::kHtpasswd, (root / "gone" / "htpasswd").string());
    const std::string before = readFile(siteFile());

    submit("bob", "pw-b");

    // After the failure the stored tool path is cleared, the opened file's path is kept under
    // kUrl2, the program ends and the file is left untouched.
    EXPECT_EQ(boxesShown(), std::vector<std::string>{box(kSomethingWrong)});
    EXPECT_EQ(iniValue(keys::kLinks, keys::kHtpasswd), "");
    EXPECT_EQ(iniValue(keys::kLinks, keys::kUrl2), siteFile().string());
    EXPECT_FALSE(fs::exists(tmpDat()));
    EXPECT_TRUE(platform.ended);
    EXPECT_TRUE(form->ended());
    EXPECT_EQ(readFile(siteFile()), before);
}

}  // namespace
}  // namespace kw::test
