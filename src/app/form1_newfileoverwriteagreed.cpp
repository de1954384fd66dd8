// SPDX-License-Identifier: Apache-2.0
// newFileOverwriteAgreed: before "New .htpasswd file" replaces a file, the
// questions that guard the users it holds.

#include "app/form1.h"
#include "platform/system.h"

namespace kw {

namespace {

// Whether a new file would replace one that holds any line.
bool holdsAnything(const std::string& target)
{
    const sys::FileRead read = sys::readRegularFile(sys::toPath(target));
    return read.status != sys::FileRead::Status::Missing
        && !(read.status == sys::FileRead::Status::Read && read.bytes.empty());
}

}  // namespace

bool Form1::newFileOverwriteAgreed(const std::string& target)
{
    const std::string question = "Overwrite the existing .htpasswd file?   ";
    if (txtold.text() == target
        && message(question, MsgIcon::Exclamation, MsgButtons::OkCancel, 2, "New file") != MsgAnswer::Ok)
        return false;
    // Remaking the file of the user selected in its own lists loses nobody
    // unseen; another user selected, or lists of another file, might.
    const bool othersAtStake = lstuser.selectedText() != txt1.text() || listedFile_ != target;
    if (othersAtStake && holdsAnything(target)
        && message(question, MsgIcon::Information, MsgButtons::OkCancel, 1, "New file") != MsgAnswer::Ok)
        return false;
    return true;
}

}  // namespace kw
