// SPDX-License-Identifier: Apache-2.0
// keepHashMethod: bcrypt, once used, is the method the next start offers.

#include "app/form1.h"
#include "settings/settings_keys.h"

namespace kw {

void Form1::keepHashMethod()
{
    // Written only when it changes: data.ini is rewritten whole each time.
    const bool kept = ini.iniread(keys::kLinks, keys::kBcrypt) == "1";
    if (bcrypt.value() && !kept)
        ini.iniwrite(keys::kLinks, keys::kBcrypt, "1");
    if (!bcrypt.value() && kept)
        ini.inikeykill(keys::kLinks, keys::kBcrypt);
}

}  // namespace kw
