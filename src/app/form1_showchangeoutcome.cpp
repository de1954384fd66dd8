// SPDX-License-Identifier: Apache-2.0
// showChangeOutcome: what a make, an update or a delete did, in words: the
// user, what happened, with which method, and to which file.

#include "app/form1.h"
#include "passfile/hash_method.h"
#include "platform/system.h"

namespace kw {

namespace {

// The row names the file where it is now. The change works through the
// folder it opened, so when another program moved that folder meanwhile the
// new version went with it: the row names the new place and the old one,
// never the old path alone, where the file no longer is.
StatusRow outcomeRow(StatusRow row, const std::optional<ChangeOutcome::FolderMove>& moved)
{
    if (!moved)
        return row;
    if (moved->to.empty()) {
        row.after += " (but its folder was moved or removed meanwhile, and the system does not tell where it"
                     " is: the file is no longer at this path)";
        return row;
    }
    const std::string name = sys::fromPath(sys::toPath(row.path).filename());
    row.path = sys::fromPath(sys::toPath(moved->to) / sys::toPath(name));
    row.after += " (its folder was moved there from " + moved->from + " meanwhile)";
    return row;
}

}  // namespace

void Form1::showChangeOutcome(ChangeKind kind, const std::string& user, bool userWasThere, const std::string& target,
    bool wasListed, const std::optional<ChangeOutcome::FolderMove>& moved)
{
    // The method of the hash the file now holds for the user, as listed.
    const HashMethod method = hashMethodOf(lstpass.selectedText());
    const bool known = method != HashMethod::Other;
    const std::string with = known ? " with " + methodName(method) : std::string();
    StatusRow row{{}, target, {}};
    switch (kind) {
    case ChangeKind::Create:
        row.after = " made with " + user + (known ? " (" + methodName(method) + ")" : "");
        break;
    case ChangeKind::Update:
        // A listed user another program removed meanwhile is added again, not updated.
        if (!userWasThere && wasListed) {
            row.before = user + " was no longer in ";
            row.after = ": added again" + with;
        } else {
            row.before = user + (userWasThere ? " updated" + with + " in " : " added" + with + " to ");
        }
        break;
    case ChangeKind::Delete:
        row.before = user + (userWasThere ? " deleted from " : " was no longer in ");
        row.after = userWasThere ? "" : ": nothing deleted";
        break;
    }
    status.setOutcomeRow(outcomeRow(std::move(row), moved));
}

}  // namespace kw
