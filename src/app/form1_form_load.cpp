// SPDX-License-Identifier: Apache-2.0
// Start-up: the layout, the password tool, the protection keys.

#include "app/form1.h"
#include "platform/system.h"

#include <optional>
#include <utility>

namespace kw {

void Form1::Form_Load()
{
    // Clear passwords will be held in memory from now on.
    sys::protectProcessMemory();
    if (!dataFolderTrusted())
        return;
    removeLeftovers();
    ulst();
    restoreHashMethod();
    if (!debut())
        return;
    oldflag = "0";
    // The key pairs may be replaced by the administrator's own (keys.ini beside data.ini).
    const std::string keysFile = sys::fromPath(programFolder_ / "keys.ini");
    const KeyPairs pairs
        = keyPairsFromSetting([&](const std::string& name) { return ini.iniread("protection", name, keysFile); });
    keys = prepareKeys(pairs, [this] { platform_.doEvents(); });
    // Pairs that decipher to nothing would make every remembered password fail.
    if (keys.xorkey.empty() || keys.xeskey.empty())
        keys = prepareKeys(builtInKeyPairs(), [this] { platform_.doEvents(); });
    // The account's own keys, where the system keeps them: a data.ini copied
    // elsewhere then gives no password away. The keys above still read what
    // was stored under them before.
    if (const std::optional<std::string> secret = platform_.accountSecret(kAccountSecretBytes))
        if (std::optional<Module1> own = accountKeys(*secret, keys))
            keys = std::move(*own);
    // Said unless the start has something more pressing to say (a password
    // file left half written); the README says it as well.
    if (!keys.earlier && status.outcome().empty())
        status.setOutcome(kOnlyObscured);
}

}  // namespace kw
