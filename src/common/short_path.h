// SPDX-License-Identifier: Apache-2.0
#pragma once
// Shorter forms of a path for a narrow line: a person must still see which
// folder holds the file, so a path loses its start, never its end.

#include <string>
#include <string_view>
#include <vector>

namespace kw {

// A folder a person knows by a short name: the home folder as "~", the
// roaming application data as "%APPDATA%".
struct PathAbbreviation {
    std::string folder;
    std::string name;
};

// The forms of `path` from the whole one to the shortest: first with the
// longest abbreviation that applies, then with its leading folders left out
// one by one behind "…". Every form keeps the file's name and the name of
// the folder that holds it. `path` separates with '\' when it holds one,
// else with '/'.
std::vector<std::string> shortenedPaths(std::string_view path, const std::vector<PathAbbreviation>& abbreviations);

// The first of `forms` that `fits`, else the last (the shortest).
std::string firstThatFits(const std::vector<std::string>& forms, const auto& fits)
{
    for (const std::string& form : forms)
        if (fits(form))
            return form;
    return forms.empty() ? std::string() : forms.back();
}

}  // namespace kw
