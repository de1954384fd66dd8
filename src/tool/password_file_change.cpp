// SPDX-License-Identifier: Apache-2.0
#include "tool/password_file_change.h"

#include "tool/password_verification.h"
#include "tool/shellwait.h"
#include "tool/tool_message.h"

#include <cstdint>
#include <optional>

namespace kw {

namespace fs = std::filesystem;
using Status = ChangeOutcome::Status;

namespace {

// What a delete gives the tool on its standard input.
const SecretText kNoInput;

// Another window's change of a file in the same folder lasts at most one run of the tool.
constexpr auto kLockMargin = std::chrono::seconds(10);
// How long one try for the lock waits before the caller hears of the wait again.
constexpr auto kLockTurn = std::chrono::milliseconds(100);

ChangeOutcome failed(Status status, std::error_code error = {}, std::string toolError = {})
{
    ChangeOutcome outcome;
    outcome.status = status;
    outcome.error = error;
    outcome.toolError = std::move(toolError);
    return outcome;
}

CommandLine commandFor(const PasswordFileChange& change, const fs::path& copy)
{
    switch (change.kind) {
    case ChangeKind::Create:
        return createCommandLine(change.toolPath, change.letter, sys::fromPath(copy), change.user, change.bcryptCost);
    case ChangeKind::Update:
        return updateCommandLine(change.toolPath, change.letter, sys::fromPath(copy), change.user, change.bcryptCost);
    case ChangeKind::Delete:
        break;
    }
    return deleteCommandLine(change.toolPath, sys::fromPath(copy), change.user);
}

// A file read for the check; it remembers a failed read.
class FileSource final : public TextSource {
public:
    explicit FileSource(sys::FileReader& reader)
        : reader_(reader)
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
    sys::FileReader& reader_;
    bool failed_ = false;
};

// The tool's result as the check reads it; every piece read goes on to
// `sink` as it is, so that what is written is exactly what was checked.
class CheckedSource final : public TextSource {
public:
    CheckedSource(sys::FileReader& reader, std::function<bool(std::string_view)> sink)
        : reader_(reader),
          sink_(std::move(sink))
    {
    }
    std::optional<size_t> read(char* into, size_t size) override
    {
        const std::optional<size_t> got = sinkFailed_ ? std::nullopt : reader_.read(into, size);
        if (got && *got > 0 && !sink_(std::string_view(into, *got))) {
            sinkFailed_ = true;
            return std::nullopt;
        }
        return got;
    }
    bool rewind() override { return false; }  // the check reads the result once
    bool sinkFailed() const { return sinkFailed_; }

private:
    sys::FileReader& reader_;
    std::function<bool(std::string_view)> sink_;
    bool sinkFailed_ = false;
};

// For the platform's objects, which move but are not assigned.
template <class T> void take(std::optional<T>& to, std::optional<T>&& from)
{
    to.reset();
    if (from)
        to.emplace(std::move(*from));
}

// Unsalted hashes are the same for the same password.
bool saltless(const std::string& hash)
{
    return hash.starts_with("{SHA}");
}

// One change, step by step; each step returns the outcome that ends the run early.
class ChangeRun {
public:
    ChangeRun(Platform& platform, const PasswordFileChange& change)
        : platform_(platform),
          change_(change)
    {
    }
    ChangeOutcome run();

private:
    std::optional<ChangeOutcome> lookAtTheFile();
    std::optional<ChangeOutcome> makeWorkingCopy();
    std::optional<ChangeOutcome> runTheTool();
    std::optional<ChangeOutcome> checkTheResult();
    std::optional<ChangeOutcome> verifyTheNewHash();
    ChangeOutcome putInPlace();
    std::optional<std::string> wholeOriginal();
    std::optional<sys::AdvisoryLock> lockTheFolder() const;
    ChangeOutcome linkRefused(const std::error_code& why) const;
    ChangeOutcome swappedForALink(ChangeOutcome outcome) const;

