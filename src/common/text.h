// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small text helpers that several layers share: trimming, hex digits, lines.

#include <optional>
#include <string>
#include <string_view>

namespace kw {

// The text without any of `blanks` at either end.
std::string_view trimmed(std::string_view text, std::string_view blanks = " ");

// Whether two names are one section or key of the settings file, as its
// profile functions match them: letter case (of A to Z) and blanks around
// them do not count.
bool sameIniName(std::string_view a, std::string_view b);

// The value of one hex digit, either case; nothing for any other character.
std::optional<int> hexDigitValue(char ch);

// Pairs of hex digits read as bytes; nothing when the length is odd or a
// character is not a hex digit.
std::optional<std::string> fromHex(std::string_view hex);

// Every byte as two lower-case hex digits.
std::string toHex(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values beyond U+10FFFF).
bool isUtf8(std::string_view bytes);
// Whether every byte is below 0x80.
bool isAscii(std::string_view bytes);

// The last line of the text that is not empty (a program's last word on its
// error output); empty when there is none.
std::string lastLine(std::string_view text);

}  // namespace kw
