// SPDX-License-Identifier: Apache-2.0
// Files handed over by the desktop open as the open dialog opens them; the
// lists follow their file when another program changes it.

#include "app/startup_arguments.h"
#include "form_fixture.h"
#include "support/named_text.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Users = std::vector<std::string>;

// One row per handed-over file; PrintTo prints only the name, so a failing row is reported by that
// name.
struct HandedCase {
    const char* name;
    const char* file;     // under the site folder
    const char* message;  // the message shown, empty for none
    bool listed;          // the file's users are listed
    friend void PrintTo(const HandedCase& c, std::ostream* os) { *os << c.name; }
};

const HandedCase kHandedCases[] = {
    {"Good", ".htpasswd", "", true},
    {"WrongName", "x.htpasswd", "This is not an .htpasswd file!   ", false},
#ifndef _WIN32
    {"Fifo", "fifo/.htpasswd", ".htpasswd not created!   ", false},
#endif
    {"Missing", "gone/.htpasswd", ".htpasswd not created!   ", false},
};

// Every row starts from the same disk state, with both real files and the FIFO present, so the
// handed route and the dialog route see identical files.
class HandedFile : public FormFixture, public testing::WithParamInterface<HandedCase> {
protected:
    void SetUp() override
    {
        startWithSite();
        // Two users, so the accepted row can check both the names and their order, alice then bob.
        makeFile(site() / ".htpasswd", {{"alice", "pw-a"}, {"bob", "pw-b"}});
        // x.htpasswd holds a valid record, so its refusal can only come from its name.
        makeFile(site() / "x.htpasswd", {{"eve", "pw-e"}});
#ifndef _WIN32
        // The FIFO gets its own folder so it can carry the exact name .htpasswd beside the regular
        // file; a fatal failure here makes gtest skip the test body.
        fs::create_directories(site() / "fifo");
        ASSERT_EQ(::mkfifo((site() / "fifo" / ".htpasswd").c_str(), 0600), 0);
#endif
    }
};

// The same file through the open dialog and handed over: the same window after.
TEST_P(HandedFile, OpensExactlyAsTheOpenDialogOpensIt)
{
    // As a dialog gives it: the system's own separators.
    const fs::path file = site() / fs::path(GetParam().file).make_preferred();
    // Snapshot of the settings file before the hand-over, written back later so the dialog run
    // starts from the same remembered state.
    const std::string before = readFile(dataIni());
    // The handed route takes a plain string; make_preferred above gives it the platform
    // separators, as a dialog would.
    form->openHandedFile(file.string());
    // A handed file must never open a file dialog of its own.
    EXPECT_EQ(platform.fileDialogs.size(), 0u);
    // An empty message in the row means no message box may appear at all.
    EXPECT_EQ(platform.messageTexts(), GetParam().message[0] ? Users{GetParam().message} : Users{});
    // The window switches to update mode even when the file is refused.
    EXPECT_TRUE(form->Option2.value());
    EXPECT_EQ(form->Command1.caption(), "Update .htpasswd file...");
    if (GetParam().listed) {
        EXPECT_EQ(form->txtold.text(), file.string());
        EXPECT_EQ(form->List1.items(), (Users{"alice", "bob"}));
    } else {
        EXPECT_TRUE(form->List1.items().empty());
    }
    // What the hand-over left is captured here, so the dialog run is compared against it rather
    // than against fixed values.
    const Users handedMessages = platform.messageTexts();
    const std::string handedIni = readFile(dataIni());
    const std::string handedOld = form->txtold.text();

    // The dialog, from a fresh start, leaves the very same.
    form.reset();
    platform.messages.clear();
    writeFile(dataIni(), before);
    startAsIs();
    // The same file, this time through the open dialog route.
    openFile(file);
    EXPECT_EQ(platform.messageTexts(), handedMessages);
    EXPECT_EQ(readFile(dataIni()), handedIni);
    EXPECT_EQ(form->txtold.text(), handedOld);
}

INSTANTIATE_TEST_SUITE_P(Files, HandedFile, testing::ValuesIn(kHandedCases), CaseName{});

// A refused second file must leave the first file's path and users in place, not clear them.
TEST_F(FormFixture, AHandedFileAfterAnOpenOneKeepsTheOpenOneWhenRefused)
{
    startWithSite();
    makeFile(siteFile(), {{"alice", "pw-a"}});
    form->openHandedFile(siteFile().string());
    form->openHandedFile((site() / "x.htpasswd").string());
    EXPECT_EQ(platform.messageTexts(), (std::vector<std::string>{"This is not an .htpasswd file!   "}));
    EXPECT_EQ(form->txtold.text(), siteFile().string());
    EXPECT_EQ(form->List1.items(), (Users{"alice"}));
}

// The cases show that "--" ends option parsing, so the next argument is taken as a file even if it
// starts with a dash; that --version wins over a file given before it; and that an unknown option
// or two files give Wrong.
TEST(StartupArguments, AFileHelpVersionOrAReason)
{
    using A = StartupArguments::Action;
    struct Case {
        Users args;
        A action;
        std::string file;
    };
    const Case cases[] = {
        {{}, A::Run, ""},
        {{"/srv/.htpasswd"}, A::Run, "/srv/.htpasswd"},
        {{"--", "-odd/.htpasswd"}, A::Run, "-odd/.htpasswd"},
        {{"--help"}, A::Help, ""},
        {{"/srv/.htpasswd", "--version"}, A::Version, ""},
        {{"--", "--help"}, A::Run, "--help"},
        {{"-x"}, A::Wrong, ""},
        {{"a/.htpasswd", "b/.htpasswd"}, A::Wrong, ""},
    };
    // PrintToString attaches the argument list to any failure, since the loop cannot otherwise
    // tell which case failed.
    for (const Case& c : cases) {
        const StartupArguments parsed = parseStartupArguments(c.args);
        EXPECT_EQ(parsed.action, c.action) << testing::PrintToString(c.args);
        EXPECT_EQ(parsed.file, c.file) << testing::PrintToString(c.args);
        // An error text is required exactly for Wrong and forbidden for every other action.
        EXPECT_EQ(parsed.error.empty(), c.action != A::Wrong) << testing::PrintToString(c.args);
    }
}