    Platform& platform_;
    const PasswordFileChange& change_;
    std::optional<sys::PasswordFolder> place_;
    std::optional<sys::FileReader> original_;
    sys::FileIdentity was_;
    bool creating_ = false;
    std::string otherOwner_;  // the account whose file it is, when not the user's
    std::optional<sys::PrivateCopy> copy_;
    std::optional<sys::AdvisoryLock> copyLock_;
    std::optional<sys::NewVersion> next_;  // the checked result, in the file's folder
    std::string inMemory_;                 // the checked result, where it is written in place
    ChangeCheck check_;
};

ChangeOutcome ChangeRun::run()
{
    std::error_code ec;
    take(place_, sys::PasswordFolder::open(change_.target, ec));
    if (!place_ && sys::isLinkRefusal(ec))
        return linkRefused(ec);
    if (!place_)
        return failed(ec == std::errc::no_such_file_or_directory ? Status::Unreadable : Status::Refused, ec);
    const auto lock = lockTheFolder();
    if (!lock)
        return failed(Status::Busy);
    place_->removeStaleCopies();
    for (auto step : {&ChangeRun::lookAtTheFile, &ChangeRun::makeWorkingCopy, &ChangeRun::runTheTool,
             &ChangeRun::checkTheResult, &ChangeRun::verifyTheNewHash})
        if (std::optional<ChangeOutcome> early = (this->*step)())
            return swappedForALink(std::move(*early));
    return swappedForALink(putInPlace());
}

// Tried in short turns, so that the caller can keep the window alive and
// let the user give up; at most as long as another window's change lasts.
std::optional<sys::AdvisoryLock> ChangeRun::lockTheFolder() const
{
    using namespace std::chrono;
    const auto start = steady_clock::now();
    const milliseconds limit = change_.timeout + kLockMargin;
    while (true) {
        std::optional<sys::AdvisoryLock> lock
            = sys::AdvisoryLock::acquire(place_->folder(), change_.waiting ? kLockTurn : limit);
        if (lock)
            return lock;
        const auto waited = duration_cast<milliseconds>(steady_clock::now() - start);
        if (waited >= limit || !change_.waiting || !change_.waiting(waited))
            return std::nullopt;
    }
}

ChangeOutcome ChangeRun::linkRefused(const std::error_code& why) const
{
    ChangeOutcome outcome = failed(Status::LinkRefused, why);
    outcome.link = sys::fromPath(change_.target);
    return outcome;
}

// A name found changed meanwhile may have become a link that would not be
// followed: the user is told so, naming the link.
ChangeOutcome ChangeRun::swappedForALink(ChangeOutcome outcome) const
{
    if (outcome.status != Status::ChangedMeanwhile)
        return outcome;
    std::error_code ec;
    if (!sys::PasswordFolder::open(change_.target, ec) && sys::isLinkRefusal(ec))
        return linkRefused(ec);
    return outcome;
}

std::optional<ChangeOutcome> ChangeRun::lookAtTheFile()
{
    original_.emplace(place_->openFile());
    was_ = original_->identity();
    creating_ = change_.kind == ChangeKind::Create && original_->status() == sys::FileRead::Status::Missing;
    if (creating_)
        return std::nullopt;
    if (original_->status() != sys::FileRead::Status::Read)
        return failed(Status::Unreadable);
    // A file the user may not write is refused, as the tool would refuse it:
    // its folder's rights must not decide.
    if (const std::error_code denied = place_->mayWrite(was_))
        return failed(
            denied == std::errc::resource_unavailable_try_again ? Status::ChangedMeanwhile : Status::Refused, denied);
    // Another account's file is replaced by one of the user's, never written
    // into: written in place, it would stay in that account's hands.
    otherOwner_ = place_->otherOwner(was_);
    if (!otherOwner_.empty() && !place_->letsReplace(was_)) {
        ChangeOutcome outcome = failed(Status::NotOwn);
        outcome.owner = otherOwner_;
        return outcome;
    }
    return std::nullopt;
}

std::optional<ChangeOutcome> ChangeRun::makeWorkingCopy()
{
    std::error_code ec;
    if (change_.kind == ChangeKind::Create) {
        take(copy_, sys::PrivateCopy::create(change_.workFolder, place_->name(), {}, ec));
    } else {
        // A last line without its line end would have the tool's new line glued to it.
        char last = '\n';
        const std::uint64_t size = was_.size;
        if (size > 0 && !(original_->seek(size - 1) && original_->read(&last, 1) == size_t{1}))
            return failed(Status::Unreadable);
        take(copy_,
            sys::PrivateCopy::copyOf(
                change_.workFolder, place_->name(), *original_, size, last == '\n' ? "" : "\n", ec));
    }
    if (!copy_)
        return failed(Status::CannotWrite, ec);
    // Held while the tool works, so that no other window's clean-up removes it.
    take(copyLock_, sys::AdvisoryLock::acquire(copy_->path(), std::chrono::milliseconds(0)));
    sys::reachChangeStep(change_.stepHook, sys::ChangeStep::CopyMade);
    return std::nullopt;
}

std::optional<ChangeOutcome> ChangeRun::runTheTool()
{
    const SecretText& input = change_.kind == ChangeKind::Delete ? kNoInput : change_.password;
    const sys::ToolResult run = shellwait(platform_, commandFor(change_, copy_->path()), input, change_.timeout);
    sys::reachChangeStep(change_.stepHook, sys::ChangeStep::ToolEnded);
    if (run.ending == sys::ToolResult::Ending::TimedOut)
        return failed(Status::TimedOut);
    if (run.ending == sys::ToolResult::Ending::Killed)
        return failed(Status::ToolStopped);
    if (run.exitCode == 0)
        return std::nullopt;
    if (lacksPasswordOnInput(run.errorOutput))
        return failed(Status::ToolTooOld);
    return failed(Status::ToolFailed, {},
        toolErrorLine(run.errorOutput, sys::fromPath(copy_->path()), sys::fromPath(change_.target), run.exitCode));
}

std::optional<ChangeOutcome> ChangeRun::checkTheResult()
{
    // The file is read as it is now, which must be the version the copy was made of.
    if (!sameVersion(place_->identityNow(), was_))
        return failed(Status::ChangedMeanwhile);
    // Where the folder takes no new file, or the new one could not be the
    // owner's, the result is written into the file itself.
    std::error_code ec;
    const bool mustReplace = creating_ || !otherOwner_.empty();
    if (mustReplace || place_->keepsOwner(was_))
        take(next_, place_->createNewVersion(ec));
    if (!next_ && mustReplace)
        return failed(Status::CannotWrite, ec);
    sys::FileReader result = sys::FileReader::open(copy_->path());
    if (result.status() != sys::FileRead::Status::Read)
        return failed(Status::Unexpected);
    const auto sink = [&](std::string_view bytes) {
        if (next_)
            return next_->append(bytes, ec);
        inMemory_.append(bytes);
        return true;
    };
    CheckedSource after(result, sink);
    StringSource nothing({});
    FileSource file(*original_);
    TextSource& before = creating_ ? static_cast<TextSource&>(nothing) : file;
    if (!creating_ && !original_->seek(0))
        return failed(Status::Unreadable);
    check_ = checkChange(before, after, change_.user, change_.kind);
    if (after.sinkFailed())
        return failed(Status::CannotWrite, ec);
    if (file.failed())
        return failed(Status::Unreadable);
    if (!check_.ok)
        return failed(Status::Unexpected);
    sys::reachChangeStep(change_.stepHook, sys::ChangeStep::Checked);
    // On its way to the disk while the tool checks the new hash; the tool's
    // copy, read, is of no more use.
    if (next_)
        next_->startWriting();
    copyLock_.reset();
    copy_.reset();
    return std::nullopt;
}

// The tool says whether the new hash is one of the password typed, on a file
// of that one line exactly as it is committed (the server reads no other):
// the cost does not grow with the file.
std::optional<ChangeOutcome> ChangeRun::verifyTheNewHash()
{
    if (change_.kind == ChangeKind::Delete)
        return std::nullopt;
    if (check_.newHash == check_.oldHash && !saltless(check_.newHash))
        return failed(Status::NotVerified);
    std::error_code ec;
    const auto line = sys::PrivateCopy::create(change_.workFolder, place_->name(), check_.newLine, ec);
    if (!line)
        return failed(Status::CannotWrite, ec);
    // Held while the tool reads it, so that no other window's clean-up removes it.
    const auto held = sys::AdvisoryLock::acquire(line->path(), std::chrono::milliseconds(0));
    const PasswordVerification verdict = verifyPassword(
        platform_, change_.toolPath, sys::fromPath(line->path()), change_.user, change_.password, change_.timeout);
    if (verdict.verdict != PasswordVerification::Verdict::Right)
        return failed(Status::NotVerified);
    return std::nullopt;
}

std::optional<std::string> ChangeRun::wholeOriginal()
{
    std::string bytes(static_cast<size_t>(was_.size), '\0');
    size_t got = 0;
    if (!original_->seek(0))
        return std::nullopt;
    while (got < bytes.size()) {
        const std::optional<size_t> n = original_->read(bytes.data() + got, bytes.size() - got);
        if (!n || *n == 0)
            return std::nullopt;
        got += *n;
    }
    return bytes;
}

ChangeOutcome ChangeRun::putInPlace()
{
    ChangeOutcome outcome;
    outcome.check = check_;
    outcome.beforeCommitFailed = change_.beforeCommit && !change_.beforeCommit(check_);
    sys::reachChangeStep(change_.stepHook, sys::ChangeStep::Remembered);
    using Commit = sys::PasswordFolder::Commit;
    Commit commit = Commit::Failed;
    if (next_) {
        if (!sys::kReplacesOpenFiles)
            original_.reset();
        commit = place_->commit(*next_, was_, outcome.error);
    } else if (const std::optional<std::string> before = wholeOriginal()) {
        commit = place_->writeInPlace(inMemory_, *before, was_, change_.workFolder, change_.stepHook, outcome.error);
    }
    sys::reachChangeStep(change_.stepHook, sys::ChangeStep::Renamed);
    outcome.status = commit == Commit::Done  ? Status::Done
        : commit == Commit::ChangedMeanwhile ? Status::ChangedMeanwhile
                                             : Status::CannotWrite;
    if (outcome.status == Status::Done && original_ && original_->status() == sys::FileRead::Status::Read)
        outcome.replaced = sys::ReplacedVersion(std::move(*original_));
    // Asked after the commit, so that a move up to the last step is told.
    if (outcome.status == Status::Done)
        if (const std::optional<fs::path> now = place_->movedTo())
            outcome.folderMoved = ChangeOutcome::FolderMove{sys::fromPath(place_->folder()), sys::fromPath(*now)};
    return outcome;
}

// "Permission denied", as the system says it (without a full stop or line end of its own).
std::string reason(const ChangeOutcome& outcome)
{
    if (!outcome.error)
        return {};
    std::string text = outcome.error.message();
    while (!text.empty() && (text.back() == '.' || text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return ": " + text;
}

}  // namespace

ChangeOutcome changePasswordFile(Platform& platform, const PasswordFileChange& change)
{
    return ChangeRun(platform, change).run();
}

std::string linkRefusedMessage(const std::string& link, const std::error_code& why)
{
    return "Keywarden does not follow the link " + link + ": " + why.message() + ".";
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
        return "The password file cannot be written here" + reason(outcome) + ".\r\n" + unchanged;
    case Status::Refused:
        return "You may not change this password file" + reason(outcome) + ".\r\n" + unchanged;
    case Status::LinkRefused:
        return linkRefusedMessage(outcome.link, outcome.error) + "\r\n" + unchanged;
    case Status::NotOwn:
        return "The password file belongs to " + outcome.owner
            + ", and its folder does not let you put a file of your own in its place.\r\n" + unchanged;
    case Status::Busy:
        return "Another Keywarden window is changing a file in this folder.\r\n" + unchanged;
    case Status::ToolFailed:
        return "htpasswd failed:\r\n" + outcome.toolError + "\r\n" + unchanged;
    case Status::ToolTooOld:
        return "This htpasswd is too old to take the password on its standard input (option -i):\r\n"
               "the htpasswd of Apache httpd 2.4 or later is needed.\r\n"
            + unchanged;
    case Status::ToolStopped:
        return "htpasswd was stopped before it finished.\r\n" + unchanged;
    case Status::TimedOut:
        return "htpasswd did not finish in time and was stopped.\r\n" + unchanged;
    case Status::Unexpected:
        return "htpasswd left an unexpected result.\r\n" + unchanged;
    case Status::NotVerified:
        return "htpasswd did not store a hash of the password typed.\r\n" + unchanged;
    case Status::ChangedMeanwhile:
        return "Another program changed the password file meanwhile.\r\n" + unchanged + " Check it and try again.";
    }
    return unchanged;
}

}  // namespace kw
