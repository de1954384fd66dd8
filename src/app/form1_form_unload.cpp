// SPDX-License-Identifier: Apache-2.0
// The window closes.

#include "app/form1.h"

namespace kw {

void Form1::Form_Unload()
{
    tmpkill();
}

}  // namespace kw
