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
    // Below the Options frame, everything sits one row lower than in the classic
    // window: the frame holds bcrypt and "Check password" there.
    const int buttonsTop = (compact ? 2640 : 3480) + kAddedOptionsRow;
    Command1.setTop(buttonsTop);
    Command2.setTop(buttonsTop);
    Frame1.setTop(compact ? 1200 : 2040);
    const int height = (compact ? 3480 : 4300) + kAddedOptionsRow + kStatusLineHeight;
    window.setHeight(height);
    // At the foot of the client area, below the caption bar and borders.
    status.setTop(height - kCaptionAndBorders - kStatusLineHeight);
}

}  // namespace kw
