// SPDX-License-Identifier: Apache-2.0
#include "platform/rollback_record.h"

#include "common/sha256.h"
#include "common/text.h"

#include <algorithm>
#include <charconv>

namespace kw::sys {

namespace {

// The first line says what the file is; a record of an older form is none.
constexpr std::string_view kFirstLine = "keywarden in-place write 2";
// A write cut short by a signal or a full disk stops at a page's end.
constexpr std::uint64_t kPage = 4096;

std::optional<std::uint64_t> number(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The next line of `rest`, which moves past it; nothing when no line end follows.
std::optional<std::string_view> takeLine(std::string_view& rest)
{
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return line;
}

}  // namespace

RollbackRecord recordWrite(
    std::string file, std::uint64_t device, std::uint64_t inode, std::string_view bytes, std::string original)
{
    RollbackRecord record{std::move(file), device, inode, {}, std::move(original)};
    Sha256 digest;
    for (std::uint64_t at = 0; at < bytes.size(); at += kPage) {
        const std::string_view piece = bytes.substr(static_cast<size_t>(at), static_cast<size_t>(kPage));
        digest.add(piece);
        record.written.emplace_back(at + piece.size(), digest.hex());
    }
    return record;
}

std::string formatRollbackRecord(const RollbackRecord& record)
{
    // The path in hex: any name, line ends included, comes back whole.
    std::string text = std::string(kFirstLine) + "\n" + toHex(record.file) + "\n" + std::to_string(record.device)
        + "\n" + std::to_string(record.inode) + "\n" + std::to_string(record.written.size()) + "\n";
    for (const auto& [size, digest] : record.written)
        text += std::to_string(size) + " " + digest + "\n";
    return text + record.original;
}

std::optional<RollbackRecord> parseRollbackRecord(std::string_view text)
{
    std::string_view rest = text;
    std::optional<std::string_view> lines[5];
    for (auto& line : lines)
        line = takeLine(rest);
    if (!lines[4] || *lines[0] != kFirstLine)
        return std::nullopt;
    const auto file = fromHex(*lines[1]);
    const auto device = number(*lines[2]), inode = number(*lines[3]), count = number(*lines[4]);
    if (!file || !device || !inode || !count || *count > rest.size())
        return std::nullopt;
    RollbackRecord record{*file, *device, *inode, {}, {}};
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto line = takeLine(rest);
        const size_t blank = line ? line->find(' ') : std::string_view::npos;
        const auto size = blank == std::string_view::npos ? std::nullopt : number(line->substr(0, blank));
        if (!size)
            return std::nullopt;
        record.written.emplace_back(*size, std::string(line->substr(blank + 1)));
    }
    record.original = std::string(rest);
    return record;
}

bool leftByTheWrite(const RollbackRecord& record, std::string_view now)
{
    // Emptied and not yet written: the write's first step.
    if (now.empty())
        return true;
    const auto point = std::ranges::find(record.written, std::uint64_t{now.size()}, &std::pair<std::uint64_t, std::string>::first);
    return point != record.written.end() && Sha256().add(now).hex() == point->second;
}

}  // namespace kw::sys
