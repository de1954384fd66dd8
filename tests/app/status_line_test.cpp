// SPDX-License-Identifier: Apache-2.0
// The status line: the file the next action goes to, its users, and what the
// last action did, in words.

#include "form_fixture.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

TEST_F(FormFixture, StatusLineFollowsTheFileInUseAndItsUsers)
{
    startWithSite();
    EXPECT_EQ(form->status.fileText(), "New file: " + (dataFolder() / ".htpasswd").string());
    platform.folderAnswers.push_back(site().string());
    form->btn1.click();
    EXPECT_EQ(form->status.fileText(), "New file: " + siteFile().string());

    makeFile(root / "other", {{"alice", "a1"}, {"bob", "b1"}});
    fs::create_directories(root / "old");
    fs::rename(root / "other", root / "old" / ".htpasswd");
    openFile(root / "old" / ".htpasswd");
    EXPECT_EQ(form->status.fileText(), "File: " + (root / "old" / ".htpasswd").string() + ", 2 users");
    form->List1.setListIndex(0);
    platform.messageAnswers.push_back(MsgAnswer::Ok);
    form->btndel.click();
    EXPECT_EQ(form->status.fileText(), "File: " + (root / "old" / ".htpasswd").string() + ", 1 user");

    // Back to "New .htpasswd file": the file a make would create, not the one still open.
    form->Option1.setValue(true);
    EXPECT_EQ(form->status.fileText(), "New file: " + siteFile().string());
}

TEST_F(FormFixture, StatusLineSaysWhatEachChangeDid)
{
    startWithSite();
    makeInFolder(site(), "alice", "Alice-pw1");
    EXPECT_EQ(form->status.outcome(), siteFile().string() + " made with alice");

    openFile(siteFile());
    submit("bob", "Bob-pw1");
    EXPECT_EQ(form->status.outcome(), "bob added to " + siteFile().string());
    const std::uint64_t serial = form->status.outcomeSerial();
    submit("bob", "Bob-pw2");
    EXPECT_EQ(form->status.outcome(), "bob updated in " + siteFile().string());
    submit("bob", "Bob-pw3");
    // The same words again are a new outcome, which a screen reader hears again.
    EXPECT_EQ(form->status.outcomeSerial(), serial + 2);

    form->List1.setListIndex(0);
    platform.messageAnswers.push_back(MsgAnswer::Ok);
    form->btndel.click();
    EXPECT_EQ(form->status.outcome(), "alice deleted from " + siteFile().string());
    EXPECT_TRUE(platform.messages.size() == 1) << platform.messageTexts().back();
}

TEST_F(FormFixture, StatusLineSaysAFailedChangeChangedNothing)
{
    startWithSite();
    makeInFolder(site(), "alice", "Alice-pw1");
    openFile(siteFile());
    // A tool that fails: the file stays as it was, and the line says so in one line.
    platform.runOverride = [](const sys::ToolRequest&) {
        sys::ToolResult result;
        result.exitCode = 1;
        result.errorOutput = "htpasswd: cannot do that\n";
        return result;
    };
    submit("bob", "Bob-pw1");
    ASSERT_EQ(platform.messages.size(), 1u);
    const std::string& outcome = form->status.outcome();
    EXPECT_TRUE(outcome.starts_with("nothing changed in " + siteFile().string() + ": ")) << outcome;
    EXPECT_EQ(outcome.find_first_of("\r\n"), std::string::npos) << outcome;
}

TEST_F(FormFixture, HelpWithoutABrowserShowsTheAddress)
{
    start();
    form->btnnfo.click();
    EXPECT_TRUE(platform.messages.empty());
    platform.browserWorks = false;
    form->btnnfo.click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(box(platform.messages[0]),
        "[No web browser could be started. The page on htpasswd is:\r\n"
        "http://httpd.apache.org/docs/2.0/programs/htpasswd.html] icon=information ok default=1 "
        "title=[Help on password files]");
    EXPECT_EQ(form->focused(), &form->md5);
}

}  // namespace
}  // namespace kw::test
