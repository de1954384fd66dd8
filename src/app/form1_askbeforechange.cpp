// SPDX-License-Identifier: Apache-2.0
// askBeforeChange: Command1_Click's checks of the input and its questions
// before anything is overwritten.

#include "app/form1.h"
#include "passfile/password_file_reader.h"
#include "platform/system.h"

namespace kw {

namespace {

// Whether the file does not read as a password file (then "One user only" wipes whatever it is).
bool notAPasswordFile(const std::string& target)
{
    // The file is only read here, never followed by any change.
    const sys::FileRead read = sys::readRegularFile(sys::toPath(target));
    // A target that does not exist yet counts as a password file, since creating it wipes nothing.
    if (read.status == sys::FileRead::Status::Missing)
        return false;
    // An unreadable target, or records that stop before the end of the file, counts as not a
    // password file.
    return read.status != sys::FileRead::Status::Read || !readRecords(toCrLf(read.bytes)).complete;
}

}  // namespace

// Returns the target file once every check passes and every question is agreed to; otherwise
// nothing, after a message.
std::optional<std::string> Form1::askBeforeChange()
{
    if (txt1.text().empty() || txt2.text().empty()) {
        message("Something missing...   ", MsgIcon::Exclamation);
        // txt1 takes the focus last, so when both boxes are empty the user name comes first.
        if (txt2.text().empty())
            setFocus(txt2);
        if (txt1.text().empty())
            setFocus(txt1);
        return std::nullopt;
    }
    // List1_Click puts this text in txt2 when no password is remembered, so it is cleared rather
    // than stored.
    if (txt2.text() == "no_data_found") {
        message("Put a password please...   ", MsgIcon::Exclamation);
        setFocus(txt2);
        txt2.setText({});
        return std::nullopt;
    }
    // bcryptCost gives -1 only for an out-of-range cost; an empty box gives 0 and passes.
    if (bcrypt.value() && bcryptCost() < 0) {
        message("The bcrypt cost is a number from 4 to 17 (empty: the tool's default).", MsgIcon::Exclamation);
        setFocus(txtcost);
        return std::nullopt;
    }
    // New-file mode asks only about overwriting the target.
    if (Option1.value()) {
        const std::string target = targetFile();
        if (!newFileOverwriteAgreed(target))
            return std::nullopt;
        return target;
    }
    if (txtold.text().empty()) {
        message("Open an Appach password file before   ", MsgIcon::Information, MsgButtons::Ok, 1, "Old file");
        return std::nullopt;
    }
    // With ck2 at 1 the change is a Create, which replaces the whole file, so the warning comes
    // when two or more users would be lost or when the target is not a password file.
    if (ck2.value() == 1 && (List1.listCount() >= 2 || notAPasswordFile(txtold.text()))
        && message("Warning!\r\n"
                   "All data users will be deleted.\r\n"
                   "If you want updating data for severals users,   \r\n"
                   "don't use the 'One user' option.",
               MsgIcon::Exclamation, MsgButtons::OkCancel, 2, "Users list")
            != MsgAnswer::Ok)
        return std::nullopt;
    return targetFile();
}

}  // namespace kw
