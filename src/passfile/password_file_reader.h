#pragma once
// Reading an Apache password file: one record per line, the user name before
// the first ":" and the hash after the last one.

#include <string>
#include <string_view>
#include <vector>

namespace kw {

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

// The same into vectors that may hold an earlier read: their strings are
// reused, so a large file read again allocates next to nothing. Returns false
// when a line without ":" stopped the read.
bool readRecordsInto(std::string_view text, std::vector<std::string>& users, std::vector<std::string>& hashes);

}  // namespace kw
