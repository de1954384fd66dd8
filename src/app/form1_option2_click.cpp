// SPDX-License-Identifier: Apache-2.0
// "Old file" selected: the old-file mode, on the file opened before if there is one.

#include "app/form1.h"

namespace kw {

void Form1::Option2_Click()
{
    if (oldflag == "1")
        return;
    if (txtold.text().empty()) {
        btn2_Click();
        return;
    }
    Command1.setCaption("Update .htpasswd file...");
    btndel.setEnabled(true);
    List1.setEnabled(true);
    ck2.setEnabled(true);
    ck2.setValue(0);
    // A file may have been made in the other mode meanwhile: list the users of
    // the file that an update or a delete will now act on.
    explore();
    ulst();
}

}  // namespace kw
