// SPDX-License-Identifier: Apache-2.0
// "New .htpasswd file" over an existing file: asked when users could be lost
// unseen, not on every remake of the file the lists show; and the titles of
// the program's own message boxes.

#include "form_fixture.h"
#include "support/named_text.h"

#include <stdexcept>

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Users = std::vector<std::string>;

const MessageBoxRequest kOverwriteExistingFile{
    "Overwrite the existing .htpasswd file?   ", MsgIcon::Information, MsgButtons::OkCancel, 1, "New file"};

enum class Before {
    TypedUserSelectedInTheFilesLists,  // the lists show the target, with the typed user selected
    OtherUserSelected,                 // the lists show the target, another user selected
    NoUserSelected,                    // the lists show the target, nobody selected
    ListsOfAnotherFile,                // the typed user selected, but in another file's lists
    EmptyFile,                         // the target exists and holds nothing
};

struct RemakeCase {
    const char* name;
    Before before;
    bool asked;
    friend void PrintTo(const RemakeCase& c, std::ostream* os) { *os << c.name; }
};

class NewFileOverwriteTest : public FormFixture, public ::testing::WithParamInterface<RemakeCase> {
protected:
    void SetUp() override { startWithSite(); }
};

TEST_P(NewFileOverwriteTest, AsksOnlyWhereUsersCouldBeLostUnseen)
{
    const RemakeCase& c = GetParam();
    if (c.before == Before::EmptyFile) {
        writeFile(siteFile(), "");
        platform.folderAnswers.push_back(site().string());
        form->btn1.click();
    } else if (c.before == Before::ListsOfAnotherFile) {
        makeFile(root / "other-site/.htpasswd", {{"alice", "pw-other"}});
        makeFile(siteFile(), {{"alice", "pw-a"}, {"bob", "pw-b"}});
        openFile(root / "other-site/.htpasswd");
        form->List1.setListIndex(0);
        platform.folderAnswers.push_back(site().string());
        form->btn1.click();
    } else {
        makeInFolder(site(), "alice", "pw-a");
        ASSERT_EQ(usersIn(siteFile()), Users{"alice"});
        if (c.before == Before::OtherUserSelected)
            form->txt1.setText("carol");
        if (c.before == Before::NoUserSelected)
            form->lstuser.setListIndex(-1);
    }
    platform.messages.clear();
    platform.messageAnswers.push_back(MsgAnswer::Cancel);
    const std::string before = readFile(siteFile());

    submit(form->txt1.text().empty() ? "alice" : form->txt1.text(), "pw-new");

    if (c.asked) {
        ASSERT_EQ(boxesShown(), std::vector<std::string>{box(kOverwriteExistingFile)});
        EXPECT_EQ(readFile(siteFile()), before);
    } else {
        EXPECT_TRUE(platform.messages.empty()) << platform.messages[0].text;
        EXPECT_EQ(usersIn(siteFile()).size(), 1u);
        EXPECT_TRUE(passwordMatches(siteFile(), form->txt1.text(), "pw-new"));
    }
}

INSTANTIATE_TEST_SUITE_P(Remakes, NewFileOverwriteTest,
    ::testing::Values(RemakeCase{"TypedUserSelectedInTheFilesLists", Before::TypedUserSelectedInTheFilesLists, false},
        RemakeCase{"OtherUserSelected", Before::OtherUserSelected, true},
        RemakeCase{"NoUserSelected", Before::NoUserSelected, true},
        RemakeCase{"ListsOfAnotherFile", Before::ListsOfAnotherFile, true},
        RemakeCase{"EmptyFile", Before::EmptyFile, false}),
    CaseName{});

// The classic boxes keep their titles, empty ones included; a box the
// program adds says whose it is.
TEST_F(FormFixture, OwnMessageBoxesAreTitledKeywarden)
{
    startWithSite();
    platform.runOverride = [](const sys::ToolRequest&) -> sys::ToolResult { throw std::runtime_error("lost"); };
    makeInFolder(site(), "alice", "pw-a");
    ASSERT_EQ(platform.messages.size(), 1u);
    // The catch-all names its reason, and the program goes on with the tool kept.
    EXPECT_EQ(platform.messages[0].text, "This operation could not be completed: lost");
    EXPECT_EQ(platform.messages[0].title, "Keywarden");
    EXPECT_FALSE(form->ended());
    EXPECT_EQ(iniValue(keys::kLinks, keys::kHtpasswd), htpasswdPath().string());

    platform.messages.clear();
    form->txt2.setText({});
    form->Command1.click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Something missing...   ");
    EXPECT_EQ(platform.messages[0].title, "");
}

}  // namespace
}  // namespace kw::test
