// SPDX-License-Identifier: Apache-2.0
#pragma once
// Text at the Windows boundary. Keywarden's texts are UTF-8; the wide-character
// API takes UTF-16, and the cipher and the password tool see the bytes of the
// ANSI code page, as the classic program's did.

#include <optional>
#include <string>
#include <string_view>

namespace kw::win {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// UTF-8 <-> the ANSI code page (CP_ACP). A character the code page lacks
// becomes the code page's default character.
std::string utf8ToAnsi(std::string_view utf8);
std::string ansiToUtf8(std::string_view ansi);

// The same, exact: nothing when a character has no place in the code page
// (no default character, no best fit), or a byte no character in it.
std::optional<std::string> utf8ToCodePage(std::string_view utf8, unsigned codePage = 0);
std::optional<std::string> codePageToUtf8(std::string_view bytes, unsigned codePage = 0);

}  // namespace kw::win
