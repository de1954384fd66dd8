// SPDX-License-Identifier: Apache-2.0
// showStatusFile: the status line names the file the next action goes to, so
// that a file still open from before is never changed unawares.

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
    if (Option1.value()) {
        status.setFileText("New file: " + newFileTarget());
        return;
    }
    if (txtold.text().empty()) {
        status.setFileText("No password file open");
        return;
    }
    status.setFileText("File: " + txtold.text() + ", " + usersText(List1.listCount()));
}

}  // namespace kw
