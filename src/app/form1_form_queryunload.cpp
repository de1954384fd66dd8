// SPDX-License-Identifier: Apache-2.0
// The window is asked to close (close box, system menu, session end).

#include "app/form1.h"

namespace kw {

void Form1::Form_QueryUnload()
{
    tmpkill();
}

}  // namespace kw
