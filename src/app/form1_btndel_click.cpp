// Deleting the selected user from the open password file.

#include "app/form1.h"
#include "platform/system.h"
#include "protect/remembered_password.h"
#include "settings/settings_keys.h"
#include "tool/shellwait.h"

namespace kw {

void Form1::btndel_Click()
{
    const int i = List1.listIndex();
    if (i < 0) {
        message("Select user...   ", MsgIcon::None);
        setFocus(List1);
        return;
    }
    if (message("Are you shure?   ", MsgIcon::Information, MsgButtons::OkCancel, 2, "Delete user") != MsgAnswer::Ok)
        return;

    // The user chosen in the list, exactly as the file names it: txt1 may have
    // been edited since, or cut short by its filter.
    const std::string user = lstuser.item(i);
    const std::string hash = lstpass.item(i);
    try {
        shellwait(platform_, deleteCommandLine(ini.iniread(keys::kLinks, keys::kHtpasswd), txtold.text(), user));
    } catch (const ToolStartError&) {
        message("Something wrong...   ", MsgIcon::Critical);
        return;
    }
    removeRemembered(ini, hash, sys::fromPath(programFolder_ / "data.ini"));

    explore();
    txt1.setText({});
    txt2.setText({});
    txt3.setText({});
    setFocus(txt1);
    if (List1.listCount() == 0)
        btndel.setEnabled(false);
}

}  // namespace kw
