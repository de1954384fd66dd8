#pragma once
// Reading an Apache password file: one record per line, the user name before
// the first ":" and the hash after the last one.

#include "passfile/record_table.h"

#include <memory>
#include <span>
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
    // Room for the next file's `size` bytes, to be overwritten: placed behind
    // a gap at the start of the reader's text, which the CRs of the line-end
    // conversion fill (for a file of ordinary lines there is room for all).
    std::span<char> buffer(size_t size);
    // Room for `more` bytes behind the first `kept` bytes written to
    // buffer(), which stay (a file that grew while it was read).
    std::span<char> extend(size_t kept, size_t more);
    // The records of the first `count` bytes written to buffer(): every LF
    // becomes CR LF in place, and the lines are split in the same pass. Null
    // when the text is too long for the record offsets (4 GiB).
    std::shared_ptr<const RecordTable> records(size_t count);

private:
    std::shared_ptr<RecordTable> table_;
    size_t gap_ = 0;  // where buffer() put the file's first byte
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
