#pragma once
// Replacing a file whole, so that a crash leaves either the old or the new
// content and never half of it.

#include <filesystem>
#include <string_view>

namespace kw {

// Writes `bytes` to a fresh owner-only (0600) file in the folder of `target`
// and renames it over `target`, which thus ends up 0600 too. False when any
// step failed; `target` is then untouched and no temporary file is left.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace kw
