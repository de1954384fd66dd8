// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading an Apache password file: one record per line, the user name before
// the first ":" and the hash after the last one.

#include "passfile/record_table.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// Reads password files into record tables. The storage of one read (the
// text and the record offsets) serves the next one once no list holds that
// read's table any more: the same file is read back after every change, and
// fresh memory for a large file costs more than reading it.
class PasswordFileReader {
public:
    // The storage for the next file, of about `expectedSize` bytes: its bytes
    // go into the returned text behind its first gap() characters, and the
    // text ends where they end. Behind the gap its content is unspecified,
    // and it is sized so that a read of that size writes over it unfilled.
    // The CRs of the line-end conversion fill the gap (an ordinary file's all).
    std::string& prepare(size_t expectedSize);
    size_t gap() const { return gap_; }
    // The records of the file's bytes in the prepared text: every LF becomes
    // CR LF in place, and the lines are split in the same pass. Null when the
    // text is too long for the record offsets (4 GiB).
    std::shared_ptr<const RecordTable> records();

private:
    std::shared_ptr<RecordTable> table_;
    size_t gap_ = 0;  // where the file's first byte goes
};

// Every LF becomes CR LF (a CR LF already there becomes CR CR LF): the form
// in which the reader's scratch copy holds the file.
std::string toCrLf(std::string_view content);

struct PasswordFileRecords {
    std::vector<std::string> users;
    std::vector<std::string> hashes;  // parallel to users
    bool complete = true;             // false: a line without ":" stopped the read
};

// Splits text in the scratch-copy form into records. A line ends at CR (an LF
// right behind it belongs to the line end). Blank lines and comment lines
// ("#" first) are skipped, as the tool and the server skip them. A line
// without ":" stops the read; the records before it are kept.
PasswordFileRecords readRecords(std::string_view text);

}  // namespace kw
