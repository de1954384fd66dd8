// SPDX-License-Identifier: Apache-2.0
#include "tool/tool_message.h"

#include "common/text.h"

namespace kw {

namespace {

// Enough for any message of the tool; the rest would only fill the box.
constexpr size_t kQuotedLimit = 300;

// Control bytes and what is not UTF-8 become "?": a binary stream must not
// garble the message box or pass for words.
std::string printable(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < kQuotedLimit;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size() && !(byte < 0x20 || byte == 0x7F);
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid)
            out.append(text.substr(i, length));
        else
            out += byte == '\t' ? ' ' : '?';
        i += valid ? length : 1;
    }
    if (out.size() >= kQuotedLimit)
        out += "...";
    return out;
}

}  // namespace

std::string toolErrorLine(std::string_view errorOutput, const std::string& copy, const std::string& file, int exitCode)
{
    std::string line = lastLine(errorOutput);
    if (line.empty())
        return "exit status " + std::to_string(exitCode);
    for (size_t at = line.find(copy); !copy.empty() && at != std::string::npos; at = line.find(copy, at + file.size()))
        line.replace(at, copy.size(), file);
    return printable(line);
}

bool lacksPasswordOnInput(std::string_view errorOutput)
{
    const bool usage
        = errorOutput.find("Usage:") != std::string_view::npos || errorOutput.find("usage:") != std::string_view::npos;
    return usage && errorOutput.find(" -i ") == std::string_view::npos;
}

}  // namespace kw
