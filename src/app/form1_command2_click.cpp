// SPDX-License-Identifier: Apache-2.0
// Quit: the scratch copy goes, and the program ends at once.

#include "app/form1.h"

namespace kw {

void Form1::Command2_Click()
{
    tmpkill();
    endProgram();
}

}  // namespace kw
