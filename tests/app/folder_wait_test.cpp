// SPDX-License-Identifier: Apache-2.0
// A change that meets another window's lock on the folder: the window is kept
// alive, the status line says what it waits for, and the user may give up.

#include "form_fixture.h"
#include "support/named_text.h"

#include <functional>
#include <optional>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kw::test {
namespace {

// Another Keywarden process holding the folder's lock until it is ended.
class OtherWindow {
public:
    explicit OtherWindow(const std::filesystem::path& folder)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(folder.c_str(), O_RDONLY);
            if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(ready[1], "x", 1) == 1)
                ::pause();
            ::_exit(1);
        }
        char got = 0;
        ::close(ready[1]);
        holding_ = pid_ > 0 && ::read(ready[0], &got, 1) == 1;
        ::close(ready[0]);
    }
    ~OtherWindow() { end(); }
    bool holding() const { return holding_; }
    void end()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool holding_ = false;
};

using Users = std::vector<std::string>;

const std::string kKeepWaiting = "Another Keywarden window is changing a file in this folder.\r\nKeep waiting for it?";

struct WaitCase {
    const char* name;
    MsgAnswer answer;              // to the question whether to keep waiting
    bool releasedAfterTheQuestion;  // the other window ends its change then
    std::vector<std::string> messages;
    Users users;  // in the file afterwards
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class FolderWaitTest : public FormFixture, public ::testing::WithParamInterface<WaitCase> { };

TEST_P(FolderWaitTest, SaysWhatItWaitsForAndLetsTheUserGiveUp)
{
    const WaitCase& c = GetParam();
    startWithSite();
    makeFile(siteFile(), {{"bob", "pw-b"}});
    openFile(siteFile());
    platform.messages.clear();
    const std::string fileBefore = readFile(siteFile());
    const std::string iniBefore = readFile(dataIni());

    OtherWindow otherWindow(site());
    ASSERT_TRUE(otherWindow.holding());
    std::string statusWhileWaiting;
    // Each doEvents runs the hook once: it sets itself again.
    std::function<void()> watch = [&] {
        statusWhileWaiting = form->status.outcome();
        if (c.releasedAfterTheQuestion && !platform.messages.empty())
            otherWindow.end();
        platform.onDoEvents = watch;
    };
    platform.onDoEvents = watch;
    platform.messageAnswers.push_back(c.answer);
    form->ck1.setValue(0);
    submit("alice", "pw-a");

    EXPECT_EQ(statusWhileWaiting,
        "waiting for another Keywarden window to finish its change in " + site().string());
    EXPECT_EQ(platform.messageTexts(), c.messages);
    EXPECT_EQ(usersIn(siteFile()), c.users);
    if (c.users.size() == 1) {
        EXPECT_EQ(readFile(siteFile()), fileBefore);
    }
    EXPECT_EQ(readFile(dataIni()), iniBefore);
}

INSTANTIATE_TEST_SUITE_P(Answers, FolderWaitTest,
    ::testing::Values(WaitCase{"GivesUp", MsgAnswer::Cancel, false,
                          {kKeepWaiting,
                              "Another Keywarden window is changing a file in this folder.\r\n"
                              "The password file was not changed."},
                          {"bob"}},
        WaitCase{"WaitsUntilTheOtherWindowIsDone", MsgAnswer::Ok, true, {kKeepWaiting}, {"bob", "alice"}}),
    CaseName{});

}  // namespace
}  // namespace kw::test
#endif
