// SPDX-License-Identifier: Apache-2.0
// ulst: lays the window out for the state of "One user only".

#include "app/form1.h"

namespace kw {

void Form1::ulst()
{
    // "One user only" hides the user list: there is nobody else to show.
    const bool compact = ck2.value() == 1;
    List1.setVisible(!compact);
    btndel.setVisible(!compact);
    Label4.setVisible(!compact);
    Command1.setTop(compact ? 2640 : 3480);
    Command2.setTop(compact ? 2640 : 3480);
    Frame1.setTop(compact ? 1200 : 2040);
    window.setHeight(compact ? 3480 : 4300);
}

}  // namespace kw
