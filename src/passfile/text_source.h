// SPDX-License-Identifier: Apache-2.0
#pragma once
// A text handed over in pieces, so that a pass over a large file needs no
// memory of the file's size.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

namespace kw {

class TextSource {
public:
    virtual ~TextSource() = default;
    // The next bytes, at most `size`, into `into`: how many, 0 at the end,
    // nothing on a failure.
    virtual std::optional<size_t> read(char* into, size_t size) = 0;
    // Back to the start of the text; false on a failure.
    virtual bool rewind() = 0;
};

// A text already in memory.
class StringSource final : public TextSource {
public:
    explicit StringSource(std::string_view text)
        : text_(text)
    {
    }
    std::optional<size_t> read(char* into, size_t size) override
    {
        const size_t n = std::min(size, text_.size() - at_);
        if (n > 0)
            std::memcpy(into, text_.data() + at_, n);
        at_ += n;
        return n;
    }
    bool rewind() override
    {
        at_ = 0;
        return true;
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace kw
