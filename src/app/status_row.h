// SPDX-License-Identifier: Apache-2.0
#pragma once
// One row of the status line: words, and the path they speak of, which a
// narrow row shortens from its start while the words stay whole.

#include "common/short_path.h"

#include <string>
#include <vector>

namespace kw {

struct StatusRow {
    std::string before;  // the words before the path (all of them for a row without one)
    std::string path;    // the file or folder spoken of, whole; may be empty
    std::string after;   // the words after the path

    std::string whole() const { return before + path + after; }
    bool operator==(const StatusRow&) const = default;

    // The row as a line shows it: its path in the longest form that `fits`
    // (a test of the whole row's text), else in its shortest.
    std::string shown(const std::vector<PathAbbreviation>& abbreviations, const auto& fits) const
    {
        if (path.empty())
            return whole();
        std::vector<std::string> rows;
        for (const std::string& form : shortenedPaths(path, abbreviations))
            rows.push_back(before + form + after);
        return firstThatFits(rows, fits);
    }
};

}  // namespace kw
