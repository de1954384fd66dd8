// SPDX-License-Identifier: Apache-2.0
// Deleting the selected user from the open password file.

#include "app/form1.h"
#include "platform/system.h"
#include "protect/remembered_password.h"
#include "settings/settings_keys.h"
#include "tool/password_file_change.h"

namespace kw {

void Form1::btndel_Click()
{
    const int i = List1.listIndex();
    if (i < 0) {
        message("Select user...   ", MsgIcon::None);
        setFocus(List1);
        return;
    }
    if (message("Are you shure?   ", MsgIcon::Information, MsgButtons::OkCancel, 2, "Delete user") != MsgAnswer::Ok)
        return;

    // The user chosen in the list, exactly as the file names it: txt1 may have
    // been edited since, or cut short by its filter.
    PasswordFileChange change;
    change.toolPath = ini.iniread(keys::kLinks, keys::kHtpasswd);
    change.kind = ChangeKind::Delete;
    change.target = sys::toPath(txtold.text());
    change.user = lstuser.item(i);
    change.timeout = toolTimeout;
    change.workFolder = programFolder_;
    change.waiting = waitForFolder(sys::fromPath(change.target));
    change.stepHook = platform_.changeStepHook();
    ChangeOutcome outcome;
    try {
        outcome = changePasswordFile(platform_, change);
    } catch (const ToolStartError&) {
        message("Something wrong...   ", MsgIcon::Critical);
        return;
    }
    if (outcome.status != ChangeOutcome::Status::Done) {
        reportFailedChange(failureMessage(outcome), txtold.text());
        return;
    }
    // The user is gone from the file: their remembered password goes too,
    // unless another user of the file has the same hash.
    const ChangeCheck& hashes = outcome.check;
    if (!hashes.oldHash.empty() && !hashes.oldHashShared
        && !removeRemembered(ini, hashes.oldHash, sys::fromPath(programFolder_ / "data.ini")))
        message("The user was deleted, but data.ini could not be written:\r\n"
                "the remembered password is still there.",
            MsgIcon::Exclamation);

    readBackAfterChange(outcome);
    // Another program may have removed the user already: the tool then finds none.
    showChangeOutcome(
        ChangeKind::Delete, change.user, !hashes.oldHash.empty(), txtold.text(), false, outcome.folderMoved);
    txt1.setText({});
    txt2.setText({});
    txt3.setText({});
    setFocus(txt1);
    if (List1.listCount() == 0)
        btndel.setEnabled(false);
}

}  // namespace kw
