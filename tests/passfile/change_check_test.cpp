// SPDX-License-Identifier: Apache-2.0
// The check after a run of the tool: what it must have done, and nothing else.

#include "passfile/change_check.h"
#include "support/named_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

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
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

const Case kCases[] = {
    {"UpdateReplacesInPlace", ChangeKind::Update, "a:1\nbob:2\nc:3\n", "a:1\nbob:9\nc:3\n", true, "2", "9", false},
    {"UpdateAppends", ChangeKind::Update, "a:1\n", "a:1\nbob:9\n", true, "", "9", false},
    {"UpdateKeepsCommentsAndBlankLines", ChangeKind::Update, "# x\n\na:1\n", "# x\n\na:1\nbob:9\n", true, "", "9",
        false},
    {"UpdateWithTheSameHash", ChangeKind::Update, "bob:{SHA}x\n", "bob:{SHA}x\n", true, "{SHA}x", "{SHA}x", false},
    {"OldHashOfAnotherUserToo", ChangeKind::Update, "a:2\nbob:2\n", "a:2\nbob:9\n", true, "2", "9", true},
    {"OldHashOfAUserFurtherOn", ChangeKind::Update, "bob:2\na:2\n", "bob:9\na:2\n", true, "2", "9", true},
    // Remembered passwords are found by section names, which match in any letter case, blanks around them not counted.
    {"OldHashOfAnotherUserInOtherCase", ChangeKind::Delete, "bob:$x$Ab\neve:$X$aB\n", "eve:$X$aB\n", true, "$x$Ab", "",
        true},
    {"OldHashOfAnotherUserWithBlanks", ChangeKind::Update, "a: 2\nbob:2\n", "a: 2\nbob:9\n", true, "2", "9", true},
    {"OldHashOnlyAsAnotherUsersName", ChangeKind::Update, "2:1\nbob:2\n", "2:1\nbob:9\n", true, "2", "9", false},
    {"UpdateThatLostAUser", ChangeKind::Update, "a:1\nbob:2\nc:3\n", "a:1\nbob:9\n", false, "2", "9", false},
    {"TruncatedUpdate", ChangeKind::Update, "a:1\nbob:2\nc:3\n", "a:1\nbob:9\nc:", false, "2", "9", false},
    {"UpdateWithoutTheUser", ChangeKind::Update, "a:1\n", "a:1\n", false, "", "", false},
    {"UpdateWithAnEmptyHash", ChangeKind::Update, "a:1\n", "a:1\nbob:\n", false, "", "", false},
    {"UpdateThatChangedAnotherLine", ChangeKind::Update, "a:1\nc:3\n", "a:1\nc:4\nbob:9\n", false, "", "9", false},
    {"NameThatOnlyBeginsLikeTheUser", ChangeKind::Update, "bobby:1\n", "bobby:1\nbob:9\n", true, "", "9", false},
    // htpasswd.exe ends the lines it writes with CR LF.
    {"UpdateOfACrLfFile", ChangeKind::Update, "a:1\r\nbob:2\r\n", "a:1\r\nbob:9\r\n", true, "2", "9", false},
    {"CrLfLineAddedToAnLfFile", ChangeKind::Update, "a:1\n", "a:1\nbob:9\r\n", true, "", "9", false},
    // One notion of a line, the tool's and the server's: LF ends it, a CR
    // before the LF belongs to the line end, a lone CR stays inside the line.
    {"LoneCrStaysInsideTheLine", ChangeKind::Delete, "a:1\rbob:2\n", "a:1\rbob:2\n", true, "", "", false},
    {"UpdateAfterALoneCrAddsTheUsersOwnLine", ChangeKind::Update, "a:1\rbob:2\n", "a:1\rbob:2\nbob:9\n", true, "", "9",
        false},
    {"CrBeforeTheLineFeedIsNoPartOfTheHash", ChangeKind::Update, "bob:2\r\n", "bob:9\r\n", true, "2", "9", false},
    // The server takes the hash after the first ":"; a hash the reader would
    // take otherwise (after the last ":") is no hash the tool may leave.
    {"SecondHashAfterAColon", ChangeKind::Update, "bob:2\n", "bob:8:9\n", false, "2", "", false},
    {"SecondHashAfterATab", ChangeKind::Update, "bob:2\n", "bob:8\t:9\n", false, "2", "", false},
    {"SecondHashAfterALoneCr", ChangeKind::Update, "bob:2\n", "bob:8\r:9\n", false, "2", "", false},
    {"SecondHashInANewFile", ChangeKind::Create, "", "bob:8:9\n", false, "", "", false},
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

// Hands its text over a few bytes at a time, and can be made to fail.
class TrickleSource final : public TextSource {
public:
    explicit TrickleSource(std::string_view text, size_t failAt = std::string::npos)
        : text_(text),
          failAt_(failAt)
    {
    }
    std::optional<size_t> read(char* into, size_t size) override
    {
        if (at_ >= failAt_)
            return std::nullopt;
        const size_t n = std::min({size, text_.size() - at_, size_t{1} + at_ % 3});
        text_.copy(into, n, at_);
        at_ += n;
        return n;
    }
    bool rewind() override
    {
        at_ = 0;
        return failAt_ == std::string::npos;
    }

private:
    std::string_view text_;
    size_t failAt_;
    size_t at_ = 0;
};

TEST_P(ChangeCheckTest, GivesTheSameVerdictWhenTheTextsArriveInSmallPieces)
{
    const Case& c = GetParam();
    TrickleSource before(c.before), after(c.after);
    const ChangeCheck check = checkChange(before, after, "bob", c.kind);
    EXPECT_EQ(check.ok, c.ok);
    EXPECT_EQ(check.oldHash, c.oldHash);
    if (c.ok) {
        EXPECT_EQ(check.newHash, c.newHash);
        EXPECT_EQ(check.oldHashShared, c.oldHashShared);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeCheckTest, ::testing::ValuesIn(kCases), test::CaseName{});

TEST(ChangeCheck, RefusesANulInTheUsersHash)
{
    using namespace std::string_literals;
    EXPECT_FALSE(checkChange("bob:2\n", "bob:8\0:9\n"s, "bob", ChangeKind::Update).ok);
    EXPECT_FALSE(checkChange("bob:2\n", "bob:9\0\n"s, "bob", ChangeKind::Update).ok);
}

// The line the tool is asked to confirm is the user's first line as it will
// stand in the file, line end and all.
TEST(ChangeCheck, GivesTheUsersLineAsItStands)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a:1\nbob:9\n", "bob:9\n"},
        {"a:1\r\nbob:9\r\n", "bob:9\r\n"},
        {"bob:9\r\na:1\nbob:9\n", "bob:9\r\n"},
    };
    for (const auto& [after, line] : cases) {
        const ChangeCheck check = checkChange("a:1\n", after, "bob", ChangeKind::Update);
        EXPECT_TRUE(check.ok) << after;
        EXPECT_EQ(check.newLine, line) << after;
    }
}

