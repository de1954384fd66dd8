// SPDX-License-Identifier: Apache-2.0
// keepHashMethod: bcrypt, once used, is the method the next start offers, at
// the cost it was used with.

#include "app/form1.h"
#include "settings/settings_keys.h"

namespace kw {

namespace {

// Sets or removes one key, writing only when it changes: data.ini is
// rewritten whole each time. False when the write failed.
bool keep(Ini& ini, const char* key, const std::string& value)
{
    const std::string kept = ini.iniread(keys::kLinks, key);
    if (kept == value)
        return true;
    return value.empty() ? ini.inikeykill(keys::kLinks, key) : ini.iniwrite(keys::kLinks, key, value);
}

}  // namespace

void Form1::keepHashMethod()
{
    bool written = keep(ini, keys::kBcrypt, bcrypt.value() ? "1" : "");
    if (bcrypt.value())
        written = keep(ini, keys::kBcryptCost, txtcost.text()) && written;
    if (!written)
        reportSettingsNotWritten("the next start will not offer the hash method just used.");
}

}  // namespace kw
