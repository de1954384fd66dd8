// SPDX-License-Identifier: Apache-2.0
// The password file an action of the window goes to. Make or update, the
// read-back and the view's hints all ask here, so they never disagree.

#include "app/form1.h"

namespace kw {

std::string Form1::targetFile() const
{
    if (Option1.value())
        return newFileTarget();
    if (Option2.value())
        return txtold.text();
    return {};
}

}  // namespace kw
