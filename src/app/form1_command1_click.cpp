// SPDX-License-Identifier: Apache-2.0
// The main operation: make a new password file, or add or update one user.
// Three steps: the questions, the change, remembering.

#include "app/form1.h"
#include "settings/settings_keys.h"

#include <exception>

namespace kw {

void Form1::Command1_Click()
{
    try {
        XES xes([this] { platform_.doEvents(); });
        const std::optional<std::string> target = askBeforeChange();
        if (!target || !weakerMethodAllowed())
            return;
        const bool listed = lstuser.findExact(txt1.text()) >= 0;
        // Held to the end: the file's replaced version is let go of after data.ini is written.
        const std::optional<ChangeOutcome> outcome = changeForCommand1(*target, xes);
        if (!outcome) {
            tmpkill();
            return;
        }
        rememberAfterChange(*outcome);
        tmpkill();
        txt3.setEnabled(true);
        txt3.setText(lstpass.selectedText());
        showChangeOutcome(ck2.value() == 1 ? ChangeKind::Create : ChangeKind::Update, txt1.text(),
            !outcome->check.oldHash.empty(), *target, listed, outcome->folderMoved);
        keepHashMethod();
    } catch (const ToolStartError&) {
        message("Something wrong...   ", MsgIcon::Critical);
        // The next start asks for the tool again.
        if (!ini.inikeykill(keys::kLinks, keys::kHtpasswd))
            reportSettingsNotWritten("the password tool's place is still stored.");
        tmpkill();
        endProgram();
    } catch (const std::exception& e) {
        // The file is either as it was or as the change says; the program goes on.
        message(std::string("This operation could not be completed: ") + e.what(), MsgIcon::Critical);
        tmpkill();
    } catch (...) {
        message("This operation could not be completed: an unknown failure.", MsgIcon::Critical);
        tmpkill();
    }
}

}  // namespace kw
