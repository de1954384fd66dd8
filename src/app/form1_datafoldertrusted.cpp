// SPDX-License-Identifier: Apache-2.0
// dataFolderTrusted: data.ini names the program that is run as the tool, so
// only a folder that no one else can change is used; and one that takes no
// file stops the start with one message that says why, rather than failing
// every operation later.

#include "app/form1.h"
#include "platform/system.h"

#include <iostream>
#include <system_error>

namespace kw {

namespace {

// Why the folder cannot hold the program's files; nothing when it can.
std::error_code unusable(const std::filesystem::path& folder, sys::FolderTrust trust)
{
    std::error_code ec;
    if (trust == sys::FolderTrust::Missing) {
        std::filesystem::create_directories(folder, ec);
        return ec ? ec : std::make_error_code(std::errc::not_a_directory);
    }
    // A file tried for real: rights, a read-only or full file system all show.
    sys::PrivateCopy::create(folder, "data.ini", "probe", ec);
    return ec;
}

}  // namespace

bool Form1::dataFolderTrusted()
{
    const sys::FolderTrust trust = sys::trustOwnFolder(programFolder_);
    const std::string folder = sys::fromPath(programFolder_);
    std::string text;
    if (trust == sys::FolderTrust::Foreign)
        text = "The folder " + folder + " belongs to another user.\r\nKeywarden will not use it.";
    else if (trust == sys::FolderTrust::Link)
        text = "The folder " + folder + " is a link to another folder.\r\nKeywarden will not use it.";
    else if (trust == sys::FolderTrust::Open)
        text = "Other users may change what the folder " + folder + " holds.\r\nKeywarden will not use it.";
    else if (const std::error_code ec = unusable(programFolder_, trust))
        text = "Keywarden cannot keep its settings in the folder " + folder + ": " + ec.message()
            + ".";
    if (text.empty())
        return true;
    std::cerr << "keywarden: " << text.substr(0, text.find('\r')) << "\n";
    message(text, MsgIcon::Critical);
    endProgram();
    return false;
}

}  // namespace kw
