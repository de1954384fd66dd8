// SPDX-License-Identifier: Apache-2.0
#pragma once
// The names of Keywarden's working files beside a file, the same on every
// system: the tool's private copies and a password file's new versions are
// "<name>.keywarden-XXXXXX"; earlier versions wrote temporary files named
// ".<name>.XXXXXX". A killed run may leave either behind. For the platform
// halves only.

#include <cstddef>
#include <string>
#include <string_view>

namespace kw::sys {

inline constexpr std::string_view kCopyTail = ".keywarden-";
// How many random letters and digits end such a name.
inline constexpr std::size_t kRandomNamePart = 6;

// "<baseName>.keywarden-" and a fresh random part.
std::string workingFileName(const std::string& baseName);

// Whether `name` is a working file of `baseName` that a killed run may have left.
bool isWorkingFileName(std::string_view name, std::string_view baseName);

}  // namespace kw::sys
