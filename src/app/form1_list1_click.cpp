// SPDX-License-Identifier: Apache-2.0
// Selecting a user: name, hash, and the remembered password if there is one.

#include "app/form1.h"
#include "protect/remembered_password.h"
#include "protect/xor_layer.h"

namespace kw {

void Form1::List1_Click()
{
    XES xes([this] { platform_.doEvents(); });
    const int i = List1.listIndex();
    if (i < 0)
        return;

    lstuser.setListIndex(i);
    lstpass.setListIndex(i);
    // The name as the file holds it, even where the filter would cut a typed
    // one: an update must act on this very user.
    takingListedName_ = true;
    txt1.setText(lstuser.selectedText());
    takingListedName_ = false;

    std::string password;
    try {
        password = recallRemembered(ini, xes, keys, lstpass.selectedText());
    } catch (const XorLayerError&) {
        // Not a value this program wrote with these keys: nothing to show.
        password.clear();
    }
    txt2.setText(password);
    if (txt2.text().empty())
        txt2.setText("no_data_found");
    txt3.setText(lstpass.selectedText());
    showHashMethodOf(lstpass.selectedText());
}

}  // namespace kw