// Lines longer than the pieces a file is read in.
TEST(ChangeCheck, FollowsLinesLongerThanAPiece)
{
    const std::string longLine = "a:" + std::string(300000, 'x') + "\n";
    const ChangeCheck check
        = checkChange(longLine + "bob:2\n" + longLine, longLine + "bob:9\n" + longLine, "bob", ChangeKind::Update);
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.oldHash, "2");
    EXPECT_EQ(check.newHash, "9");
    EXPECT_EQ(checkChange(longLine, longLine + "x\nbob:9\n", "bob", ChangeKind::Update).ok, false);
}

// A text that cannot be read to its end proves nothing.
TEST(ChangeCheck, FailsWhenEitherTextCannotBeRead)
{
    const std::string before = "a:2\nbob:2\nc:3\n", after = "a:2\nbob:9\nc:3\n";
    for (const size_t failAt : {size_t{0}, size_t{5}, after.size() - 1}) {
        SCOPED_TRACE(failAt);
        TrickleSource goodBefore(before), badAfter(after, failAt);
        EXPECT_FALSE(checkChange(goodBefore, badAfter, "bob", ChangeKind::Update).ok);
        TrickleSource badBefore(before, failAt), goodAfter(after);
        EXPECT_FALSE(checkChange(badBefore, goodAfter, "bob", ChangeKind::Update).ok);
    }
    // Only a second look at the lines before the user's finds the shared hash: it too must read.
    TrickleSource noRewind(before, 1000), result(after);
    EXPECT_FALSE(checkChange(noRewind, result, "bob", ChangeKind::Update).ok);
}

}  // namespace
}  // namespace kw
