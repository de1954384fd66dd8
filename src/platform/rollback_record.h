// SPDX-License-Identifier: Apache-2.0
#pragma once
// The record an in-place write of a password file keeps in the data folder
// while it runs: which file, which bytes go in, and the original to put back.
// A start after a write cut short puts the original back only when the file
// still holds what that write left (all of its bytes, or the first of them),
// never over what another program wrote since. The same on every system.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kw::sys {

struct RollbackRecord {
    std::string file;  // the file's path as the system names it
    std::uint64_t device = 0, inode = 0;
    // Digests of what the write puts in, each of its first so many bytes:
    // the points where a write cut short may stop, and the whole.
    std::vector<std::pair<std::uint64_t, std::string>> written;
    std::string original;
};

// The record of a write of `bytes` into the file (the version `device` and
// `inode`) that now holds `original`.
RollbackRecord recordWrite(
    std::string file, std::uint64_t device, std::uint64_t inode, std::string_view bytes, std::string original);

std::string formatRollbackRecord(const RollbackRecord& record);
// Nothing when the text is no whole record of this form.
std::optional<RollbackRecord> parseRollbackRecord(std::string_view text);

// Whether `now` is what the write left in the file, all of it or cut short.
bool leftByTheWrite(const RollbackRecord& record, std::string_view now);

// The record's name in the data folder.
inline constexpr const char* kRollbackRecordName = "in-place.keywarden";

}  // namespace kw::sys
