// SPDX-License-Identifier: Apache-2.0
// The password changed: it goes to the tool as one argument, so no blanks.

#include "app/form1.h"
#include "app/input_filter.h"

namespace kw {

void Form1::txt2_Change()
{
    cutBefore(txt2, txt2.text().find(' '));
}

}  // namespace kw
