// SPDX-License-Identifier: Apache-2.0
// Writing a password file in place, where its folder takes no new file: the
// original is kept, on disk, in the data folder first, so that a write cut
// short is rolled back at the next start, and only while the file still
// holds what that write left.

#include "platform/rollback_record.h"
#include "platform/system.h"
#include "platform/written_file.h"

namespace kw::sys {

namespace fs = std::filesystem;

PasswordFolder::Commit PasswordFolder::writeInPlace(std::string_view bytes, std::string_view original,
    const FileIdentity& was, const fs::path& backupFolder, const ChangeStepHook& stepHook, std::error_code& ec) const
{
    WrittenFile file = WrittenFile::open(handle_, folder_, name_);
    if (!file) {
        ec = file.error();
        return Commit::Failed;
    }
    if (!sameVersion(file.identity(), was))
        return Commit::ChangedMeanwhile;
    const fs::path backup = backupFolder / kRollbackRecordName;
    // Whole and on disk under its name, or not there at all: a record cut
    // short must never be written back.
    const RollbackRecord record
        = recordWrite(fromPath(folder_ / toPath(name_)), was.device, was.inode, bytes, std::string(original));
    if (!replaceFileAtomically(backup, formatRollbackRecord(record))) {
        ec = std::make_error_code(std::errc::io_error);
        return Commit::Failed;
    }
    if (!file.rewrite(bytes, stepHook)) {
        ec = file.error();
        if (file.rewrite(original))
            removeDurably(backup);
        return Commit::Failed;
    }
    removeDurably(backup);
    return Commit::Done;
}

RollBack rollBackInterruptedWrite(const fs::path& backupFolder)
{
    const fs::path backup = backupFolder / kRollbackRecordName;
    const FileRead kept = readRegularFile(backup);
    if (kept.status == FileRead::Status::Missing)
        return {};
    const std::optional<RollbackRecord> record = parseRollbackRecord(kept.bytes);
    if (!record) {
        removeDurably(backup);  // not one of ours
        return {};
    }
    const fs::path path = toPath(record->file);
    // Another window's write in progress holds the folder's lock: its record is its own.
    const auto lock = AdvisoryLock::acquire(path.parent_path(), std::chrono::milliseconds(0));
    if (!lock)
        return {};
    // Only the very file that was being written, never what now has its name,
    // and only while it holds what the write left.
    WrittenFile file = WrittenFile::open(path);
    const FileIdentity now = file ? file.identity() : FileIdentity{};
    const std::optional<std::string> bytes
        = now.exists && now.device == record->device && now.inode == record->inode ? file.content() : std::nullopt;
    RollBack outcome{RollBack::Result::ChangedSince, record->file};
    if (bytes && leftByTheWrite(*record, *bytes)) {
        if (!file.rewrite(record->original))
            return {RollBack::Result::Failed, record->file};
        outcome.result = RollBack::Result::PutBack;
    }
    removeDurably(backup);
    return outcome;
}

}  // namespace kw::sys
