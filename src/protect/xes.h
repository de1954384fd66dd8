// SPDX-License-Identifier: Apache-2.0
#pragma once
// XES, the program's own block cipher: 16-character blocks placed in a 4x4
// grid, turned along a fixed path a key-dependent number of times, and every
// cell substituted with a sine-derived offset and a bit rotation.
// Characters are 8-bit codes; texts are byte strings.

#include <cstdint>
#include <functional>
#include <string>

namespace kw {

class XES {
public:
    // `doEvents` runs once at the start of every block, and once more before
    // the extra block of "F" that Encrypt adds after a full last block (may be empty).
    explicit XES(std::function<void()> doEvents = {});

    // Enciphers `text` under `key`; 16 * (len/16 + 1) characters for a
    // non-empty text. Throws std::invalid_argument for an empty key, and
    // std::overflow_error should KeySum pass the 32-bit range.
    std::string Encrypt(std::string text, std::string key);
    // Deciphers; never throws: on a failure it returns the blocks completed so far.
    std::string Decrypt(std::string text, std::string key);

    // The running total of key codes; it makes calls on one object depend on each other.
    std::int32_t KeySum() const { return keySum_; }

private:
    void events();
    // Adds the codes of `key` to KeySum; throws std::overflow_error past 32 bits.
    void addKey(const std::string& key);

    std::function<void()> doEvents_;
    std::int32_t keySum_ = 0;
};

}  // namespace kw
