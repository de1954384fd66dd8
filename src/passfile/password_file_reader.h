// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading an Apache password file: one record per line, the user name before
// the first ":" and the hash after the last one.
//
// A line ends at LF; a CR right before the LF belongs to the line end, a CR
// anywhere else stays in the line. This is how the password tool and the
// server split a file, so every user the list shows is one they see.

#include "passfile/record_table.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// Reads password files into record tables, a piece of the file at a time,
// so that no second copy of a large file is ever held. The storage of one
// read (the text and the record offsets) serves the next one once no list
// holds that read's table any more: the same file is read back after every
// change.
class PasswordFileReader {
public:
    // `pieceSize`: how much of the file one read asks for.
    explicit PasswordFileReader(size_t pieceSize = 256 * 1024);

    // Starts reading a file of about `expectedSize` bytes.
    void start(size_t expectedSize);
    // Where the file's next bytes go: room for one byte at least.
    std::span<char> room();
    // `count` bytes were put at the start of room().
    void took(size_t count);
    // The file's end: the table of the whole file. Null when its text is too
    // long for the record offsets (4 GiB).
    std::shared_ptr<const RecordTable> finish();

    // The same for a file's bytes at hand.
    std::shared_ptr<const RecordTable> read(std::string_view bytes);

private:
    void addLine(std::string_view line, bool lineFeed);
    bool recordLine(size_t start, size_t size);

    const size_t pieceSize_;
    std::shared_ptr<RecordTable> table_;
    std::string piece_;      // the file's bytes not yet taken into the text, at its start
    size_t pieceBytes_ = 0;  // how many
};

// Every LF becomes CR LF (a CR LF already there becomes CR CR LF): the form
// in which the reader's scratch copy holds the file.
std::string toCrLf(std::string_view content);

struct PasswordFileRecords {
    std::vector<std::string> users;
    std::vector<std::string> hashes;  // parallel to users
    bool complete = true;             // false: a line without ":" stopped the read
};

// Splits text in the scratch-copy form into records, the lines being those
// of the file it came from. Blank lines and comment lines ("#" first) are
// skipped, as the tool and the server skip them. A line without ":" stops
// the read; the records before it are kept.
PasswordFileRecords readRecords(std::string_view text);

}  // namespace kw
