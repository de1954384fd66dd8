// SPDX-License-Identifier: Apache-2.0
// reportSettingsNotWritten: a write of data.ini that failed (a full disk, a
// read-only folder) is said, with what the user will miss for it.

#include "app/form1.h"

namespace kw {

void Form1::reportSettingsNotWritten(const std::string& consequence)
{
    message("data.ini could not be written:\r\n" + consequence, MsgIcon::Exclamation);
}

}  // namespace kw
