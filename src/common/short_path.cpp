// SPDX-License-Identifier: Apache-2.0
#include "common/short_path.h"

#include <algorithm>

namespace kw {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // "…"

// Whether `path` lies in `folder` (or is it), separators compared alike.
bool startsWithFolder(std::string_view path, std::string_view folder, char separator)
{
    while (folder.size() > 1 && (folder.back() == separator || folder.back() == '/'))
        folder.remove_suffix(1);
    if (folder.empty() || !path.starts_with(folder))
        return false;
    return path.size() == folder.size() || path[folder.size()] == separator || path[folder.size()] == '/';
}

// The abbreviated start that applies to `path`, the longest folder first; the whole path without one.
std::string abbreviated(std::string_view path, const std::vector<PathAbbreviation>& abbreviations, char separator)
{
    const PathAbbreviation* best = nullptr;
    for (const PathAbbreviation& abbreviation : abbreviations)
        if (startsWithFolder(path, abbreviation.folder, separator)
            && (!best || abbreviation.folder.size() > best->folder.size()))
            best = &abbreviation;
    if (!best)
        return std::string(path);
    std::string_view folder = best->folder;
    while (folder.size() > 1 && (folder.back() == separator || folder.back() == '/'))
        folder.remove_suffix(1);
    return best->name + std::string(path.substr(folder.size()));
}

}  // namespace

std::vector<std::string> shortenedPaths(std::string_view path, const std::vector<PathAbbreviation>& abbreviations)
{
    const char separator = path.find('\\') != std::string_view::npos ? '\\' : '/';
    std::vector<std::string> forms{std::string(path)};
    std::string shorter = abbreviated(path, abbreviations, separator);
    if (shorter != forms.back())
        forms.push_back(shorter);
    // The separators that may start the tail: never the last two, which
    // stand before the holding folder's name and the file's.
    std::vector<size_t> cuts;
    for (size_t at = shorter.find(separator); at != std::string::npos; at = shorter.find(separator, at + 1))
        cuts.push_back(at);
    if (cuts.size() < 3)
        return forms;
    // Lead folders dropped one by one; the first separator's head (a drive,
    // "~", "%APPDATA%" or nothing) goes with the first.
    for (size_t i = 1; i + 1 < cuts.size(); ++i)
        forms.push_back(std::string(kEllipsis) + shorter.substr(cuts[i]));
    return forms;
}

}  // namespace kw
