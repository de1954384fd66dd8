// SPDX-License-Identifier: Apache-2.0
// The check after a run of the tool: what it must have done, and nothing else.

#include "passfile/change_check.h"
#include "support/named_text.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

struct Case {
    const char* name;
    ChangeKind kind;
    const char* before;
    const char* after;
    bool ok;
    const char* oldHash;
    const char* newHash;
    bool oldHashShared;
};

const Case kCases[] = {
    {"UpdateReplacesInPlace", ChangeKind::Update, "a:1\nbob:2\nc:3\n", "a:1\nbob:9\nc:3\n", true, "2", "9", false},
    {"UpdateAppends", ChangeKind::Update, "a:1\n", "a:1\nbob:9\n", true, "", "9", false},
    {"UpdateKeepsCommentsAndBlankLines", ChangeKind::Update, "# x\n\na:1\n", "# x\n\na:1\nbob:9\n", true, "", "9",
        false},
    {"UpdateWithTheSameHash", ChangeKind::Update, "bob:{SHA}x\n", "bob:{SHA}x\n", true, "{SHA}x", "{SHA}x", false},
    {"OldHashOfAnotherUserToo", ChangeKind::Update, "a:2\nbob:2\n", "a:2\nbob:9\n", true, "2", "9", true},
    {"UpdateThatLostAUser", ChangeKind::Update, "a:1\nbob:2\nc:3\n", "a:1\nbob:9\n", false, "2", "9", false},
    {"TruncatedUpdate", ChangeKind::Update, "a:1\nbob:2\nc:3\n", "a:1\nbob:9\nc:", false, "2", "9", false},
    {"UpdateWithoutTheUser", ChangeKind::Update, "a:1\n", "a:1\n", false, "", "", false},
    {"UpdateWithAnEmptyHash", ChangeKind::Update, "a:1\n", "a:1\nbob:\n", false, "", "", false},
    {"UpdateThatChangedAnotherLine", ChangeKind::Update, "a:1\nc:3\n", "a:1\nc:4\nbob:9\n", false, "", "9", false},
    {"NameThatOnlyBeginsLikeTheUser", ChangeKind::Update, "bobby:1\n", "bobby:1\nbob:9\n", true, "", "9", false},
    // htpasswd.exe ends the lines it writes with CR LF.
    {"UpdateOfACrLfFile", ChangeKind::Update, "a:1\r\nbob:2\r\n", "a:1\r\nbob:9\r\n", true, "2", "9", false},
    {"CrLfLineAddedToAnLfFile", ChangeKind::Update, "a:1\n", "a:1\nbob:9\r\n", true, "", "9", false},
    {"CreateIsTheOneLine", ChangeKind::Create, "a:1\nbob:2\n", "bob:9\n", true, "2", "9", false},
    {"CreateWithAnotherLine", ChangeKind::Create, "", "bob:9\na:1\n", false, "", "9", false},
    {"DeleteRemovesEveryLineOfTheUser", ChangeKind::Delete, "bob:2\na:1\nbob:2\n", "a:1\n", true, "2", "", false},
    {"DeleteOfTheLastUser", ChangeKind::Delete, "bob:2\n", "", true, "2", "", false},
    {"DeleteThatLeftTheUser", ChangeKind::Delete, "a:1\nbob:2\n", "a:1\nbob:2\n", false, "2", "2", false},
    {"DeleteThatTookAnother", ChangeKind::Delete, "a:1\nbob:2\n", "", false, "2", "", false},
};

class ChangeCheckTest : public ::testing::TestWithParam<Case> { };

TEST_P(ChangeCheckTest, AcceptsOnlyWhatWasAsked)
{
    const Case& c = GetParam();
    const ChangeCheck check = checkChange(c.before, c.after, "bob", c.kind);
    EXPECT_EQ(check.ok, c.ok);
    EXPECT_EQ(check.oldHash, c.oldHash);
    if (c.ok) {
        EXPECT_EQ(check.newHash, c.newHash);
        EXPECT_EQ(check.oldHashShared, c.oldHashShared);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeCheckTest, ::testing::ValuesIn(kCases), test::CaseName{});

}  // namespace
}  // namespace kw
