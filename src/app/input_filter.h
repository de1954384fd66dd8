// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the two input filters share: cutting a box back before a refused character.

#include "app/controls.h"

#include <string>
#include <string_view>

namespace kw {

// Cuts the box's text back to what stands before `position`, caret at the end.
// Setting the text runs the box's Change again, which then finds nothing more to cut.
inline void cutBefore(TextBox& box, size_t position)
{
    if (position >= box.text().size())
        return;
    box.setText(box.text().substr(0, position));
    box.setSelStart(static_cast<int>(box.text().size()));
}

// A refused character as the status line names it: a blank in words, any
// other character between quotes.
inline std::string refusedCharacterName(std::string_view character)
{
    if (character == " ")
        return "a blank";
    return "\"" + std::string(character) + "\"";
}

}  // namespace kw
