// SPDX-License-Identifier: Apache-2.0
#include "protect/xor_layer.h"

#include <charconv>
#include <cstddef>
#include <system_error>

namespace kw {

namespace {

unsigned keyCode(const std::string& key)
{
    // Only the key's first byte counts; an empty key throws rather than giving a code.
    if (key.empty())
        throw XorLayerError("xor layer: empty key");
    return static_cast<unsigned char>(key.front());
}

// Every code XOR k, written in decimal with at least `width` digits.
std::string encodePass(const std::string& text, unsigned k, int width)
{
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(width > 3 ? width : 3));
    for (unsigned char ch : text) {
        const std::string digits = std::to_string(ch ^ k);
        // Codes are zero-padded on the left to `width` digits, so that decodePass can split the
        // groups by position alone.
        if (width > 0 && digits.size() < static_cast<std::size_t>(width))
            out.append(static_cast<std::size_t>(width) - digits.size(), '0');
        out += digits;
    }
    return out;
}

// Groups of up to `width` digits (the last may be shorter), each read as a
// number whose XOR with k must be a character code.
std::string decodePass(const std::string& text, unsigned k, int width)
{
    const std::size_t w = static_cast<std::size_t>(width);
    std::string out;
    out.reserve(text.size() / w + 1);
    for (std::size_t i = 0; i < text.size(); i += w) {
        const std::size_t end = text.size() - i < w ? text.size() : i + w;
        const char* first = text.data() + i;
        const char* last = text.data() + end;
        unsigned value = 0;
        const auto [stop, ec] = std::from_chars(first, last, value);
        // Any character but a digit stops from_chars before the group's end, and that fails the
        // whole text.
        if (stop != last || ec == std::errc::invalid_argument)
            throw XorLayerError("xor layer: not a group of digits");
        // A group like "300" parses but cannot be a byte.
        if (ec == std::errc::result_out_of_range || value > 255)
            throw XorLayerError("xor layer: group out of range");
        out += static_cast<char>(static_cast<unsigned char>(value ^ k));
    }
    return out;
}

}  // namespace

std::string xorencode(const std::string& text, const std::string& key, int width)
{
    if (text.empty())
        return {};
    const unsigned k = keyCode(key);
    // There are two passes: the first writes each byte's code XOR k as digits, and the second does
    // the same to those digit characters. With key "H" (72) and width 3, "A" (65) gives 9, written
    // "009", and then "120120113": nine digits for each byte.
    return encodePass(encodePass(text, k, width), k, width);
}

std::string xordecode(const std::string& text, const std::string& key, int width)
{
    if (text.empty())
        return {};
    const unsigned k = keyCode(key);
    // This is checked before decoding because a width of 0 would never advance the loop in
    // decodePass.
    if (width < 1)
        throw XorLayerError("xor layer: no digits per group");
    return decodePass(decodePass(text, k, width), k, width);
}

}  // namespace kw
