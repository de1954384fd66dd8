// SPDX-License-Identifier: Apache-2.0
// "New .htpasswd file" selected: the new-file mode.

#include "app/form1.h"

namespace kw {

void Form1::Option1_Click()
{
    Command1.setCaption("Make .htpasswd file...");
    btndel.setEnabled(false);
    List1.setEnabled(false);
    ck2.setEnabled(false);
    ck2.setValue(1);
    oldflag = "0";
    ulst();
}

}  // namespace kw
