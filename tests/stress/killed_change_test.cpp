// SPDX-License-Identifier: Apache-2.0
// Keywarden killed at each step of a change: the next start finds the
// password file old or new, never anything between; no working file left
// anywhere; and the user's remembered password still there for whichever
// version the file holds.

#include "app/form_fixture.h"
#include "support/named_text.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Users = std::vector<std::string>;

struct KillAt {
    const char* name;
    sys::ChangeStep step;
    friend void PrintTo(const KillAt& c, std::ostream* os) { *os << c.name; }
};

class KilledChangeTest : public FormFixture, public ::testing::WithParamInterface<KillAt> {
protected:
    // The update of alice in a child process, which is killed at `step`.
    void updateKilledAt(sys::ChangeStep step)
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform.stepHook = [step](sys::ChangeStep now) {
                if (now == step)
                    ::kill(::getpid(), SIGKILL);
            };
            submit("alice", "pw-new");
            ::_exit(0);  // the step was never reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the change ran to its end";
    }

    static bool holdsWorkingFiles(const fs::path& folder)
    {
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".keywarden-") != std::string::npos)
                return true;
        return false;
    }
};

TEST_P(KilledChangeTest, TheNextStartFindsTheFileOldOrNewAndThePasswordRemembered)
{
    startWithSite();
    makeFile(siteFile(), {{"bob", "pw-b"}, {"carol", "pw-c"}});
    openFile(siteFile());
    submit("alice", "pw-a");
    const std::string before = readFile(siteFile());
    const std::string bobsLine = "bob:" + hashIn(siteFile(), "bob") + "\n";

    updateKilledAt(GetParam().step);

    platform.messages.clear();
    startAsIs();
    EXPECT_EQ(platform.messageTexts(), std::vector<std::string>{});
    EXPECT_FALSE(holdsWorkingFiles(site()));
    EXPECT_FALSE(holdsWorkingFiles(dataFolder()));
    const std::string after = readFile(siteFile());
    const bool isNew = after != before;
    if (isNew) {
        EXPECT_TRUE(passwordMatches(siteFile(), "alice", "pw-new"));
        EXPECT_TRUE(after.starts_with(bobsLine)) << after;
        EXPECT_EQ(usersIn(siteFile()), (Users{"bob", "carol", "alice"}));
    }
    openFile(siteFile());
    const auto& items = form->List1.items();
    form->List1.setListIndex(static_cast<int>(std::find(items.begin(), items.end(), "alice") - items.begin()));
    EXPECT_EQ(form->txt2.text(), isNew ? "pw-new" : "pw-a");
}

const KillAt kSteps[] = {
    {"CopyMade", sys::ChangeStep::CopyMade},
    {"ToolEnded", sys::ChangeStep::ToolEnded},
    {"Checked", sys::ChangeStep::Checked},
    {"Remembered", sys::ChangeStep::Remembered},
    {"Renamed", sys::ChangeStep::Renamed},
};
INSTANTIATE_TEST_SUITE_P(Steps, KilledChangeTest, ::testing::ValuesIn(kSteps), CaseName{});

}  // namespace
}  // namespace kw::test
