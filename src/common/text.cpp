// SPDX-License-Identifier: Apache-2.0
#include "common/text.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace kw {

std::string_view trimmed(std::string_view text, std::string_view blanks)
{
    // Example with blanks " ": "  ab " gives first=2 and last=3, so the result is "ab". Text made
    // only of blanks gives empty text.
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool sameIniName(std::string_view a, std::string_view b)
{
    // The blanks the profile functions skip; a "\r" left from a CRLF line end among them.
    constexpr std::string_view kBlanks = " \t\r\v\f";
    // Only A to Z are folded, so bytes outside ASCII must match exactly: " Key\r" and "KEY" match.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(trimmed(a, kBlanks), trimmed(b, kBlanks), {}, lower, lower);
}

std::optional<int> hexDigitValue(char ch)
{
    unsigned value = 0;
    // from_chars in base 16 accepts 0-9, a-f and A-F. The end check also makes sure that the one
    // character was consumed.
    const auto [end, ec] = std::from_chars(&ch, &ch + 1, value, 16);
    if (ec != std::errc() || end != &ch + 1)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<std::string> fromHex(std::string_view hex)
{
    // Odd lengths are rejected up front, so the loop can always read hex[i + 1].
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const auto high = hexDigitValue(hex[i]);
        const auto low = hexDigitValue(hex[i + 1]);
        if (!high || !low)
            return std::nullopt;
        // The high digit is weighted 16: "4a" gives 4 * 16 + 10 = 74.
        bytes += static_cast<char>(*high * 16 + *low);
    }
    return bytes;
}

std::string toHex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const unsigned char ch : bytes) {
        // The upper four bits choose the first digit and the lower four the second: byte 0xA7
        // gives "a7".
        hex += kDigits[ch >> 4];
        hex += kDigits[ch & 15];
    }
    return hex;
}

std::string lastLine(std::string_view text)
{
    // Trailing line ends are skipped first. For "a\nb\r\n\n", end is 2 (the 'b'), the newline
    // before it is at 1, and the result is "b". Text with nothing but line ends gives empty text.
    const size_t end = text.find_last_not_of("\r\n");
    if (end == std::string_view::npos)
        return {};
    const size_t newline = text.rfind('\n', end);
    const size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    return std::string(text.substr(start, end - start + 1));
}

bool isAscii(std::string_view bytes)
{
    return std::ranges::all_of(bytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length = 1;
        unsigned low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong two-byte forms, so they are rejected as lead bytes,
        // along with F5 to FF and stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // The first continuation byte is narrowed: at least A0 after E0 and 90 after F0 rules
            // out overlong forms; at most 9F after ED rules out surrogates; at most 8F after F4
            // stops at U+10FFFF.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        // A sequence cut short at the end of the bytes is malformed.
        if (bytes.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

}  // namespace kw
