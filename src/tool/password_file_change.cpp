// SPDX-License-Identifier: Apache-2.0
#include "tool/password_file_change.h"

#include "common/text.h"
#include "platform/system.h"
#include "tool/shellwait.h"

#include <cstdint>
#include <optional>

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

// The file as the change finds it: looked at, not read. It is read once,
// against the tool's result, in pieces: a large file needs no memory of its size.
struct Original {
    sys::FileRead::Status status = sys::FileRead::Status::Failed;
    sys::FileIdentity identity;
    bool lineEnded = true;  // empty, or its last byte is "\n"
};

Original lookAt(const fs::path& target)
{
    sys::FileReader reader = sys::FileReader::open(target);
    Original original{reader.status(), reader.identity()};
    const std::uint64_t size = original.identity.size;
    char last = '\n';
    if (original.status == sys::FileRead::Status::Read && size > 0
        && !(reader.seek(size - 1) && reader.read(&last, 1) == size_t{1}))
        original.status = sys::FileRead::Status::Failed;
    original.lineEnded = last == '\n';
    return original;
}

// A file read for the check; it remembers a failed read.
class FileSource final : public TextSource {
public:
    explicit FileSource(sys::FileReader reader)
        : reader_(std::move(reader))
    {
    }
    std::optional<size_t> read(char* into, size_t size) override
    {
        const std::optional<size_t> got = reader_.read(into, size);
        failed_ = failed_ || !got;
        return got;
    }
    bool rewind() override
    {
        failed_ = failed_ || !reader_.seek(0);
        return !failed_;
    }
    bool failed() const { return failed_; }

private:
    sys::FileReader reader_;
    bool failed_ = false;
};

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

    const Original original = lookAt(target);
    const bool creating = change.kind == ChangeKind::Create && original.status == sys::FileRead::Status::Missing;
    if (original.status != sys::FileRead::Status::Read && !creating)
        return failed(Status::Unreadable);
    const sys::FileIdentity& was = original.identity;

    // A last line without its line end would have the tool's new line glued to
    // it: such a file is copied through memory, its line ended.
    std::string lineEnded;
    if (change.kind != ChangeKind::Create && !original.lineEnded) {
        const sys::FileRead whole = sys::readRegularFile(target);
        if (whole.status != sys::FileRead::Status::Read)
            return failed(Status::Unreadable);
        lineEnded = whole.bytes + '\n';
    }
    // The copy holds what the file holds; created owner-only, as the file may not be.
    const auto makeCopy = [&](const fs::path& where) {
        // Copied by the kernel where the file is whole as it stands.
        if (change.kind != ChangeKind::Create && was.size > 0 && original.lineEnded)
            return sys::PrivateCopy::copyOf(where, name, target, was.size);
        return sys::PrivateCopy::create(where, name, lineEnded);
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

    ChangeOutcome outcome;
    {
        // The file is read as it is now, which must be the version the copy was made of.
        sys::FileReader now = sys::FileReader::open(target);
        if (!creating && (now.status() != sys::FileRead::Status::Read || !sys::sameVersion(now.identity(), was)))
            return failed(Status::ChangedMeanwhile);
        sys::FileReader result = sys::FileReader::open(copy->path());
        if (result.status() == sys::FileRead::Status::Read) {
            StringSource nothing({});
            FileSource file(std::move(now));
            TextSource& before = creating ? static_cast<TextSource&>(nothing) : file;
            FileSource after(std::move(result));
            outcome.check = checkChange(before, after, change.user, change.kind);
            if (file.failed())
                return failed(Status::Unreadable);
        }
    }
    if (!outcome.check.ok)
        return failed(Status::Unexpected);

    // Through memory, where the copy cannot take the file's place.
    const auto rewriteInPlace = [&] {
        const sys::FileRead after = sys::readRegularFile(copy->path());
        const sys::FileRead before = sys::readRegularFile(target);
        if (after.status != sys::FileRead::Status::Read)
            return sys::PrivateCopy::Commit::Failed;
        if (before.status != sys::FileRead::Status::Read)
            return before.status == sys::FileRead::Status::Missing ? sys::PrivateCopy::Commit::ChangedMeanwhile
                                                                   : sys::PrivateCopy::Commit::Failed;
        return copy->writeInto(target, after.bytes, before.bytes, was);
    };
    auto commit = inPlace ? rewriteInPlace() : copy->renameOver(target, was);
    // A file of another owner that we may write: rewritten in place, so it stays theirs.
    if (commit == sys::PrivateCopy::Commit::Failed && !inPlace && !creating && sys::canWriteFile(target))
        commit = rewriteInPlace();
    outcome.status = afterCommit(commit);
    outcome.replaced = copy->takeReplaced();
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
