// SPDX-License-Identifier: Apache-2.0
// openHandedFile: a file handed over by the desktop (a path on the command
// line, a file dropped on the window) opens as one chosen in the open dialog,
// with the same name test, refusals and messages.

#include "app/form1.h"
#include "platform/system.h"

#include <system_error>

namespace kw {

void Form1::openHandedFile(const std::string& path)
{
    // One handler at a time: a file dropped while another runs is not taken.
    if (ended_ || running_ > 0)
        return;
    runHandler([&] {
        // The dialog gives a full path; a path on the command line may be
        // relative to where the program was started.
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(sys::toPath(path), ec);
        showOldFileMode();
        openChosenFile(ec ? path : sys::fromPath(full.lexically_normal()));
    });
}

}  // namespace kw
