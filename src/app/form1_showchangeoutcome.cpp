// SPDX-License-Identifier: Apache-2.0
// showChangeOutcome: what a make, an update or a delete did, in words.

#include "app/form1.h"

namespace kw {

void Form1::showChangeOutcome(ChangeKind kind, const std::string& user, bool userWasThere, const std::string& target)
{
    switch (kind) {
    case ChangeKind::Create:
        status.setOutcome(target + " made with " + user);
        break;
    case ChangeKind::Update:
        status.setOutcome(user + (userWasThere ? " updated in " : " added to ") + target);
        break;
    case ChangeKind::Delete:
        status.setOutcome(user + " deleted from " + target);
        break;
    }
}

}  // namespace kw
