// SPDX-License-Identifier: Apache-2.0
// "Check password": the tool's verdict on the typed password, on the status
// line; the file and data.ini stay byte for byte as they were.

#include "form_fixture.h"
#include "support/named_text.h"
#include "support/run_program.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// One row of the verdict table: the user and password typed into the window and the status line
// expected after "Check password"; PrintTo gives each row its name in test output.
struct CheckCase {
    const char* name;
    const char* user;
    const char* password;
    // A std::string so the test can copy it and put the temporary file's path in place of the
    // placeholder.
    std::string outcome;  // "{file}" stands for the password file's path
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class CheckPassword : public FormFixture, public testing::WithParamInterface<CheckCase> { };

TEST_P(CheckPassword, SaysWhatTheToolFindsAndChangesNothing)
{
    // Alice is added by makeFile with MD5; bob is added straight with -B, a bcrypt hash, so the
    // one file holds both kinds of hash and the Md5 and Bcrypt rows check each.
    startWithSite();
    makeFile(siteFile(), {{"alice", "Alice-pw1"}});
    runAndWait({htpasswdPath().string(), "-Bb", siteFile().string(), "bob", "Bob-pw1"});
    openFile(siteFile());
    // Both files are read after the open, so whatever opening writes to data.ini does not count as
    // a change made by the check.
    const std::string fileBefore = readFile(siteFile());
    const std::string iniBefore = readFile(dataIni());

    form->txt1.setText(GetParam().user);
    form->txt2.setText(GetParam().password);
    form->btncheck.click();

    std::string expected = GetParam().outcome;
    // Only the first "{file}" is replaced; 6 is its length, so "check: no user carol in {file}"
    // becomes "check: no user carol in <root>/site/.htpasswd".
    if (const size_t at = expected.find("{file}"); at != std::string::npos)
        expected.replace(at, 6, siteFile().string());
    EXPECT_EQ(form->status.outcome(), expected);
    // gtest builds the streamed text only when the expectation fails, so front() is reached only
    // when a message was shown.
    EXPECT_TRUE(platform.messages.empty()) << platform.messageTexts().front();
    EXPECT_EQ(readFile(siteFile()), fileBefore);
    EXPECT_EQ(readFile(dataIni()), iniBefore);
    // The password went on the tool's standard input, never in its arguments.
    for (const auto& run : platform.runs)
        for (const std::string& arg : run)
            EXPECT_EQ(arg.find(GetParam().password), std::string::npos) << arg;
}

// WrongBcrypt differs from bob's password only in its first letter's case. The placeholder
// "no_data_found" gets the same answer as an empty password.
INSTANTIATE_TEST_SUITE_P(Verdicts, CheckPassword,
    testing::Values(CheckCase{"RightMd5", "alice", "Alice-pw1", "check: alice's password is right"},
        CheckCase{"RightBcrypt", "bob", "Bob-pw1", "check: bob's password is right"},
        CheckCase{"WrongMd5", "alice", "Alice-pw2", "check: alice's password is wrong"},
        CheckCase{"WrongBcrypt", "bob", "bob-pw1", "check: bob's password is wrong"},
        CheckCase{"UnknownUser", "carol", "Alice-pw1", "check: no user carol in {file}"},
        CheckCase{"NoPassword", "alice", "", "check: type a user name and a password first"},
        CheckCase{"PlaceholderIsNoPassword", "alice", "no_data_found", "check: type a user name and a password first"},
        CheckCase{"NoUser", "", "Alice-pw1", "check: type a user name and a password first"}),
    CaseName{});

TEST_F(FormFixture, CheckWithoutAFileSaysSoAndRunsNothing)
{
    start();
    // The dialog answers with nothing, so "Old file" leaves the window with no file open.
    platform.fileAnswers.push_back(std::nullopt);
    form->btn2.click();  // "Old file" with no file open
    form->txt1.setText("alice");
    form->txt2.setText("pw");
    form->btncheck.click();
    EXPECT_EQ(form->status.outcome(), "check: open a password file first");
    EXPECT_TRUE(platform.runs.empty());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FormFixture, CheckInNewModeAsksTheFileAMakeWouldReplace)
{
    startWithSite();
    makeFile(siteFile(), {{"alice", "Alice-pw1"}});
    // btn1 picks the folder for a new file, yet .htpasswd already sits there with alice, and the
    // check reads it.
    platform.folderAnswers.push_back(site().string());
    form->btn1.click();
    form->txt1.setText("alice");
    form->txt2.setText("Alice-pw1");
    form->btncheck.click();
    EXPECT_EQ(form->status.outcome(), "check: alice's password is right");
}

TEST_F(FormFixture, CheckWithAToolThatCannotStartReportsItAndGoesOn)
{
    startWithSite();
    makeFile(siteFile(), {{"alice", "Alice-pw1"}});
    openFile(siteFile());
    // Points data.ini's tool path at a file that does not exist.
    Ini(dataIni()).iniwrite(keys::kLinks, keys::kHtpasswd, (root / "gone" / "htpasswd").string());
    // Read after the bad path is written, so the comparison shows the check keeps that path.
    const std::string iniBefore = readFile(dataIni());
    form->txt1.setText("alice");
    form->txt2.setText("Alice-pw1");
    form->btncheck.click();
    EXPECT_EQ(form->status.outcome(), "check failed: the password tool could not be started");
    EXPECT_FALSE(form->ended());
    EXPECT_EQ(readFile(dataIni()), iniBefore);  // a check forgets no stored path
}

TEST_F(FormFixture, CheckOfAFileTheToolCannotReadGivesItsReason)
{
    startWithSite();
    makeFile(siteFile(), {{"alice", "Alice-pw1"}});
    openFile(siteFile());
    // The file vanishes after it is opened, so the tool starts but cannot read it; only the prefix
    // and a reason of at least one more character are required.
    fs::remove(siteFile());
    form->txt1.setText("alice");
    form->txt2.setText("Alice-pw1");
    form->btncheck.click();
    EXPECT_TRUE(form->status.outcome().starts_with("check failed: ")) << form->status.outcome();
    EXPECT_GT(form->status.outcome().size(), std::string("check failed: ").size());
}

}  // namespace
}  // namespace kw::test
