// SPDX-License-Identifier: Apache-2.0
// Reading a password file back: what the lists hold afterwards, and when the read fails.

#include "app/form1.h"
#include "passfile/password_file_reader.h"
#include "support/named_text.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "tool/command_line.h"
#include "tool/password_verification.h"
#include "tool/shellwait.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kw::test {
namespace {

using Names = std::vector<std::string>;

struct ReadCase {
    const char* name;
    std::string file;
    Names users;
    Names hashes;
    bool complete;

    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

const ReadCase kReadCases[] = {
    {"LfLineEnds", "alice:H1\nbob:H2\n", {"alice", "bob"}, {"H1", "H2"}, true},
    {"CrLfLineEnds", "alice:H1\r\nbob:H2\r\n", {"alice", "bob"}, {"H1", "H2"}, true},
    {"LastLineWithoutLineEnd", "alice:H1\nbob:H2", {"alice", "bob"}, {"H1", "H2"}, true},
    {"RealmBetweenTwoColons", "alice:realm:H1\n", {"alice"}, {"H1"}, true},
    {"EmptyNameAndEmptyHash", ":H1\nbob:\n", {"", "bob"}, {"H1", ""}, true},
    {"BlanksBelongToNameAndHash", " al ice : H1 \n", {" al ice "}, {" H1 "}, true},
    {"CommentsAndBlankLinesAreSkipped", "# users\n\nalice:H1\n  \n\t# old\nbob:H2\n\n", {"alice", "bob"}, {"H1", "H2"},
        true},
    {"LineWithoutColonStopsTheRead", "alice:H1\nbroken\nbob:H2\n", {"alice"}, {"H1"}, false},
    {"EmptyFile", "", {}, {}, true},
    // Lines longer than the reader's blocks of 16 bytes, colons on either side of a block's edge.
    {"LongLines",
        "user-with-a-long-name:$apr1$abcdefgh$0123456789abcdefghijkl\nfifteen-letters:{SHA}abcdefghijklmnopqrstuvwxyz0="
        "\n",
        {"user-with-a-long-name", "fifteen-letters"},
        {"$apr1$abcdefgh$0123456789abcdefghijkl", "{SHA}abcdefghijklmnopqrstuvwxyz0="}, true},
    {"ColonsInSeveralBlocks", "sixteen-letters-:a-realm-that-is-long:and-the-hash-after-it\n", {"sixteen-letters-"},
        {"and-the-hash-after-it"}, true},
    // LF ends a line; a CR stays in the line unless the LF follows it.
    {"LoneCrStaysInTheLine", "alice:H1\rbob:H2\n", {"alice"}, {"H2"}, true},
    {"CrOnlyFileIsOneLine", "alice:H1\rbob:H2\r", {"alice"}, {"H2\r"}, true},
    {"SecondCrBeforeLfStaysInTheHash", "alice:H1\r\r\nbob:H2\n", {"alice", "bob"}, {"H1\r", "H2"}, true},
    {"LoneCrInANameWithoutColon", "alice:H1\nbro\rken\nbob:H2\n", {"alice"}, {"H1"}, false},
    {"BlanksAndCrsOnlyAreABlankLine", "alice:H1\n \r\t\r\r\nbob:H2\n", {"alice", "bob"}, {"H1", "H2"}, true},
    {"CrBeforeTheLastColon", "alice\r:H1\n", {"alice\r"}, {"H1"}, true},
    {"LongLineWithoutColonStopsTheRead", "alice:H1\nthis-line-is-long-and-has-no-colon-at-all\nbob:H2\n", {"alice"},
        {"H1"}, false},
};

class ReadRecords : public ::testing::TestWithParam<ReadCase> { };

TEST_P(ReadRecords, SplitsNameBeforeTheFirstColonAndHashAfterTheLast)
{
    const ReadCase& c = GetParam();
    const PasswordFileRecords r = readRecords(toCrLf(c.file));
    EXPECT_EQ(r.users, c.users);
    EXPECT_EQ(r.hashes, c.hashes);
    EXPECT_EQ(r.complete, c.complete);
}

std::shared_ptr<const RecordTable> readThrough(PasswordFileReader& reader, std::string_view bytes)
{
    return reader.read(bytes);
}

Names usersOf(const RecordTable& table)
{
    Names users;
    for (size_t i = 0; i < table.size(); ++i)
        users.emplace_back(table.user(i));
    return users;
}

Names hashesOf(const RecordTable& table)
{
    Names hashes;
    for (size_t i = 0; i < table.size(); ++i)
        hashes.emplace_back(table.hash(i));
    return hashes;
}

// The window's reader converts the file piece by piece (lines across pieces,
// pieces of a line or of many), in storage left by an earlier read of
// another file (longer, then shorter, than this one).
TEST_P(ReadRecords, TheReaderGivesTheSameInPiecesAndInTheStorageOfEarlierReads)
{
    const ReadCase& c = GetParam();
    for (const size_t pieceSize : {size_t{1}, size_t{5}, size_t{40}, size_t{256 * 1024}}) {
        PasswordFileReader reader(pieceSize);
        for (const std::string& earlier : {std::string(5000, '\n'), std::string("x:y")}) {
            readThrough(reader, earlier);
            const auto table = readThrough(reader, c.file);
            ASSERT_TRUE(table);
            EXPECT_EQ(table->text(), toCrLf(c.file)) << "pieces of " << pieceSize;
            EXPECT_EQ(usersOf(*table), c.users) << "pieces of " << pieceSize;
            EXPECT_EQ(hashesOf(*table), c.hashes) << "pieces of " << pieceSize;
            EXPECT_EQ(table->complete(), c.complete) << "pieces of " << pieceSize;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ReadRecords, ::testing::ValuesIn(kReadCases), CaseName{});

TEST(ToCrLf, EveryLineFeedGetsACarriageReturn)
{
    EXPECT_EQ(toCrLf("a\nb\r\nc"), "a\r\nb\r\r\nc");
    EXPECT_EQ(toCrLf(""), "");
}

TEST(PasswordFileReader, ATableStillHeldIsNeverOverwritten)
{
    PasswordFileReader reader;
    const auto first = readThrough(reader, "alice:H1\nbob:H2\n");
    const auto second = readThrough(reader, "carol:H3\n");
    EXPECT_EQ(first->text(), "alice:H1\r\nbob:H2\r\n");
    EXPECT_EQ(usersOf(*first), (Names{"alice", "bob"}));
    EXPECT_EQ(usersOf(*second), (Names{"carol"}));
}

TEST(PasswordFileReader, LinesTooShortForTheRoomKeptForCrsStillReadWhole)
{
    std::string file;
    for (int i = 0; i < 500; ++i)
        file += i % 7 == 0 ? "\n" : "u:h\n";
    PasswordFileReader reader;
    const auto table = readThrough(reader, file);
    EXPECT_EQ(table->text(), toCrLf(file));
    EXPECT_EQ(usersOf(*table), Names(428, "u"));
    EXPECT_EQ(hashesOf(*table), Names(428, "h"));
}

// The users the list shows are exactly those the tool finds, whatever the
// line ends: a CR before the LF ends a line with it, a lone CR does not.
TEST(PasswordFileReader, ListsTheUsersTheToolKnows)
{
    TempFolder root;
    ScriptedPlatform platform(root.path());
    const std::string tool = htpasswdPath().string();
    const std::string file = (root / ".htpasswd").string();
    const std::chrono::milliseconds noLimit{0};
    ASSERT_EQ(shellwait(platform, createCommandLine(tool, 'm', file, "alice"), "pw", noLimit).exitCode, 0);
    const std::string hash = readFile(file).substr(6, readFile(file).find('\n') - 6);
    writeFile(file, "alice:" + hash + "\r\nbob:" + hash + "\rcarol:" + hash + "\ndave:" + hash);

    const auto table = PasswordFileReader().read(readFile(file));
    const Names listed = usersOf(*table);
    EXPECT_EQ(listed, (Names{"alice", "bob", "dave"}));
    for (const std::string user : {"alice", "bob", "carol", "dave"}) {
        const auto verdict = verifyPassword(platform, tool, file, user, "pw", noLimit).verdict;
        const bool known = verdict != PasswordVerification::Verdict::UnknownUser;
        EXPECT_NE(verdict, PasswordVerification::Verdict::Failed) << user;
        EXPECT_EQ(std::find(listed.begin(), listed.end(), user) != listed.end(), known) << user;
    }
}

// explore() on a window in the "Old file" mode, reading the file named in txtold.
class Explore : public ::testing::Test {
protected:
    TempFolder root;
    ScriptedPlatform platform{root.path()};
    Form1 form{platform};
    std::filesystem::path file = root / ".htpasswd";

    void read(const std::string& content, const std::string& user = {})
    {
        writeFile(file, content);
        form.Option2.setValue(true);  // oldflag is empty, txtold empty: opens the (cancelled) dialog
        form.txtold.setText(file.string());
        form.txt1.setText(user);
        form.explore();
    }
};

TEST_F(Explore, FillsTheThreeListsAndRemovesTheScratchCopy)
{
    read("alice:H1\nbob:H2\n", "bob");
    EXPECT_EQ(form.List1.items(), (Names{"alice", "bob"}));
    EXPECT_EQ(form.lstuser.items(), (Names{"alice", "bob"}));
    EXPECT_EQ(form.lstpass.items(), (Names{"H1", "H2"}));
    EXPECT_EQ(form.lstuser.listIndex(), 1);
    EXPECT_EQ(form.lstpass.listIndex(), 1);
    EXPECT_EQ(form.List1.listIndex(), -1);
    EXPECT_TRUE(form.btndel.enabled());
    // It holds every hash of the file: gone as soon as the read is done.
    EXPECT_FALSE(std::filesystem::exists(root / "data" / "tmp.dat"));
    EXPECT_EQ(form.tmp.text(), "alice:H1\r\nbob:H2\r\n");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(Explore, SelectsTheExactNameOnly)
{
    const std::string file = "bobby:H1\nbob:H2\nbob:H3\n";
    for (const auto& [name, index] :
        std::vector<std::pair<std::string, int>>{{"bob", 1}, {"bobby", 0}, {"Bob", -1}, {"bo", -1}, {"", -1}}) {
        read(file, name);
        EXPECT_EQ(form.lstuser.listIndex(), index) << name;
        EXPECT_EQ(form.lstpass.listIndex(), index) << name;
    }
}

TEST_F(Explore, ALineWithoutColonKeepsTheRecordsBeforeItOutOfTheList)
{
    read("alice:H1\nbroken\nbob:H2\n");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, ".htpasswd not created!   ");
    EXPECT_EQ(platform.messages[0].icon, MsgIcon::Critical);
    EXPECT_EQ(platform.messages[0].title, "");
    EXPECT_EQ(form.lstuser.items(), (Names{"alice"}));
    EXPECT_EQ(form.lstpass.items(), (Names{"H1"}));
    EXPECT_TRUE(form.List1.items().empty());
}

TEST_F(Explore, AMissingFileEmptiesEverythingAndAnEarlierReadLeavesNothing)
{
    read("alice:H1\nbob:H2\n");
    std::filesystem::remove(file);
    form.explore();
    ASSERT_EQ(platform.messageTexts(), (Names{".htpasswd not created!   "}));
    EXPECT_TRUE(form.List1.items().empty());
    EXPECT_TRUE(form.lstuser.items().empty());
    EXPECT_TRUE(form.lstpass.items().empty());

    // Nothing stays open: the next read works.
    read("carol:H3\n");
    EXPECT_EQ(form.List1.items(), (Names{"carol"}));
}

TEST_F(Explore, AnEmptyFileHasNoUsersAndNoMessage)
{
    read("alice:H1\n");
    read("");
    EXPECT_TRUE(form.List1.items().empty());
    EXPECT_FALSE(form.btndel.enabled());
    EXPECT_TRUE(platform.messages.empty());
}

// Reads of large and small files follow each other, each with its scratch
// copy; a copy that cannot be made fails the read; a text longer than the
// reader expected (lines of a few bytes) moves to larger storage.
TEST_F(Explore, LargeAndSmallFilesInTurnWithTheirScratchCopies)
{
    std::string shortLines;
    for (int i = 0; i < 150000; ++i)
        shortLines += "u:h\n";
    std::string large;
    for (int i = 0; i < 20000; ++i)
        large += "user" + std::to_string(i) + ":$apr1$abcdefgh$0123456789abcdefghijkl\n";
    const auto scratch = root / "data" / "tmp.dat";
    const auto readsWhole = [&](const std::string& content, size_t users) {
        read(content);
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(form.List1.listCount(), static_cast<int>(users));
        EXPECT_EQ(form.tmp.text(), toCrLf(content));
        EXPECT_FALSE(std::filesystem::exists(scratch));
    };
    readsWhole(shortLines, 150000);
    readsWhole("alice:H1\n", 1);
    readsWhole(large, 20000);
    readsWhole(large, 20000);

    // A folder of that name cannot give way: no copy, no lists.
    for (const std::string* content : {&large, &shortLines}) {
        std::filesystem::create_directories(scratch / "in-the-way");
        read(*content);
        EXPECT_EQ(platform.messageTexts(), (Names{".htpasswd not created!   "}));
        EXPECT_TRUE(form.List1.items().empty());
        std::filesystem::remove_all(scratch);
        platform.messages.clear();
    }
    readsWhole(large, 20000);
}

TEST_F(Explore, NewFileModeReadsTheChosenFolderOrTheDataFolder)
{
    writeFile(root / "data" / ".htpasswd", "indata:H\n");
    form.explore();
    EXPECT_EQ(form.List1.items(), (Names{"indata"}));

    std::filesystem::create_directories(root / "www");
    writeFile(root / "www" / ".htpasswd", "inwww:H\n");
    form.txtnew.setText((root / "www").string());
    form.explore();
    EXPECT_EQ(form.List1.items(), (Names{"inwww"}));
}

}  // namespace
}  // namespace kw::test
