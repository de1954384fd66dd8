// SPDX-License-Identifier: Apache-2.0
// The main operation: make a new password file, or add or update one user.

#include "app/form1.h"
#include "passfile/password_file_reader.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "protect/remembered_password.h"
#include "settings/settings_keys.h"
#include "tool/password_file_change.h"

namespace kw {

namespace {

// Whether the file does not read as a password file (then "One user only" wipes whatever it is).
bool notAPasswordFile(const std::string& target)
{
    const sys::FileRead read = sys::readRegularFile(sys::toPath(target));
    if (read.status == sys::FileRead::Status::Missing)
        return false;
    return read.status != sys::FileRead::Status::Read || !readRecords(toCrLf(read.bytes)).complete;
}

}  // namespace

void Form1::Command1_Click()
{
    try {
        XES xes([this] { platform_.doEvents(); });

        if (txt1.text().empty() || txt2.text().empty()) {
            message("Something missing...   ", MsgIcon::Exclamation);
            if (txt2.text().empty())
                setFocus(txt2);
            if (txt1.text().empty())
                setFocus(txt1);
            return;
        }
        if (txt2.text() == "no_data_found") {
            message("Put a password please...   ", MsgIcon::Exclamation);
            setFocus(txt2);
            txt2.setText({});
            return;
        }

        std::string target;
        if (Option1.value()) {
            target = targetFile();
            if (!newFileOverwriteAgreed(target))
                return;
        }
        if (Option2.value()) {
            if (txtold.text().empty()) {
                message("Open an Appach password file before   ", MsgIcon::Information, MsgButtons::Ok, 1, "Old file");
                return;
            }
            if (ck2.value() == 1 && (List1.listCount() >= 2 || notAPasswordFile(txtold.text()))
                && message("Warning!\r\n"
                           "All data users will be deleted.\r\n"
                           "If you want updating data for severals users,   \r\n"
                           "don't use the 'One user' option.",
                       MsgIcon::Exclamation, MsgButtons::OkCancel, 2, "Users list")
                    != MsgAnswer::Ok)
                return;
            target = targetFile();
        }
        if (!weakerMethodAllowed())
            return;

        PasswordFileChange change;
        change.toolPath = ini.iniread(keys::kLinks, keys::kHtpasswd);
        change.kind = ck2.value() == 1 ? ChangeKind::Create : ChangeKind::Update;
        change.letter = hashLetter();
        change.target = sys::toPath(target);
        change.user = txt1.text();
        change.password = txt2.text();
        change.timeout = toolTimeout;
        change.spareFolder = programFolder_;
        // Held to the end: the file's replaced version is let go of after data.ini is written.
        const ChangeOutcome outcome = changePasswordFile(platform_, change);
        if (outcome.status != ChangeOutcome::Status::Done) {
            reportFailedChange(failureMessage(outcome), target);
            tmpkill();
            return;
        }

        explore();

        // The remembered password follows the file: stored under the hash the
        // file now holds, and the previous hash forgotten unless another user
        // of the file has it too.
        bool remembered = true;
        if (ck1.value() == 1 && lstpass.listIndex() >= 0)
            remembered = storeRemembered(ini, xes, keys, lstpass.selectedText(), txt2.text());
        const ChangeCheck& hashes = outcome.check;
        if (!hashes.oldHash.empty() && hashes.oldHash != hashes.newHash && !hashes.oldHashShared)
            remembered = removeRemembered(ini, hashes.oldHash) && remembered;
        if (!remembered)
            message("The password was changed, but data.ini could not be written:\r\n"
                    "it is not remembered.",
                MsgIcon::Exclamation);

        tmpkill();
        txt3.setEnabled(true);
        txt3.setText(lstpass.selectedText());
        showChangeOutcome(change.kind, change.user, !outcome.check.oldHash.empty(), target);
        keepHashMethod();
    } catch (const ToolStartError&) {
        message("Something wrong...   ", MsgIcon::Critical);
        // The next start asks for the tool again.
        ini.inikeykill(keys::kLinks, keys::kHtpasswd);
        tmpkill();
        endProgram();
    } catch (...) {
        // The file is either as it was or as the change says; the program goes on.
        message("This operation could not be completed.", MsgIcon::Critical);
        tmpkill();
    }
}

}  // namespace kw
