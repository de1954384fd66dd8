// SPDX-License-Identifier: Apache-2.0
// The password box clears the placeholder of "nothing remembered" when entered.

#include "app/form1.h"

namespace kw {

void Form1::txt2_GotFocus()
{
    if (txt2.text() == "no_data_found")
        txt2.setText({});
}

}  // namespace kw
