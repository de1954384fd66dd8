// SPDX-License-Identifier: Apache-2.0
#include "tool/password_file_change.h"

#include "platform/system.h"
#include "tool/shellwait.h"

namespace kw {

namespace fs = std::filesystem;
using Status = ChangeOutcome::Status;

namespace {

// Another window's change of a file in the same folder lasts at most one run of the tool.
constexpr auto kLockMargin = std::chrono::seconds(10);

ChangeOutcome failed(Status status, std::string toolError = {})
{
    ChangeOutcome outcome;
    outcome.status = status;
    outcome.toolError = std::move(toolError);
    return outcome;
}

// The tool's last non-empty line on standard error.
std::string lastLine(const std::string& text)
{
    size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos)
        return {};
    const size_t start = text.rfind('\n', end);
    return text.substr(
        start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The tool speaks of the copy it worked on; the user knows the file. Without
// a word of its own, its exit status is all there is to quote.
std::string namingTheFile(std::string line, const std::string& copy, const std::string& file, int exitCode)
{
    if (line.empty())
        return "exit status " + std::to_string(exitCode);
    for (size_t at = line.find(copy); at != std::string::npos; at = line.find(copy, at + file.size()))
        line.replace(at, copy.size(), file);
    return line;
}

CommandLine commandFor(const PasswordFileChange& change, const fs::path& copy)
{
    switch (change.kind) {
    case ChangeKind::Create:
        return createCommandLine(change.toolPath, change.letter, sys::fromPath(copy), change.user);
    case ChangeKind::Update:
        return updateCommandLine(change.toolPath, change.letter, sys::fromPath(copy), change.user);
    case ChangeKind::Delete:
        break;
    }
    return deleteCommandLine(change.toolPath, sys::fromPath(copy), change.user);
}

Status afterCommit(sys::PrivateCopy::Commit commit)
{
    switch (commit) {
    case sys::PrivateCopy::Commit::Done:
        return Status::Done;
    case sys::PrivateCopy::Commit::ChangedMeanwhile:
        return Status::ChangedMeanwhile;
    case sys::PrivateCopy::Commit::Failed:
        break;
    }
    return Status::CannotWrite;
}

}  // namespace

ChangeOutcome changePasswordFile(Platform& platform, const PasswordFileChange& change)
{
    const fs::path target = sys::resolveTarget(change.target);
    const fs::path folder = target.parent_path();
    const std::string name = sys::fromPath(target.filename());

    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return failed(Status::Unreadable);
    const auto lock = sys::AdvisoryLock::acquire(folder, change.timeout + kLockMargin);
    if (!lock)
        return failed(Status::Busy);
    sys::removeStaleCopies(folder, name);

    sys::FileRead before = sys::readRegularFile(target);
    const bool creating = change.kind == ChangeKind::Create && before.status == sys::FileRead::Status::Missing;
    if (before.status != sys::FileRead::Status::Read && !creating)
        return failed(Status::Unreadable);
    // A last line without its line end would have the tool's new line glued to it.
    if (!before.bytes.empty() && before.bytes.back() != '\n')
        before.bytes += '\n';

    // The copy holds what the file holds; created owner-only, as the file may not be.
    const std::string_view start = change.kind == ChangeKind::Create ? std::string_view{} : before.bytes;
    const auto makeCopy = [&](const fs::path& where) {
        // Copied by the kernel where the file is whole as read; else from what was read.
        if (!start.empty() && start.size() == before.identity.size)
            return sys::PrivateCopy::copyOf(where, name, target, start.size());
        return sys::PrivateCopy::create(where, name, start);
    };
    auto copy = makeCopy(folder);
    const bool inPlace = !copy && !creating && sys::canWriteFile(target);
    if (inPlace)
        copy = makeCopy(change.spareFolder);
    if (!copy)
        return failed(Status::CannotWrite);

    const std::string input = change.kind == ChangeKind::Delete ? std::string{} : change.password;
    const sys::ToolResult run = shellwait(platform, commandFor(change, copy->path()), input, change.timeout);
    if (run.ending == sys::ToolResult::Ending::TimedOut)
        return failed(Status::TimedOut);
    if (run.ending == sys::ToolResult::Ending::Killed)
        return failed(Status::ToolStopped);
    if (run.exitCode != 0)
        return failed(Status::ToolFailed,
            namingTheFile(
                lastLine(run.errorOutput), sys::fromPath(copy->path()), sys::fromPath(change.target), run.exitCode));

    const sys::FileRead after = sys::readRegularFile(copy->path());
    ChangeOutcome outcome;
    if (after.status == sys::FileRead::Status::Read)
        outcome.check = checkChange(before.bytes, after.bytes, change.user, change.kind);
    if (!outcome.check.ok)
        return failed(Status::Unexpected);

    auto commit = inPlace ? copy->writeInto(target, after.bytes, before.bytes, before.identity)
                          : copy->renameOver(target, before.identity);
    // A file of another owner that we may write: rewritten in place, so it stays theirs.
    if (commit == sys::PrivateCopy::Commit::Failed && !inPlace && !creating && sys::canWriteFile(target))
        commit = copy->writeInto(target, after.bytes, before.bytes, before.identity);
    outcome.status = afterCommit(commit);
    return outcome;
}

std::string failureMessage(const ChangeOutcome& outcome)
{
    const std::string unchanged = "The password file was not changed.";
    switch (outcome.status) {
    case Status::Done:
        return {};
    case Status::Unreadable:
        return ".htpasswd not created!   ";
    case Status::CannotWrite:
        return "The password file cannot be written here.\r\n" + unchanged;
    case Status::Busy:
        return "Another Keywarden window is changing a file in this folder.\r\n" + unchanged;
    case Status::ToolFailed:
        return "htpasswd failed:\r\n" + outcome.toolError + "\r\n" + unchanged;
    case Status::ToolStopped:
        return "htpasswd was stopped before it finished.\r\n" + unchanged;
    case Status::TimedOut:
        return "htpasswd did not finish in time and was stopped.\r\n" + unchanged;
    case Status::Unexpected:
        return "htpasswd left an unexpected result.\r\n" + unchanged;
    case Status::ChangedMeanwhile:
        return "Another program changed the password file meanwhile.\r\n" + unchanged + " Check it and try again.";
    }
    return unchanged;
}

}  // namespace kw
