// SPDX-License-Identifier: Apache-2.0
// The tool's own verdict on a password: right, wrong, no such user, or no verdict.

#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "tool/command_line.h"
#include "tool/password_verification.h"
#include "tool/shellwait.h"

#include <gtest/gtest.h>

namespace kw::test {
namespace {

using Verdict = PasswordVerification::Verdict;

// One case is a test name, the user and password tried, and the verdict expected from the tool.
struct VerifyCase {
    const char* name;
    const char* user;
    const char* password;
    Verdict verdict;
    friend void PrintTo(const VerifyCase& c, std::ostream* os) { *os << c.name; }
};

class PasswordVerificationTest : public testing::TestWithParam<VerifyCase> { };

TEST_P(PasswordVerificationTest, TheToolJudges)
{
    TempFolder tmp;
    ScriptedPlatform platform(tmp.path());
    const std::string tool = htpasswdPath().string();
    const std::string file = (tmp / ".htpasswd").string();
    const std::chrono::milliseconds noLimit{0};
    // alice gets an MD5 hash and bob a SHA one, so Right is checked against two hash methods.
    ASSERT_EQ(shellwait(platform, createCommandLine(tool, 'm', file, "alice"), "Gr8 pass", noLimit).exitCode, 0);
    ASSERT_EQ(shellwait(platform, updateCommandLine(tool, 's', file, "bob"), "other", noLimit).exitCode, 0);
    // The content is kept to show that a verification, whatever its verdict, leaves the file byte
    // for byte as it was.
    const std::string before = readFile(file);

    const PasswordVerification result
        = verifyPassword(platform, tool, file, GetParam().user, GetParam().password, noLimit);
    EXPECT_EQ(result.verdict, GetParam().verdict) << result.toolError;
    EXPECT_EQ(readFile(file), before);
}

// WrongPassword drops only the last character, EmptyPassword sends nothing, and carol is not in
// the file. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(Verdicts, PasswordVerificationTest,
    testing::Values(VerifyCase{"RightMd5", "alice", "Gr8 pass", Verdict::Right},
        VerifyCase{"RightSha", "bob", "other", Verdict::Right},
        VerifyCase{"WrongPassword", "alice", "Gr8 pas", Verdict::Wrong},
        VerifyCase{"EmptyPassword", "bob", "", Verdict::Wrong},
        VerifyCase{"UnknownUser", "carol", "other", Verdict::UnknownUser}),
    [](const auto& info) { return std::string(info.param.name); });

// With no file there is nothing to judge, so the verdict is Failed rather than Wrong or
// UnknownUser, and toolError keeps the tool's reason.
TEST(PasswordVerification, AMissingFileGivesNoVerdictAndSaysWhy)
{
    TempFolder tmp;
    ScriptedPlatform platform(tmp.path());
    const PasswordVerification result = verifyPassword(
        platform, htpasswdPath().string(), (tmp / "none").string(), "alice", "pw", std::chrono::milliseconds{0});
    EXPECT_EQ(result.verdict, Verdict::Failed);
    EXPECT_FALSE(result.toolError.empty());
}

}  // namespace
}  // namespace kw::test
