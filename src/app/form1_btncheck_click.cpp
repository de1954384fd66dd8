// SPDX-License-Identifier: Apache-2.0
// "Check password": whether the typed password is the one the file holds for
// the user, as the tool judges it. The file is only read.

#include "app/form1.h"
#include "platform/system.h"
#include "settings/settings_keys.h"
#include "tool/password_verification.h"

namespace kw {

namespace {

// Turns the verdict into a status row; only an unknown user puts the file in the row's second
// part.
StatusRow verdictText(const PasswordVerification& verification, const std::string& user, const std::string& file)
{
    using Verdict = PasswordVerification::Verdict;
    switch (verification.verdict) {
    case Verdict::Right:
        return {"check: " + user + "'s password is right", {}, {}};
    case Verdict::Wrong:
        return {"check: " + user + "'s password is wrong", {}, {}};
    case Verdict::UnknownUser:
        return {"check: no user " + user + " in ", file, {}};
    case Verdict::Failed:
        break;
    }
    // Failed ends here, with the tool's own error text.
    return {"check failed: " + verification.toolError, {}, {}};
}

}  // namespace

void Form1::btncheck_Click()
{
    // The same checks as askBeforeChange, so "no_data_found" counts as no password.
    const std::string file = targetFile();
    if (txt1.text().empty() || txt2.text().empty() || txt2.text() == "no_data_found") {
        status.setOutcome("check: type a user name and a password first");
        // The focus goes to the first empty box; for "no_data_found" that is txt2.
        setFocus(txt1.text().empty() ? txt1 : txt2);
        return;
    }
    if (file.empty()) {
        status.setOutcome("check: open a password file first");
        return;
    }
    // Only a tool that cannot start is caught here; other exceptions leave this method.
    try {
        const PasswordVerification verification = verifyPassword(
            platform_, ini.iniread(keys::kLinks, keys::kHtpasswd), file, txt1.text(), txt2.text(), toolTimeout);
        status.setOutcomeRow(verdictText(verification, txt1.text(), file));
    } catch (const ToolStartError&) {
        status.setOutcome("check failed: the password tool could not be started");
    }
}

}  // namespace kw
