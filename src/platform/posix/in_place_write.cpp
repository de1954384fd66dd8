// SPDX-License-Identifier: Apache-2.0
// Writing a password file in place on POSIX systems, where its folder takes
// no new file: the original is kept, synced, in the data folder first, so
// that a write cut short is rolled back at the next start.

#include "platform/system.h"

#include "platform/posix/fd.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

// Where the original waits while its file is rewritten: the file's path, its
// device and inode on one line each, then the original's bytes.
constexpr const char* kBackupName = "in-place.keywarden";

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

bool syncFolder(const fs::path& folder)
{
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd && ::fsync(fd.get()) == 0;
}

bool writeWhole(int fd, std::string_view bytes, bool firstTime = false)
{
    if (::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, bytes))
        return false;
    if (firstTime)
        reachChangeStep(ChangeStep::InPlaceUnfinished);
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// Whole and on disk under its name, or not there at all: a backup cut short
// must never be written back.
bool keepOriginal(const fs::path& backup, const std::string& header, std::string_view original)
{
    const fs::path part = fs::path(backup).concat(".part");
    ::unlink(part.c_str());
    UniqueFd fd(::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    const bool kept = fd && writeAll(fd.get(), header) && writeAll(fd.get(), original) && ::fsync(fd.get()) == 0
        && fd.close() && ::rename(part.c_str(), backup.c_str()) == 0 && syncFolder(backup.parent_path());
    if (!kept)
        ::unlink(part.c_str());
    return kept;
}

bool forget(const fs::path& backup)
{
    return ::unlink(backup.c_str()) == 0 && syncFolder(backup.parent_path());
}

std::uint64_t number(std::string_view text)
{
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

PasswordFolder::Commit PasswordFolder::writeInPlace(std::string_view bytes, std::string_view original,
    const FileIdentity& was, const fs::path& backupFolder, std::error_code& ec) const
{
    UniqueFd fd(
        ::openat(static_cast<int>(handle_), name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st { };
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        ec = lastError();
        return Commit::Failed;
    }
    if (!sameVersion(identityOfStat(st), was))
        return Commit::ChangedMeanwhile;
    const fs::path backup = backupFolder / kBackupName;
    const std::string header
        = (folder_ / name_).string() + "\n" + std::to_string(was.device) + "\n" + std::to_string(was.inode) + "\n";
    if (!keepOriginal(backup, header, original)) {
        ec = lastError();
        ::unlink(backup.c_str());
        return Commit::Failed;
    }
    if (!writeWhole(fd.get(), bytes, true)) {
        ec = lastError();
        if (writeWhole(fd.get(), original))
            forget(backup);
        return Commit::Failed;
    }
    forget(backup);
    return Commit::Done;
}

bool rollBackInterruptedWrite(const fs::path& backupFolder)
{
    const fs::path backup = backupFolder / kBackupName;
    ::unlink(fs::path(backup).concat(".part").c_str());
    const FileRead kept = readRegularFile(backup);
    if (kept.status == FileRead::Status::Missing)
        return true;
    std::string_view rest = kept.bytes;
    std::string_view lines[3];
    for (auto& line : lines) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return forget(backup);  // not one of ours, or cut short before the write began
        line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
    }
    // Only the very file that was being written, never what now has its name.
    UniqueFd fd(::open(std::string(lines[0]).c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st { };
    if (fd && ::fstat(fd.get(), &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == number(lines[1])
        && static_cast<std::uint64_t>(st.st_ino) == number(lines[2]) && !writeWhole(fd.get(), rest))
        return false;
    return forget(backup);
}

}  // namespace kw::sys
