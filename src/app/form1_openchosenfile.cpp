// SPDX-License-Identifier: Apache-2.0
// The steps of opening a password file that the open dialog and a file handed
// over by the desktop share: the "Old file" mode, the name test, the read.

#include "app/form1.h"
#include "platform/paths.h"
#include "settings/settings_keys.h"

namespace kw {

void Form1::showOldFileMode()
{
    oldflag = "1";
    Command1.setCaption("Update .htpasswd file...");
    List1.setEnabled(true);
    Option2.setValue(true);
    setFocus(Option2);
    ck2.setEnabled(true);
    ck2.setValue(0);
}

// Without a new file, the file last accepted stays the one that is worked on.
void Form1::keepLastAccepted()
{
    if (txtold.text().empty())
        return;
    txtold.setText(ini.iniread(keys::kLinks, keys::kUrl2));
    explore();
    ulst();
}

void Form1::openChosenFile(const std::string& chosen)
{
    // Only a file named exactly .htpasswd is taken: an update or a delete must
    // never run the tool on some other file.
    if (fileNameOf(chosen) != ".htpasswd") {
        message("This is not an .htpasswd file!   ", MsgIcon::Exclamation, MsgButtons::Ok, 1, "Warning");
        keepLastAccepted();
        return;
    }
    txtold.setText(chosen);
    if (!ini.iniwrite(keys::kLinks, keys::kUrl2, txtold.text()))
        reportSettingsNotWritten("the next open dialog will not start at this file.");
    txt1.setText({});
    txt2.setText({});
    txt3.setText({});
    explore();
    ulst();
}

}  // namespace kw
