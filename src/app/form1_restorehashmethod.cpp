// SPDX-License-Identifier: Apache-2.0
// restoreHashMethod: at start, bcrypt if the last change used it (at the cost
// it used), else MD5 as designed.

#include "app/form1.h"
#include "settings/settings_keys.h"

namespace kw {

void Form1::restoreHashMethod()
{
    if (ini.iniread(keys::kLinks, keys::kBcrypt) == "1")
        bcrypt.setValue(true);
    // txtcost's filter keeps what a hand-edited value may hold to two digits.
    txtcost.setText(ini.iniread(keys::kLinks, keys::kBcryptCost));
}

}  // namespace kw
