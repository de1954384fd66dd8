// SPDX-License-Identifier: Apache-2.0
// followListedFile: the lists follow their file when another program changes it.

#include "app/form1.h"
#include "platform/system.h"

namespace kw {

void Form1::followListedFile()
{
    if (running_ > 0) {
        followPending_ = true;
        return;
    }
    followPending_ = false;
    // Only the file the next action goes to, once it has been read.
    if (ended_ || listedFile_.empty() || listedFile_ != targetFile())
        return;
    const sys::FileIdentity now = sys::identityOf(sys::toPath(listedFile_));
    if (sys::sameVersion(now, listedVersion_))
        return;
    runHandler([&] {
        if (!now.exists) {
            // Nothing to read: the lists keep what they showed, and an update
            // or a delete will say the file is missing.
            listedVersion_ = now;
            status.setOutcome({}, listedFile_, " was removed by another program");
            return;
        }
        // The selected user stays selected if they are still in the file (txt1 names them).
        explore();
        status.setOutcome({}, listedFile_, " was changed by another program: read again");
    });
}

}  // namespace kw
