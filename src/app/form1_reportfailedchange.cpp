// SPDX-License-Identifier: Apache-2.0
// reportFailedChange: a change of the password file that did not happen.

#include "app/form1.h"
#include "platform/system.h"

#include <system_error>

namespace kw {

void Form1::reportFailedChange(const std::string& text, const std::string& target)
{
    message(text, MsgIcon::Critical);
    status.setOutcome("nothing changed in ", target, ": " + text);
    // The file is as it was; the lists show it anew, without a second message
    // when there is no file to show or it cannot be read (a full data folder
    // fails the scratch copy too: the message above said so already).
    std::error_code ec;
    if (!std::filesystem::is_regular_file(sys::toPath(target), ec))
        return;
    // A link that is not followed has been named already.
    const auto place = sys::PasswordFolder::open(sys::toPath(target), ec);
    if (!sys::isLinkRefusal(ec))
        explore(false);
}

}  // namespace kw
