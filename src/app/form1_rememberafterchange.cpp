// SPDX-License-Identifier: Apache-2.0
// rememberAfterChange: Command1_Click once the file is changed. The previous
// hash's remembered password stays: sections are shared by hash across
// files, so no one file can tell that it is no longer needed.

#include "app/form1.h"

namespace kw {

void Form1::rememberAfterChange(const ChangeOutcome& outcome)
{
    readBackAfterChange(outcome);
    if (outcome.beforeCommitFailed)
        message("The password was changed, but data.ini could not be written:\r\n"
                "it is not remembered.",
            MsgIcon::Exclamation);
    // Read back without the user just written: another program replaced the file meanwhile.
    if (lstuser.listCount() > 0 && lstpass.listIndex() < 0)
        message("The password was changed, but " + txt1.text()
                + " is no longer in the password file:\r\nanother program changed it since. Check it and try again.",
            MsgIcon::Exclamation);
}

}  // namespace kw
