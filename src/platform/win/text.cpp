// SPDX-License-Identifier: Apache-2.0
// UTF-8, UTF-16 and the ANSI code page, through the system's own converters.

#include "platform/win/text.h"

#include "common/text.h"
#include "platform/system.h"

#include <windows.h>

#include <algorithm>

namespace kw::win {

namespace {

std::wstring toWide(UINT codePage, std::string_view bytes)
{
    if (bytes.empty())
        return {};
    const int size = static_cast<int>(bytes.size());
    const int count = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), count);
    return wide;
}

std::string fromWide(UINT codePage, std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int count = ::WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(count), '\0');
    ::WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), count, nullptr, nullptr);
    return bytes;
}

}  // namespace

std::wstring widen(std::string_view utf8)
{
    return toWide(CP_UTF8, utf8);
}

std::string narrow(std::wstring_view utf16)
{
    return fromWide(CP_UTF8, utf16);
}

std::string utf8ToAnsi(std::string_view utf8)
{
    return fromWide(CP_ACP, widen(utf8));
}

std::string ansiToUtf8(std::string_view ansi)
{
    return narrow(toWide(CP_ACP, ansi));
}

std::optional<std::string> utf8ToCodePage(std::string_view utf8, unsigned codePage)
{
    const std::wstring wide = widen(utf8);
    if (wide.empty() || isAscii(utf8))
        return std::string(utf8);
    const UINT page = codePage == 0 ? CP_ACP : codePage;
    const int size = static_cast<int>(wide.size());
    BOOL lossy = FALSE;
    const int count = ::WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lossy);
    if (count <= 0 || lossy)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(count), '\0');
    ::WideCharToMultiByte(page, WC_NO_BEST_FIT_CHARS, wide.data(), size, bytes.data(), count, nullptr, &lossy);
    if (lossy || narrow(toWide(page, bytes)) != utf8)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> codePageToUtf8(std::string_view bytes, unsigned codePage)
{
    if (bytes.empty())
        return std::string();
    const UINT page = codePage == 0 ? CP_ACP : codePage;
    const int size = static_cast<int>(bytes.size());
    const int count = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (count <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<size_t>(count), L'\0');
    ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), count);
    return narrow(wide);
}

}  // namespace kw::win

namespace kw::sys {

std::string toCipherText(const std::string& text)
{
    // A password the code page cannot hold keeps its UTF-8 bytes, which
    // reading recognises, rather than turning into question marks; so does
    // one whose code-page bytes would read back as other UTF-8.
    const std::optional<std::string> ansi = win::utf8ToCodePage(text);
    if (!ansi || (*ansi != text && isUtf8(*ansi)))
        return text;
    return *ansi;
}

std::optional<std::string> fromCipherText(const std::string& bytes, unsigned codePage)
{
    if (isUtf8(bytes))
        return bytes;
    return win::codePageToUtf8(bytes, codePage);
}

std::filesystem::path toPath(const std::string& text)
{
    // The system's converter throws on such text; a path that cannot be named is none.
    if (!isUtf8(text))
        return {};
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

namespace {

// Each line converted on its own (its line end with it), so that a file
// written partly by the classic program and partly by an earlier build reads whole.
template <typename Convert> std::string eachLine(std::string_view text, Convert convert)
{
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
        out += convert(text.substr(start, end - start));
        start = end;
    }
    return out;
}

}  // namespace

std::string settingsTextFromDisk(std::string_view bytes)
{
    return eachLine(bytes, [](std::string_view line) {
        if (isUtf8(line))
            return std::string(line);
        return win::codePageToUtf8(line).value_or(win::ansiToUtf8(line));
    });
}

std::string settingsTextToDisk(std::string_view text)
{
    return eachLine(text, [](std::string_view line) {
        const std::optional<std::string> ansi = win::utf8ToCodePage(line);
        // Kept in UTF-8 where the code page lacks a character, or where its
        // bytes would read back as other UTF-8.
        if (!ansi || (*ansi != line && isUtf8(*ansi)))
            return std::string(line);
        return *ansi;
    });
}

std::string_view settingsLineEnd()
{
    return "\r\n";
}

}  // namespace kw::sys
