// SPDX-License-Identifier: Apache-2.0
// Names, passwords and paths holding characters a shell would act on reach the
// tool as they are, and nothing else runs.

#include "form_fixture.h"
#include "support/named_text.h"
#include "tool/command_line.h"
#include "tool/shellwait.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Users = std::vector<std::string>;
using Argv = std::vector<std::string>;

class ShellCharactersTest : public FormFixture {
protected:
    void SetUp() override { startWithSite(); }
    fs::path pwned() const { return root / "pwned"; }

#ifdef _WIN32
    // A user name may hold no ":", so the drive goes: the path from the drive's root.
    std::string trapPath() const
    {
        return pwned().relative_path().string();
    }
#else
    std::string trapPath() const
    {
        return pwned().string();
    }
#endif

    // `text` with every "{p}" replaced by the path of the file that must never appear.
    std::string withTrap(std::string text) const
    {
        for (size_t at = text.find("{p}"); at != std::string::npos; at = text.find("{p}", at))
            text.replace(at, 3, trapPath());
        return text;
    }

    // Opens the file, selects its only user and deletes it through the window.
    void deleteOnlyUser(const std::string& user)
    {
        openFile(siteFile());
        ASSERT_EQ(form->lstuser.items(), Users{user});
        form->List1.setListIndex(0);
        form->btndel.click();
        EXPECT_EQ(runsMeant().back(), (Argv{htpasswdPath().string(), "-D", siteFile().string(), user}));
        EXPECT_TRUE(usersIn(siteFile()).empty());
    }
};

// Names the Username filter lets through go the whole way through the window.
class NameThroughWindowTest : public ShellCharactersTest, public ::testing::WithParamInterface<NamedText> { };

TEST_P(NameThroughWindowTest, FileGetsExactlyThatName)
{
    const std::string user = GetParam().text;
    makeInFolder(site(), user, "pw-1");
    ASSERT_EQ(form->txt1.text(), user) << "the filter refuses this name";

    EXPECT_EQ(runsMeant().back(), (Argv{htpasswdPath().string(), "-c", "-mi", siteFile().string(), user}));
    EXPECT_EQ(platform.runInputs.back(), "pw-1");
    EXPECT_EQ(usersIn(siteFile()), Users{user});
    EXPECT_TRUE(passwordMatches(siteFile(), user, "pw-1"));
    EXPECT_EQ(form->txt3.text(), hashIn(siteFile(), user));

    deleteOnlyUser(user);
}

INSTANTIATE_TEST_SUITE_P(Names, NameThroughWindowTest,
    ::testing::Values(NamedText{"Pipe", "ad|min"}, NamedText{"DoubleQuote", "ad\"min"}, NamedText{"Backticks", "`id`"},
        NamedText{"Backslash", "ad\\min"}, NamedText{"At", "ad@min"}, NamedText{"LeadingDash", "-D"},
        NamedText{"PipeIntoCommand", "a|id"}, NamedText{"BracesBracketsTildeCaret", "{a}[b]~^"}),
    CaseName{});

// Names the filter refuses can still be in a file: they reach the tool
// straight as arguments, and the window deletes them by their full name.
class NameAtArgumentLevelTest : public ShellCharactersTest, public ::testing::WithParamInterface<NamedText> { };

TEST_P(NameAtArgumentLevelTest, FileGetsExactlyThatNameAndTheWindowDeletesIt)
{
    const std::string user = withTrap(GetParam().text);
    shellwait(platform, createCommandLine(htpasswdPath().string(), 'm', siteFile().string(), user), "pw-1",
        std::chrono::milliseconds{0});
    EXPECT_EQ(readFile(siteFile()).substr(0, user.size() + 1), user + ":");
    EXPECT_EQ(usersIn(siteFile()), Users{user});
    EXPECT_TRUE(passwordMatches(siteFile(), user, "pw-1"));

    deleteOnlyUser(user);
    EXPECT_FALSE(fs::exists(pwned()));
}

INSTANTIATE_TEST_SUITE_P(Names, NameAtArgumentLevelTest,
    ::testing::Values(NamedText{"CommandSubstitution", "$(touch {p})"}, NamedText{"Semicolon", ";touch {p}"},
        NamedText{"Backticks", "`touch {p}`"}, NamedText{"AndAnd", "a && touch {p}"},
        NamedText{"QuoteBreakout", "a' ; touch {p} ; '"}, NamedText{"SubstitutedId", "$(id)"},
        NamedText{"Redirection", "x > {p}"}),
    CaseName{});

TEST_F(ShellCharactersTest, PasswordReachesTheToolAsTypedAndIsRecalledAsTyped)
{
    // The password box refuses blanks only.
    const std::string password = withTrap("$(touch${IFS}{p});touch${IFS}{p}`touch${IFS}{p}`|\"'\\>{p}");
    makeInFolder(site(), "alice", password);
    ASSERT_EQ(form->txt2.text(), password);

    EXPECT_EQ(platform.runInputs.back(), password);
    EXPECT_TRUE(passwordMatches(siteFile(), "alice", password));
    EXPECT_FALSE(fs::exists(pwned()));

    openFile(siteFile());
    form->List1.setListIndex(0);
    EXPECT_EQ(form->txt2.text(), password);
}

TEST_F(ShellCharactersTest, FolderPathWithBlanksAndShellCharactersIsOneArgument)
{
#ifdef _WIN32
    // Windows allows no "|" in a file name.
    const fs::path odd = root / "my site $(id) `id`;&";
#else
    const fs::path odd = root / "my site $(id) `id`;|&";
#endif
    fs::create_directories(odd);
    makeInFolder(odd, "alice", "pw-a");

    EXPECT_EQ(runsMeant().back()[3], (odd / ".htpasswd").string());
    EXPECT_EQ(usersIn(odd / ".htpasswd"), Users{"alice"});

    openFile(odd / ".htpasswd");
    submit("bob", "pw-b");
    EXPECT_EQ(runsMeant().back(), (Argv{htpasswdPath().string(), "-mi", (odd / ".htpasswd").string(), "bob"}));
    EXPECT_EQ(usersIn(odd / ".htpasswd"), (Users{"alice", "bob"}));
}

}  // namespace
}  // namespace kw::test
