// SPDX-License-Identifier: Apache-2.0
// On POSIX systems the cipher works on the UTF-8 bytes themselves; bytes from
// a Windows data.ini, in a Windows code page, are converted with iconv.

#include "common/text.h"
#include "platform/system.h"

#include <iconv.h>

#include <cerrno>

namespace kw::sys {

namespace {

constexpr unsigned kClassicCodePage = 1252;

// The whole of `bytes` from the code page into UTF-8; nothing when a byte
// has no character there.
std::optional<std::string> codePageToUtf8(const std::string& bytes, unsigned codePage)
{
    const std::string name = "CP" + std::to_string(codePage);
    const iconv_t converter = ::iconv_open("UTF-8", name.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* to = out.data();
    size_t outLeft = out.size();
    const size_t done = ::iconv(converter, &in, &inLeft, &to, &outLeft);
    ::iconv_close(converter);
    if (done == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string toCipherText(const std::string& text)
{
    return text;
}

std::optional<std::string> fromCipherText(const std::string& bytes, unsigned codePage)
{
    if (isUtf8(bytes))
        return bytes;
    return codePageToUtf8(bytes, codePage == 0 ? kClassicCodePage : codePage);
}

std::filesystem::path toPath(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string settingsTextFromDisk(std::string_view bytes)
{
    return std::string(bytes);
}

std::string settingsTextToDisk(std::string_view text)
{
    return std::string(text);
}

std::string_view settingsLineEnd()
{
    return "\n";
}

}  // namespace kw::sys
