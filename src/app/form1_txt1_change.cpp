// SPDX-License-Identifier: Apache-2.0
// The user name changed: typed, pasted or set by the program. A name taken
// from the user list is the file's own and stays whole.

#include "app/form1.h"

namespace kw {

void Form1::txt1_Change()
{
    if (!takingListedName_)
        charfilter(txt1);
}

}  // namespace kw
