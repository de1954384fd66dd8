// SPDX-License-Identifier: Apache-2.0
// waitForFolder: another Keywarden window (or account) is changing a file in
// the folder of the password file. The window goes on repainting, the status
// line says what it waits for, and every little while the user may give up.

#include "app/form1.h"
#include "platform/system.h"

namespace kw {

namespace {

// A short wait passes unasked; a long one is asked about again now and then.
constexpr auto kFirstAsk = std::chrono::seconds(2);
constexpr auto kAskAgain = std::chrono::seconds(10);

}  // namespace

std::function<bool(std::chrono::milliseconds)> Form1::waitForFolder(const std::string& target)
{
    const std::string folder = sys::fromPath(sys::toPath(target).parent_path());
    return [this, folder, nextAsk = std::chrono::milliseconds(kFirstAsk)](std::chrono::milliseconds waited) mutable {
        if (waited < nextAsk) {
            status.setOutcome("waiting for another Keywarden window to finish its change in ", folder);
            platform_.doEvents();
            return true;
        }
        nextAsk = waited + kAskAgain;
        return message("Another Keywarden window is changing a file in this folder.\r\nKeep waiting for it?",
                   MsgIcon::Exclamation, MsgButtons::OkCancel, 1, "Waiting")
            == MsgAnswer::Ok;
    };
}

}  // namespace kw
