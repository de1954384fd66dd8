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
    // when there is no file to show.
    std::error_code ec;
    if (std::filesystem::is_regular_file(sys::toPath(target), ec))
        explore();
}

}  // namespace kw
