// SPDX-License-Identifier: Apache-2.0
// showStatusFile: the status line names the file the next action goes to, so
// that a file still open from before is never changed unawares. When that
// file or the mode changes, the outcome row says so: an outcome about the
// previous file must not stay on screen as if it were about this one.

#include "app/form1.h"

namespace kw {

namespace {

std::string usersText(int count)
{
    return std::to_string(count) + (count == 1 ? " user" : " users");
}

}  // namespace

void Form1::showStatusFile()
{
    const bool newFile = Option1.value();
    const std::string file = newFile ? newFileTarget() : txtold.text();
    if (newFile)
        status.setFileRow({"New file: ", file, {}});
    else if (file.empty())
        status.setFileText("No password file open");
    else
        status.setFileRow({"File: ", file, ", " + usersText(List1.listCount())});

    // The first showing is the start, which has no outcome yet.
    const std::pair<bool, std::string> inUse{newFile, file};
    const bool switched = fileInUse_ && *fileInUse_ != inUse;
    fileInUse_ = inUse;
    if (!switched)
        return;
    if (newFile)
        status.setOutcome("New .htpasswd file: a make writes ", file);
    else if (file.empty())
        status.setOutcome("Old file: no password file open");
    else
        status.setOutcome("Old file: working on ", file);
}

}  // namespace kw
