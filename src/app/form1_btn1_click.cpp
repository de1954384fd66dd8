// SPDX-License-Identifier: Apache-2.0
// Choosing the folder of a new password file.

#include "app/form1.h"
#include "dialogs/open_folder.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "settings/settings_keys.h"

namespace kw {

void Form1::btn1_Click()
{
    // Switching to new-file mode: ck2 is forced to 1 and locked, so the change is a Create.
    Command1.setCaption("Make .htpasswd file...");
    btndel.setEnabled(false);
    List1.setEnabled(false);
    Option1.setValue(true);
    setFocus(Option1);
    ck2.setEnabled(false);
    ck2.setValue(1);

    // The dialog opens on the last chosen folder, or on the home folder when none is stored.
    std::string initialFolder = ini.iniread(keys::kLinks, keys::kUrl1);
    if (initialFolder.empty())
        initialFolder = sys::fromPath(platform_.homeFolder());

    txtnew.setText(OpenFolder::browsefolder(platform_, OpenFolder::kBrowseFlags, initialFolder,
        "Please choose a folder where the \r\n.htpasswd file will be saved :", "Browse Apache protected folder"));
    // One trailing separator goes; the root folder keeps its only one.
    const std::string& chosen = txtnew.text();
    // For example "/srv/www/" becomes "/srv/www", while "/" stays as it is.
    if (chosen.size() > 1 && chosen.back() == kPathSeparator)
        txtnew.setText(chosen.substr(0, chosen.size() - 1));
    // An empty text is not stored, so the last folder kept stays.
    if (!txtnew.text().empty() && !ini.iniwrite(keys::kLinks, keys::kUrl1, txtnew.text()))
        reportSettingsNotWritten("the next folder dialog will not start in this folder.");
}

}  // namespace kw
