// SPDX-License-Identifier: Apache-2.0
// changeForCommand1: Command1_Click's change of the password file. The typed
// password is remembered before the new version takes the file's place, so
// that no moment finds the file changed and the password not yet kept.

#include "app/form1.h"
#include "platform/system.h"
#include "protect/remembered_password.h"
#include "settings/settings_keys.h"

namespace kw {

std::optional<ChangeOutcome> Form1::changeForCommand1(const std::string& target, XES& xes)
{
    PasswordFileChange change;
    change.toolPath = ini.iniread(keys::kLinks, keys::kHtpasswd);
    change.kind = ck2.value() == 1 ? ChangeKind::Create : ChangeKind::Update;
    change.letter = hashLetter();
    change.bcryptCost = bcryptCost();
    change.target = sys::toPath(target);
    change.user = txt1.text();
    change.password = txt2.text();
    change.timeout = toolTimeout;
    change.workFolder = programFolder_;
    change.waiting = waitForFolder(target);
    change.stepHook = platform_.changeStepHook();
    // Unticked, data.ini is not written at all.
    if (ck1.value() == 1)
        change.beforeCommit
            = [&](const ChangeCheck& check) { return storeRemembered(ini, xes, keys, check.newHash, change.password); };
    ChangeOutcome outcome = changePasswordFile(platform_, change);
    if (outcome.status != ChangeOutcome::Status::Done) {
        reportFailedChange(failureMessage(outcome), target);
        return std::nullopt;
    }
    return outcome;
}

}  // namespace kw
