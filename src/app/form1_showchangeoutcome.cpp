// SPDX-License-Identifier: Apache-2.0
// showChangeOutcome: what a make, an update or a delete did, in words: the
// user, what happened, with which method, and to which file.

#include "app/form1.h"
#include "passfile/hash_method.h"

namespace kw {

void Form1::showChangeOutcome(
    ChangeKind kind, const std::string& user, bool userWasThere, const std::string& target, bool wasListed)
{
    // The method of the hash the file now holds for the user, as listed.
    const HashMethod method = hashMethodOf(lstpass.selectedText());
    const bool known = method != HashMethod::Other;
    const std::string with = known ? " with " + methodName(method) : std::string();
    switch (kind) {
    case ChangeKind::Create:
        status.setOutcome({}, target, " made with " + user + (known ? " (" + methodName(method) + ")" : ""));
        break;
    case ChangeKind::Update:
        // A listed user another program removed meanwhile is added again, not updated.
        if (!userWasThere && wasListed)
            status.setOutcome(user + " was no longer in ", target, ": added again" + with);
        else
            status.setOutcome(user + (userWasThere ? " updated" + with + " in " : " added" + with + " to "), target);
        break;
    case ChangeKind::Delete:
        if (userWasThere)
            status.setOutcome(user + " deleted from ", target);
        else
            status.setOutcome(user + " was no longer in ", target, ": nothing deleted");
        break;
    }
}

}  // namespace kw
