// SPDX-License-Identifier: Apache-2.0
// removeLeftovers: a killed run may have left copies holding passwords or
// hashes; each folder is cleaned under the lock that guards its changes.

#include "app/form1.h"
#include "platform/system.h"
#include "settings/settings_keys.h"

#include <system_error>

namespace kw {

void Form1::removeLeftovers()
{
    ini.removeLeftovers();
    tmpkill();
    // A password file whose in-place write was cut short gets its old content
    // back, unless another program wrote it since.
    const sys::RollBack rollBack = sys::rollBackInterruptedWrite(programFolder_);
    if (rollBack.result == sys::RollBack::Result::Failed)
        message("A password file that was being written when Keywarden stopped could not be put back as it was.",
            MsgIcon::Exclamation);
    else if (rollBack.result == sys::RollBack::Result::ChangedSince)
        status.setOutcome(
            {}, rollBack.file, " was being written when Keywarden stopped, and was changed since: it is left as it is");
    std::vector<std::filesystem::path> folders{programFolder_};
    if (const std::string url1 = ini.iniread(keys::kLinks, keys::kUrl1); !url1.empty())
        folders.push_back(sys::toPath(url1));
    if (const std::string url2 = ini.iniread(keys::kLinks, keys::kUrl2); !url2.empty())
        folders.push_back(sys::resolveTarget(sys::toPath(url2)).parent_path());
    for (const auto& folder : folders) {
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec))
            continue;
        if (const auto lock = sys::AdvisoryLock::acquire(folder, std::chrono::milliseconds(0)))
            sys::removeStaleCopies(folder, ".htpasswd");
    }
}

}  // namespace kw
