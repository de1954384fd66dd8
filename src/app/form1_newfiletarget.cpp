// SPDX-License-Identifier: Apache-2.0
// Where a new password file goes: the folder chosen with btn1, or the data
// folder when none was chosen (or the choice was cancelled).

#include "app/form1.h"
#include "platform/paths.h"
#include "platform/system.h"

namespace kw {

std::string Form1::newFileTarget() const
{
    return joinPath(txtnew.text().empty() ? sys::fromPath(programFolder_) : txtnew.text(), ".htpasswd");
}

}  // namespace kw
