// SPDX-License-Identifier: Apache-2.0
// The status line: the file the next action goes to, its users, and what the
// last action did, in words.

#include "form_fixture.h"

#include <functional>

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// Tests drive the form through the fixture and check the two texts of the status line: fileText
// names the file the next action writes and how many users it holds, and outcome says what the
// last event did. A parameterized suite starts each case from a made file with alice opened in the
// "Old file" mode and a "stale" outcome, runs one event, then compares the outcome with the case's
// expected words and requires outcomeSerial to have grown. Two single tests cover a tool that
// exits with an error and the help button when no browser starts.
TEST_F(FormFixture, StatusLineFollowsTheFileInUseAndItsUsers)
{
    startWithSite();
    // Before any folder is chosen, the file a make would create lies in the data folder.
    EXPECT_EQ(form->status.fileText(), "New file: " + (dataFolder() / ".htpasswd").string());
    platform.folderAnswers.push_back(site().string());
    form->btn1.click();
    EXPECT_EQ(form->status.fileText(), "New file: " + siteFile().string());

    // The file is made under another name and then moved, so its folder differs from the chosen
    // site and the line can be seen to follow the open file rather than the new-file target.
    makeFile(root / "other", {{"alice", "a1"}, {"bob", "b1"}});
    fs::create_directories(root / "old");
    fs::rename(root / "other", root / "old" / ".htpasswd");
    openFile(root / "old" / ".htpasswd");
    EXPECT_EQ(form->status.fileText(), "File: " + (root / "old" / ".htpasswd").string() + ", 2 users");
    form->List1.setListIndex(0);
    // An Ok answer is queued for the box the delete asks; the line then goes from "2 users" to the
    // singular "1 user".
    platform.messageAnswers.push_back(MsgAnswer::Ok);
    form->btndel.click();
    EXPECT_EQ(form->status.fileText(), "File: " + (root / "old" / ".htpasswd").string() + ", 1 user");

    // Back to "New .htpasswd file": the file a make would create, not the one still open.
    form->Option1.setValue(true);
    EXPECT_EQ(form->status.fileText(), "New file: " + siteFile().string());
}

// Each kind of event, from a window with alice's file open in the "Old file"
// mode and a stale outcome on the line: what the line says afterwards.
class StatusLineTruth;
// The expected words are a function run after the event, so they can read state the event leaves,
// such as newFileTarget.
struct StatusCase {
    const char* name;
    std::function<void(StatusLineTruth&)> event;
    std::function<std::string(StatusLineTruth&)> expected;
};

// The accessors hand protected fixture members to the lambdas in kStatusCases, which live outside
// the class.
class StatusLineTruth : public FormFixture, public ::testing::WithParamInterface<StatusCase> {
public:
    Form1& f() { return *form; }
    ScriptedPlatform& p() { return platform; }
    std::string file() const { return siteFile().string(); }
    std::filesystem::path otherFile() const { return root / "other" / ".htpasswd"; }
    void open(const std::filesystem::path& path) { openFile(path); }
    void type(const std::string& user, const std::string& password) { submit(user, password); }
    // zed's file sits in a folder of its own, so opening it changes the file in use.
    void makeOther()
    {
        std::filesystem::create_directories(root / "other");
        makeFile(otherFile(), {{"zed", "z1"}});
    }
    // The answer is queued before the click, since btn1 opens the folder dialog, which takes the
    // queued answer.
    void chooseFolder(const std::filesystem::path& folder)
    {
        platform.folderAnswers.push_back(folder.string());
        form->btn1.click();
    }
    std::filesystem::path siteFolder() const { return site(); }
};