// Another program (here the tool itself, as a script would run it) changes the open file.
class FollowFile : public FormFixture {
protected:
    // Each test starts with the site file open and alice and zoe listed, the baseline that
    // followListedFile compares against.
    void SetUp() override
    {
        startWithSite();
        makeFile(siteFile(), {{"alice", "pw-a"}, {"zoe", "pw-z"}});
        openFile(siteFile());
    }
    // Runs the real htpasswd with the given arguments; a nonzero exit status stops the test.
    void byAnotherProgram(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv{htpasswdPath().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(test::runForExitStatus(argv), 0);
    }
    // The status text expected once a change on disk has been noticed and the file read again.
    const std::string changed() const { return siteFile().string() + " was changed by another program: read again"; }
};

TEST_F(FollowFile, AUserAddedAndRemovedElsewhereShowsInTheList)
{
    // With the file unchanged, following must leave the status exactly as opening set it.
    const std::string opened = form->status.outcome();
    form->followListedFile();  // nothing changed: nothing read, nothing said
    EXPECT_EQ(form->status.outcome(), opened);

    // The htpasswd flags -b and -m add carol with an MD5 hash and the password given on the
    // command line.
    byAnotherProgram({"-bm", siteFile().string(), "carol", "pw-c"});
    form->followListedFile();
    // The newly added user appears last, in the order the file holds them.
    EXPECT_EQ(form->List1.items(), (Users{"alice", "zoe", "carol"}));
    EXPECT_EQ(form->status.outcome(), changed());
    EXPECT_EQ(form->status.fileText(), "File: " + siteFile().string() + ", 3 users");

    byAnotherProgram({"-D", siteFile().string(), "alice"});
    form->followListedFile();
    EXPECT_EQ(form->List1.items(), (Users{"zoe", "carol"}));
    // front() is only evaluated when the expectation fails, that is when the vector is not empty.
    EXPECT_TRUE(platform.messages.empty()) << platform.messageTexts().front();
}

// The hook runs inside the btndel handler's own message box, standing in for a watcher that fires
// mid-handler.
TEST_F(FollowFile, AChangeSeenWhileAHandlerRunsIsFollowedAfterIt)
{
    // The watcher fires while a message box of a handler is up.
    platform.onMessage = [this](const MessageBoxRequest&) {
        byAnotherProgram({"-bm", siteFile().string(), "carol", "pw-c"});
        form->followListedFile();
        // Inside the handler the list must stay as it was; the change is applied only after the
        // handler returns.
        EXPECT_EQ(form->List1.items(), (Users{"alice", "zoe"}));  // not in the middle of the handler
    };
    form->btndel.click();  // nothing selected: "Select user...   "
    // The hook is cleared before the checks so no later message box reruns the tool.
    platform.onMessage = nullptr;
    EXPECT_EQ(form->List1.items(), (Users{"alice", "zoe", "carol"}));
    EXPECT_EQ(form->status.outcome(), changed());
}

TEST_F(FollowFile, DeletingAUserAnotherProgramRemovedSaysSo)
{
    // Index 1 is zoe, still shown in the list though the next line removes her from the file.
    form->List1.setListIndex(1);  // zoe, still listed
    byAnotherProgram({"-D", siteFile().string(), "zoe"});
    form->btndel.click();
    // The delete reports the missing user in the status instead of failing, and the list is
    // refreshed from the file.
    EXPECT_EQ(form->status.outcome(), "zoe was no longer in " + siteFile().string() + ": nothing deleted");
    EXPECT_EQ(usersIn(siteFile()), (Users{"alice"}));
    EXPECT_EQ(form->List1.items(), (Users{"alice"}));
}

TEST_F(FollowFile, UpdatingAUserAnotherProgramRemovedSaysSo)
{
    form->List1.setListIndex(1);
    byAnotherProgram({"-D", siteFile().string(), "zoe"});
    // Updating a user who has vanished adds them again; the status names MD5 as the method used.
    submit("zoe", "pw-z2");
    EXPECT_EQ(form->status.outcome(), "zoe was no longer in " + siteFile().string() + ": added again with MD5");
    EXPECT_TRUE(passwordMatches(siteFile(), "zoe", "pw-z2"));
}

TEST_F(FollowFile, AFileRemovedElsewhereIsSaidOnce)
{
    // The removal is reported in the status line, never in a message box.
    fs::remove(siteFile());
    form->followListedFile();
    EXPECT_EQ(form->status.outcome(), siteFile().string() + " was removed by another program");
    EXPECT_TRUE(platform.messages.empty());
    // Once the file exists again, following reads it like any other change.
    makeFile(siteFile(), {{"bob", "pw-b"}});
    form->followListedFile();
    EXPECT_EQ(form->List1.items(), (Users{"bob"}));
}

}  // namespace
}  // namespace kw::test
