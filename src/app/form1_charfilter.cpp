// SPDX-License-Identifier: Apache-2.0
// charfilter: the user name goes to the tool as one argument and ends up in the
// password file before its ":", so the box refuses what would break that.

#include "app/form1.h"
#include "app/input_filter.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kw {

namespace {

// The characters a user name may not hold, blank included.
constexpr std::array<std::string_view, 30> kRefusedInName = {"²", "&", "é", "'", "(", "è", "_", "ç", "à", ")", "=", "$",
    "*", "ù", "!", ":", ";", ",", "<", ">", "+", ".", "§", "/", "?", "%", "µ", "¨", "£", " "};

}  // namespace

void Form1::charfilter(TextBox& box)
{
    const std::string& s = box.text();
    size_t first = std::string::npos;
    std::string_view found;
    for (std::string_view refused : kRefusedInName) {
        if (const size_t at = s.find(refused); at < first) {
            first = at;
            found = refused;
        }
    }
    if (first == std::string::npos)
        return;
    const std::string named = refusedCharacterName(found);
    cutBefore(box, first);
    // The box cuts without a sound, as it always did; the status line says why.
    status.setOutcome("a user name cannot hold " + named + ": cut back to \"" + box.text() + "\"");
}

}  // namespace kw
