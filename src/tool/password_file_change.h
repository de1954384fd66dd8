// SPDX-License-Identifier: Apache-2.0
#pragma once
// One change of a password file by the tool, all or nothing: the tool works on
// a private copy beside the file, the result is checked against the file as it
// was, and only then does the copy take the file's place, in one step. Changes
// of Keywarden windows to files of one folder are serialised by a lock.

#include "passfile/change_check.h"
#include "platform/platform.h"
#include "tool/command_line.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace kw {

struct PasswordFileChange {
    std::string toolPath;
    ChangeKind kind = ChangeKind::Update;
    HashLetter letter = 'm';  // not for a delete
    std::filesystem::path target;
    std::string user;
    std::string password;  // not for a delete
    std::chrono::milliseconds timeout{60000};
    // Where the copy is made when the file's own folder takes no new file.
    std::filesystem::path spareFolder;
};

struct ChangeOutcome {
    enum class Status {
        Done,
        Unreadable,        // the file is missing, not a regular file, or too large
        CannotWrite,       // no copy could be made, or the copy could not take the file's place
        Busy,              // another window kept the file's folder locked
        ToolFailed,        // the tool ended with an error
        ToolStopped,       // the tool was killed by a signal
        TimedOut,          // the tool outlived the time limit and was stopped
        Unexpected,        // the tool's result is not what was asked for
        ChangedMeanwhile,  // another program changed the file while the tool ran
    };
    Status status = Status::CannotWrite;
    std::string toolError;  // the tool's own last error line (or its exit status)
    ChangeCheck check;      // the user's hashes before and after (when Done)
    // Kept until the caller's settings write is done, which it would slow.
    sys::ReplacedVersion replaced;
};

// Makes the change. Throws ToolStartError when the tool cannot be started; the
// file is then untouched too.
ChangeOutcome changePasswordFile(Platform& platform, const PasswordFileChange& change);

// The message for an outcome other than Done, in plain words.
std::string failureMessage(const ChangeOutcome& outcome);

}  // namespace kw
