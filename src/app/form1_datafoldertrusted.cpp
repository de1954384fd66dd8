// SPDX-License-Identifier: Apache-2.0
// dataFolderTrusted: data.ini names the program that is run as the tool, so
// only a folder that no one else can change is used.

#include "app/form1.h"
#include "platform/system.h"

#include <iostream>

namespace kw {

bool Form1::dataFolderTrusted()
{
    if (sys::trustOwnFolder(programFolder_) != sys::FolderTrust::Foreign)
        return true;
    const std::string text
        = "The folder " + sys::fromPath(programFolder_) + " belongs to another user.\r\nKeywarden will not use it.";
    std::cerr << "keywarden: the folder " << sys::fromPath(programFolder_)
              << " belongs to another user; not using it\n";
    message(text, MsgIcon::Critical);
    endProgram();
    return false;
}

}  // namespace kw
