// The user name and the password go to the tool as single arguments and end up
// in the password file before its ":", so the boxes refuse what would break that.

#include "app/form1.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kw {

namespace {

// The characters a user name may not hold, blank included.
constexpr std::array<std::string_view, 30> kRefusedInName = {"²", "&", "é", "'", "(", "è", "_", "ç", "à", ")", "=", "$",
    "*", "ù", "!", ":", ";", ",", "<", ">", "+", ".", "§", "/", "?", "%", "µ", "¨", "£", " "};

// Cuts the box's text back to what stands before its first refused character,
// caret at the end. Setting the text runs the box's Change again, which then
// finds nothing more to cut.
void cutBefore(TextBox& box, size_t position)
{
    if (position >= box.text().size())
        return;
    box.setText(box.text().substr(0, position));
    box.setSelStart(static_cast<int>(box.text().size()));
}

}  // namespace

void Form1::charfilter(TextBox& box)
{
    const std::string& s = box.text();
    size_t first = std::string::npos;
    for (std::string_view refused : kRefusedInName)
        first = std::min(first, s.find(refused));
    cutBefore(box, first);
}

void Form1::txt1_Change()
{
    charfilter(txt1);
}

void Form1::txt2_Change()
{
    cutBefore(txt2, txt2.text().find(' '));
}

void Form1::txt2_GotFocus()
{
    if (txt2.text() == "no_data_found")
        txt2.setText({});
}

}  // namespace kw
