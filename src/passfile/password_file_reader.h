// SPDX-License-Identifier: Apache-2.0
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

// Told of the converted text while a read goes on, so that it can be copied
// elsewhere meanwhile.
class ConvertedTextSink {
public:
    // The text is final from its start up to text.size(), and stays where it
    // is until moving().
    virtual void converted(std::string_view text) = 0;
    // The storage is about to move: on return nothing may read from it any more.
    virtual void moving() = 0;

protected:
    ~ConvertedTextSink() = default;
};

// Reads password files into record tables, a piece of the file at a time:
// each piece is converted (every LF becomes CR LF) and split into records
// while it is fresh in the cache, straight into the table's text. The
// storage of one read (the text and the record offsets) serves the next one
// once no list holds that read's table any more: the same file is read back
// after every change, and fresh memory for a large file costs more than
// reading it.
class PasswordFileReader {
public:
    // `pieceSize`: how much of the file one read asks for.
    explicit PasswordFileReader(size_t pieceSize = 256 * 1024);

    // Starts reading a file of about `expectedSize` bytes. `sink`, when
    // given, hears of the converted text as it grows.
    void start(size_t expectedSize, ConvertedTextSink* sink = nullptr);
    // Where the file's next bytes go: room for one byte at least.
    std::span<char> room();
    // `count` bytes were put at the start of room().
    void took(size_t count);
    // The file's end: the table of the whole file. Null when its text is too
    // long for the record offsets (4 GiB).
    std::shared_ptr<const RecordTable> finish();

    // The same for a file's bytes at hand.
    std::shared_ptr<const RecordTable> read(std::string_view bytes, ConvertedTextSink* sink = nullptr);

private:
    class Converter;

    void convertWholeLines();
    void reserveText(size_t more);

    const size_t pieceSize_;
    std::shared_ptr<RecordTable> table_;
    size_t used_ = 0;         // how much of the table's text is converted text
    std::string piece_;       // the file's bytes not yet converted, at its start
    size_t pieceBytes_ = 0;   // how many
    ConvertedTextSink* sink_ = nullptr;
    size_t told_ = 0;         // how much of the text the sink knows of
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
