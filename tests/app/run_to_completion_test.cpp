// SPDX-License-Identifier: Apache-2.0
// Handlers run to completion: what the user does while one runs (a double
// or triple click on "Update .htpasswd file...", a selection, a delete, a
// close) reaches the window's shell, as it does in both views, and is dropped.

#include "app/view_shell.h"
#include "form_fixture.h"
#include "support/named_text.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kUsers{"alice", "bob", "carol"};

class RunToCompletionTest : public FormFixture {
protected:
    void SetUp() override
    {
        startWithSite();
        makeFile(siteFile(), {{"alice", "pw-a"}, {"bob", "pw-b"}, {"carol", "pw-c"}});
        openFile(siteFile());
        ASSERT_EQ(form->ck1.value(), 1) << "Remember user's password starts ticked";
        shell = std::make_unique<ViewShell>(*form, ViewShell::View{});
        form->txt1.setText("alice");
        form->txt2.setText("pw-new");
    }

    // Presses Command1 through the shell, as a view hands on a click.
    bool press()
    {
        return shell->forward([this] { form->Command1.click(); });
    }

    // One change made and remembered, the other users kept, nothing said.
    void expectOneChange()
    {
        EXPECT_EQ(runsMeant().size(), 1U);
        EXPECT_EQ(usersIn(siteFile()), kUsers);
        EXPECT_TRUE(passwordMatches(siteFile(), "alice", "pw-new"));
        EXPECT_TRUE(passwordMatches(siteFile(), "bob", "pw-b"));
        EXPECT_TRUE(platform.messages.empty()) << box(platform.messages.front());
        form->List1.setListIndex(0);
        EXPECT_EQ(form->txt2.text(), "pw-new") << "the password is remembered";
        EXPECT_FALSE(form->ended());
    }

    std::unique_ptr<ViewShell> shell;
};

// Presses made while the tool runs and while the cipher works on the
// password to remember (the change's last step before the file is replaced).
struct PressCase {
    const char* name;
    int whileToolRuns;
    int whileCiphering;
    friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

class RepeatedPressTest : public RunToCompletionTest, public ::testing::WithParamInterface<PressCase> { };

TEST_P(RepeatedPressTest, MakesOneChangeAndSaysNothingFalse)
{
    const PressCase& c = GetParam();
    int dropped = 0;
    const auto pressAgain = [&](int times) {
        for (int i = 0; i < times; ++i)
            dropped += press() ? 0 : 1;
    };
    // The change runs the tool twice: to change the copy, then to verify the new hash.
    platform.runOverride = [&](const sys::ToolRequest& request) {
        pressAgain(platform.runs.size() == 1 ? c.whileToolRuns : 0);
        return sys::runTool(request);
    };
    platform.onDoEvents = [&] { pressAgain(c.whileCiphering); };

    ASSERT_TRUE(press());
    ASSERT_FALSE(platform.onDoEvents) << "the cipher let no events through";
    EXPECT_EQ(dropped, c.whileToolRuns + c.whileCiphering);
    expectOneChange();
}

INSTANTIATE_TEST_SUITE_P(Clicks, RepeatedPressTest,
    ::testing::Values(PressCase{"DoubleClickWhileTheToolRuns", 1, 0}, PressCase{"TripleClickWhileTheToolRuns", 2, 0},
        PressCase{"DoubleClickWhileCiphering", 0, 1}, PressCase{"TripleClickWhileCiphering", 0, 2},
        PressCase{"ClicksThroughoutTheChange", 1, 2}),
    CaseName{});

TEST_F(RunToCompletionTest, OtherActionsWhileTheToolRunsAreDroppedToo)
{
    platform.runOverride = [&](const sys::ToolRequest& request) {
        EXPECT_FALSE(shell->forward([this] { form->List1.setListIndex(1); }));
        EXPECT_FALSE(shell->forward([this] { form->btndel.click(); }));
        EXPECT_FALSE(shell->close()) << "the window stays while a handler runs";
        return sys::runTool(request);
    };
    ASSERT_TRUE(press());
    platform.runOverride = nullptr;
    expectOneChange();
    EXPECT_TRUE(shell->close());
}

TEST_F(RunToCompletionTest, APressAfterTheChangeMakesTheNextOne)
{
    ASSERT_TRUE(press());
    form->txt1.setText("alice");
    form->txt2.setText("pw-later");
    ASSERT_TRUE(press());
    EXPECT_EQ(runsMeant().size(), 2U);
    EXPECT_TRUE(passwordMatches(siteFile(), "alice", "pw-later"));
    EXPECT_TRUE(platform.messages.empty()) << box(platform.messages.front());
}

}  // namespace
}  // namespace kw::test
