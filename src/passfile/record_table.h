// SPDX-License-Identifier: Apache-2.0
#pragma once
// The records of one read of a password file, as places in the file's text:
// one copy of the text serves the scratch text, the names and the hashes, so
// a file of a million users is held once instead of three times.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// Where one record's name and hash stand in the text. 32-bit offsets keep a
// million records at 16 MB; the reader refuses a text of 4 GiB or more.
struct RecordSpan {
    std::uint32_t nameStart = 0;
    std::uint32_t nameSize = 0;
    std::uint32_t hashStart = 0;
    std::uint32_t hashSize = 0;
};

class PasswordFileReader;

// Built by PasswordFileReader, then shared read-only by the lists.
class RecordTable {
public:
    // The file's text with every LF as CR LF.
    const std::string& text() const { return text_; }
    size_t size() const { return records_.size(); }
    std::string_view user(size_t i) const { return field(records_[i].nameStart, records_[i].nameSize); }
    std::string_view hash(size_t i) const { return field(records_[i].hashStart, records_[i].hashSize); }
    // False when a line without ":" stopped the read; the records before it are kept.
    bool complete() const { return complete_; }

private:
    friend class PasswordFileReader;
    std::string_view field(std::uint32_t start, std::uint32_t size) const { return {text_.data() + start, size}; }

    std::string text_;
    std::vector<RecordSpan> records_;
    bool complete_ = true;
};

}  // namespace kw
