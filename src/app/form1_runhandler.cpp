// SPDX-License-Identifier: Apache-2.0
// runHandler: every event handler runs through here, so that a change of the
// listed file seen while one runs (a message box or the tool lets the window
// take other events) is followed only once the handler has finished with the lists.

#include "app/form1.h"

namespace kw {

void Form1::runHandler(const std::function<void()>& handler)
{
    ++running_;
    try {
        handler();
    } catch (...) {
        --running_;
        throw;
    }
    --running_;
    if (running_ == 0 && followPending_)
        followListedFile();
}

}  // namespace kw
