// SPDX-License-Identifier: Apache-2.0
// The record an in-place write keeps: read back as written, refused when it
// is no whole record, and taken to match only what the write left.

#include "platform/rollback_record.h"
#include "support/named_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kw::sys {
namespace {

// Two 5000-byte lines, each ending in a newline, make 10002 bytes. That reaches into a third
// 4096-byte page, so the cases can cut it at the page ends 4096 and 8192, and at 100, inside the
// first page.
const std::string kNew = std::string(5000, 'n') + "\n" + std::string(5000, 'm') + "\n";  // three pages' points
// The path holds a line end, so a record made of lines must still give back the whole path as
// written. The test checks this on every record that parses.
const std::string kPathWithALineEnd = "/srv/a\nb/.htpasswd";

// One row of the table: the record's text, whether it parses, and what the file holds when it is
// checked, with the answer leftByTheWrite should give for it.
struct RecordCase {
    const char* name;
    std::string text;  // as found in the data folder
    bool parses;
    std::string now;   // what the file holds at the start (when it parses)
    bool leftByTheWrite;
    // gtest calls PrintTo to show a parameter, so a failing case is named by its name alone rather
    // than by its bytes.
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

std::string recordOf(std::string_view bytes)
{
    // Every made record shares the path, device 7, inode 42 and the original "old:H\n"; only the
    // written bytes change. That is why the test checks those four fields on every record that
    // parses.
    return formatRollbackRecord(recordWrite(kPathWithALineEnd, 7, 42, bytes, "old:H\n"));
}

// A record matches only these file contents: all of the new bytes, none of them, or the new bytes
// cut at 4096 or 8192. A cut at 100, any other bytes, or extra bytes after the new ones do not
// match. Hand-written texts and cut-short records do not parse at all.
const RecordCase kCases[] = {
    {"AllTheNewBytes", recordOf(kNew), true, kNew, true},
    {"EmptiedBeforeTheWrite", recordOf(kNew), true, "", true},
    {"CutAtAPage", recordOf(kNew), true, kNew.substr(0, 4096), true},
    {"CutAtTwoPages", recordOf(kNew), true, kNew.substr(0, 8192), true},
    {"CutInsideAPage", recordOf(kNew), true, kNew.substr(0, 100), false},
    {"AnotherProgramsText", recordOf(kNew), true, "bob:H2\ndave:H4\n", false},
    {"SameLengthOtherBytes", recordOf(kNew), true, std::string(kNew.size(), 'x'), false},
    {"TheNewBytesAndMore", recordOf(kNew), true, kNew + "eve:H5\n", false},
    {"TheOriginal", recordOf(kNew), true, "old:H\n", false},
    {"AnEmptyWrite", recordOf(""), true, "", true},
    {"AnEmptyWriteThenAnotherProgram", recordOf(""), true, "eve:H5\n", false},
    {"AnOlderForm", "/srv/.htpasswd\n7\n42\nold:H\n", false, "", false},
    {"CutShortInTheHeader", recordOf(kNew).substr(0, 40), false, "", false},
    {"CutShortInTheDigests", recordOf(kNew).substr(0, 150), false, "", false},
    {"NoNumberForTheInode", "keywarden in-place write 2\n2f\n7\nx\n0\n", false, "", false},
    {"MoreDigestsThanLines", "keywarden in-place write 2\n2f\n7\n42\n3\n1 ab\n", false, "", false},
    {"Empty", "", false, "", false},
};

class RollbackRecordTest : public ::testing::TestWithParam<RecordCase> { };

TEST_P(RollbackRecordTest, ReadsBackAndMatchesOnlyWhatTheWriteLeft)
{
    const RecordCase& c = GetParam();
    const std::optional<RollbackRecord> record = parseRollbackRecord(c.text);
    // ASSERT stops a case here, so a record that fails to parse is never dereferenced below.
    ASSERT_EQ(record.has_value(), c.parses);
    if (!record)
        return;
    EXPECT_EQ(record->file, kPathWithALineEnd);
    EXPECT_EQ(record->device, 7u);
    EXPECT_EQ(record->inode, 42u);
    EXPECT_EQ(record->original, "old:H\n");
    // Formatting what was parsed must give back the same text byte for byte, so parsing and
    // formatting undo each other.
    EXPECT_EQ(formatRollbackRecord(*record), c.text);
    EXPECT_EQ(leftByTheWrite(*record, c.now), c.leftByTheWrite);
}

INSTANTIATE_TEST_SUITE_P(Cases, RollbackRecordTest, ::testing::ValuesIn(kCases), test::CaseName{});

}  // namespace
}  // namespace kw::sys
