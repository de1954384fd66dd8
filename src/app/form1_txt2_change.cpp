// SPDX-License-Identifier: Apache-2.0
// The password changed: it goes to the tool as one argument, so no blanks.

#include "app/form1.h"
#include "app/input_filter.h"

namespace kw {

void Form1::txt2_Change()
{
    const size_t blank = txt2.text().find(' ');
    if (blank == std::string::npos)
        return;
    cutBefore(txt2, blank);
    // Said without the password itself, which the status line never shows.
    status.setOutcome("a password cannot hold " + refusedCharacterName(" ") + ": cut back before it");
}

}  // namespace kw
