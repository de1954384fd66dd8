// SPDX-License-Identifier: Apache-2.0
// UTF-8, UTF-16 and the ANSI code page, through the system's own converters.

#include "platform/win/text.h"

#include "platform/system.h"

#include <windows.h>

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

}  // namespace kw::win

namespace kw::sys {

std::string toCipherText(const std::string& text)
{
    return win::utf8ToAnsi(text);
}

std::string fromCipherText(const std::string& bytes)
{
    return win::ansiToUtf8(bytes);
}

}  // namespace kw::sys
