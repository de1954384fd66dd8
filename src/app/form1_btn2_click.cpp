// SPDX-License-Identifier: Apache-2.0
// Opening an existing password file in the "Old file" mode.

#include "app/form1.h"
#include "dialogs/file_open_dialog.h"
#include "platform/system.h"
#include "settings/settings_keys.h"

namespace kw {

void Form1::btn2_Click()
{
    showOldFileMode();

    std::string initialFolder = ini.iniread(keys::kLinks, keys::kUrl2);
    if (initialFolder.empty())
        initialFolder = sys::fromPath(platform_.homeFolder());

    const auto chosen = chooseFile(platform_, passwordFileRequest(initialFolder));
    if (!chosen) {
        keepLastAccepted();
        return;
    }
    openChosenFile(*chosen);
}

}  // namespace kw
