// SPDX-License-Identifier: Apache-2.0
#include "platform/working_files.h"

#include <random>

namespace kw::sys {

std::string workingFileName(const std::string& baseName)
{
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    // The name is baseName, kCopyTail, then kRandomNamePart characters drawn uniformly from the 62
    // letters and digits, so "db" gives "db.keywarden-" and six more.
    std::string name = baseName + std::string(kCopyTail);
    for (std::size_t i = 0; i < kRandomNamePart; ++i)
        name += kLetters[pick(random)];
    return name;
}

bool isWorkingFileName(std::string_view name, std::string_view baseName)
{
    const std::string copyPrefix = std::string(baseName) + std::string(kCopyTail);
    const std::string tempPrefix = "." + std::string(baseName) + ".";
    // Only the length and the prefix are checked, not which characters fill the random part: for
    // "db", ".db." followed by any six characters matches.
    for (const std::string& prefix : {copyPrefix, tempPrefix})
        if (name.size() == prefix.size() + kRandomNamePart && name.starts_with(prefix))
            return true;
    return false;
}

}  // namespace kw::sys
