// SPDX-License-Identifier: Apache-2.0
#pragma once
// One change of a password file by the tool, all or nothing: the tool works on
// a private copy in a folder only the user can enter, its result is checked
// against the file as it was (and the new hash verified by the tool), and the
// very bytes that were checked take the file's place, in one step, through the
// file's folder held open. Changes of Keywarden windows to files of one folder
// are serialised by a lock.

#include "common/secret_text.h"
#include "passfile/change_check.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "tool/command_line.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace kw {

struct PasswordFileChange {
    std::string toolPath;
    ChangeKind kind = ChangeKind::Update;
    HashLetter letter = 'm';  // not for a delete
    int bcryptCost = 0;       // bcrypt's cost; 0: the tool's default
    std::filesystem::path target;
    std::string user;
    SecretText password;  // not for a delete
    std::chrono::milliseconds timeout{60000};
    // A folder only the user can enter (the data folder): the tool works
    // there, and an in-place write keeps the original there meanwhile.
    std::filesystem::path workFolder;
    // Called again and again while another window holds the lock of the
    // file's folder, with the time waited so far; false gives up (Busy).
    // None: the change waits in silence.
    std::function<bool(std::chrono::milliseconds waited)> waiting;
    // Runs once the result passed every check, before it takes the file's
    // place (the remembered password is written first); false: it failed.
    std::function<bool(const ChangeCheck&)> beforeCommit;
    // Reached at each step of this change (tests act there); none by default.
    sys::ChangeStepHook stepHook;
};

struct ChangeOutcome {
    enum class Status {
        Done,
        Unreadable,        // the file is missing, not a regular file, or too large
        CannotWrite,       // no copy could be made, or the result could not take the file's place (see error)
        Refused,           // the user may not write the file (see error)
        LinkRefused,       // the file is a link that is not followed (see error and link)
        NotOwn,            // another account's file, which its folder does not let the user replace (see owner)
        Busy,              // another window kept the file's folder locked
        ToolFailed,        // the tool ended with an error
        ToolTooOld,        // the tool cannot take the password on its standard input
        ToolStopped,       // the tool was killed by a signal
        TimedOut,          // the tool outlived the time limit and was stopped
        Unexpected,        // the tool's result is not what was asked for
        NotVerified,       // the new hash is not one of the password typed
        ChangedMeanwhile,  // another program changed the file while the tool ran
    };
    Status status = Status::CannotWrite;
    std::string toolError;  // the tool's own last error line (or its exit status)
    std::error_code error;  // the system's reason, where there is one
    std::string link;       // the link that was not followed
    std::string owner;      // the account whose file it is
    ChangeCheck check;      // the user's hashes before and after (when Done)
    bool beforeCommitFailed = false;
    // Another program moved the file's folder while the change ran, so the
    // new version is where the folder went (the held folder is the one the
    // user chose): from and to as folders; `to` empty when the system does
    // not tell where. Only for Done.
    struct FolderMove {
        std::string from, to;
    };
    std::optional<FolderMove> folderMoved;
    // Kept until the caller's settings write is done, which it would slow.
    sys::ReplacedVersion replaced;
};

// Makes the change. Throws ToolStartError when the tool cannot be started; the
// file is then untouched too.
ChangeOutcome changePasswordFile(Platform& platform, const PasswordFileChange& change);

// What the user is told of a link that is not followed, and why.
std::string linkRefusedMessage(const std::string& link, const std::error_code& why);

// The message for an outcome other than Done, in plain words.
std::string failureMessage(const ChangeOutcome& outcome);

}  // namespace kw
