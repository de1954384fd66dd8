// SPDX-License-Identifier: Apache-2.0
// showChangeOutcome: what a make, an update or a delete did, in words.

#include "app/form1.h"

namespace kw {

void Form1::showChangeOutcome(
    ChangeKind kind, const std::string& user, bool userWasThere, const std::string& target, bool wasListed)
{
    switch (kind) {
    case ChangeKind::Create:
        status.setOutcome(target + " made with " + user);
        break;
    case ChangeKind::Update:
        // A listed user another program removed meanwhile is added again, not updated.
        if (!userWasThere && wasListed)
            status.setOutcome(user + " was no longer in " + target + ": added again");
        else
            status.setOutcome(user + (userWasThere ? " updated in " : " added to ") + target);
        break;
    case ChangeKind::Delete:
        if (userWasThere)
            status.setOutcome(user + " deleted from " + target);
        else
            status.setOutcome(user + " was no longer in " + target + ": nothing deleted");
        break;
    }
}

}  // namespace kw