const StatusCase kStatusCases[] = {
    {"Add", [](StatusLineTruth& c) { c.type("bob", "Bob-pw1"); },
        [](StatusLineTruth& c) { return "bob added with MD5 to " + c.file(); }},
    {"UpdateWithBcrypt",
        [](StatusLineTruth& c) {
            // bcrypt is chosen before the update so the outcome names that method instead of MD5.
            c.f().bcrypt.setValue(true);
            c.type("alice", "Alice-pw2");
        },
        [](StatusLineTruth& c) { return "alice updated with bcrypt in " + c.file(); }},
    {"Delete",
        [](StatusLineTruth& c) {
            c.f().List1.setListIndex(0);
            c.p().messageAnswers.push_back(MsgAnswer::Ok);
            c.f().btndel.click();
        },
        [](StatusLineTruth& c) { return "alice deleted from " + c.file(); }},
    {"DeleteCancelled",
        [](StatusLineTruth& c) {
            c.f().List1.setListIndex(0);
            c.p().messageAnswers.push_back(MsgAnswer::Cancel);
            c.f().btndel.click();
        },
        [](StatusLineTruth&) { return std::string("cancelled: nothing changed"); }},
    {"WeakerMethodCancelled",
        [](StatusLineTruth& c) {
            // A Cancel answer is queued for the box that follows choosing sha, so the update of
            // alice writes nothing.
            c.f().sha.setValue(true);
            c.p().messageAnswers.push_back(MsgAnswer::Cancel);
            c.type("alice", "Alice-pw2");
        },
        [](StatusLineTruth&) { return std::string("cancelled: nothing changed"); }},
    {"OverwriteCancelled",
        [](StatusLineTruth& c) {
            // The site folder already holds alice's file; cancelling the box that follows leaves
            // it as it was.
            c.chooseFolder(c.siteFolder());
            c.p().messageAnswers.push_back(MsgAnswer::Cancel);
            c.type("carol", "Carol-pw1");
        },
        [](StatusLineTruth&) { return std::string("cancelled: nothing changed"); }},
    {"Refused", [](StatusLineTruth& c) { c.type("", "pw"); },
        [](StatusLineTruth&) { return std::string("Something missing..."); }},
    {"OtherFileOpened",
        [](StatusLineTruth& c) {
            c.makeOther();
            c.open(c.otherFile());
        },
        [](StatusLineTruth& c) { return "Old file: working on " + c.otherFile().string(); }},
    {"NewFileMode", [](StatusLineTruth& c) { c.f().Option1.setValue(true); },
        [](StatusLineTruth& c) {
            // Read after the event, so the expected text uses whatever target the mode switch
            // produced.
            return "New .htpasswd file: a make writes " + c.f().newFileTarget();
        }},
    {"RefusedNameCharacter", [](StatusLineTruth& c) { c.f().txt1.setText("john_doe"); },
        [](StatusLineTruth&) { return std::string("a user name cannot hold \"_\": cut back to \"john\""); }},
    {"RefusedAccent", [](StatusLineTruth& c) { c.f().txt1.setText("ren\xC3\xA9"); },
        [](StatusLineTruth&) { return std::string("a user name cannot hold \"\xC3\xA9\": cut back to \"ren\""); }},
    {"RefusedPasswordBlank",
        [](StatusLineTruth& c) { c.f().txt2.setText("correct horse battery"); },
        [](StatusLineTruth&) { return std::string("a password cannot hold a blank: cut back before it"); }},
};

}  // namespace

TEST_P(StatusLineTruth, SaysWhatIsTrueAfterTheEvent)
{
    startWithSite();
    makeInFolder(site(), "alice", "Alice-pw1");
    // A make reports the file, the first user and the method, in that order.
    EXPECT_EQ(form->status.outcome(), siteFile().string() + " made with alice (MD5)");
    openFile(siteFile());
    // The serial is read after the stale outcome is set, so an event that sets nothing fails both
    // checks.
    form->status.setOutcome("stale");
    const std::uint64_t serial = form->status.outcomeSerial();
    GetParam().event(*this);
    EXPECT_EQ(form->status.outcome(), GetParam().expected(*this));
    // Each outcome is a new one to announce, the same words as before included.
    EXPECT_GT(form->status.outcomeSerial(), serial);
}

INSTANTIATE_TEST_SUITE_P(Events, StatusLineTruth, ::testing::ValuesIn(kStatusCases),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

namespace {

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
    // While the browser starts, help shows no message at all.
    form->btnnfo.click();
    EXPECT_TRUE(platform.messages.empty());
    platform.browserWorks = false;
    form->btnnfo.click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(box(platform.messages[0]),
        "[No web browser could be started. The page on htpasswd is:\r\n"
        "http://httpd.apache.org/docs/2.0/programs/htpasswd.html] icon=information ok default=1 "
        "title=[Help on password files]");
    // After the box, focus goes to the md5 option.
    EXPECT_EQ(form->focused(), &form->md5);
}

}  // namespace
}  // namespace kw::test
