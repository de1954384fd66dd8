// SPDX-License-Identifier: Apache-2.0
// Opening an existing password file in the "Old file" mode.

#include "app/form1.h"
#include "dialogs/file_open_dialog.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "settings/settings_keys.h"

namespace kw {

void Form1::btn2_Click()
{
    oldflag = "1";
    Command1.setCaption("Update .htpasswd file...");
    List1.setEnabled(true);
    Option2.setValue(true);
    setFocus(Option2);
    ck2.setEnabled(true);
    ck2.setValue(0);

    std::string initialFolder = ini.iniread(keys::kLinks, keys::kUrl2);
    if (initialFolder.empty())
        initialFolder = sys::fromPath(platform_.homeFolder());

    // Without a new file, the file last accepted stays the one that is worked on.
    const auto keepLastAccepted = [this] {
        if (txtold.text().empty())
            return;
        txtold.setText(ini.iniread(keys::kLinks, keys::kUrl2));
        explore();
        ulst();
    };

    const auto chosen = chooseFile(platform_, passwordFileRequest(initialFolder));
    if (!chosen) {
        keepLastAccepted();
        return;
    }
    // Only a file named exactly .htpasswd is taken: an update or a delete must
    // never run the tool on some other file.
    if (fileNameOf(*chosen) != ".htpasswd") {
        message("This is not an .htpasswd file!   ", MsgIcon::Exclamation, MsgButtons::Ok, 1, "Warning");
        keepLastAccepted();
        return;
    }
    txtold.setText(*chosen);
    ini.iniwrite(keys::kLinks, keys::kUrl2, txtold.text());
    txt1.setText({});
    txt2.setText({});
    txt3.setText({});
    explore();
    ulst();
}

}  // namespace kw
