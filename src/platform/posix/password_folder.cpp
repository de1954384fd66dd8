// SPDX-License-Identifier: Apache-2.0
// The folder of a password file on POSIX systems: every step through a
// descriptor of the folder, never through a name that can be redirected.

#include "platform/system.h"

#include "platform/posix/fd.h"
#include "platform/working_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxHops = 40;
constexpr int kNameAttempts = 100;

// Only a link the user could have made is followed: the user's own (or the
// system's), in a folder that no other account may change. A link another
// account placed, or could have swapped in after the file was opened, would
// otherwise turn a change of this file into a change of any other file of
// the user's.
std::error_code mayFollow(const struct stat& link, const struct stat& folder)
{
    const auto trusted = [](uid_t owner) { return owner == ::geteuid() || owner == 0; };
    if (!trusted(link.st_uid))
        return LinkRefusal::AnotherAccounts;
    if (!trusted(folder.st_uid) || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return LinkRefusal::OpenFolder;
    return {};
}

std::optional<std::string> readLink(int folder, const std::string& name)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size())
        return std::nullopt;
    target.resize(static_cast<size_t>(n));
    return target;
}

int openFolderAt(int base, const fs::path& folder)
{
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    return ::openat(base, where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// One hop along a link named `name` in `folder`, which becomes the folder the
// link leads into; `name` and `path` follow.
std::error_code followLink(UniqueFd& folder, std::string& name, fs::path& path)
{
    struct stat link {
    }, dir{};
    if (::fstatat(folder.get(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 || ::fstat(folder.get(), &dir) != 0)
        return posix::lastError();
    if (const std::error_code refused = mayFollow(link, dir))
        return refused;
    const auto target = readLink(folder.get(), name);
    if (!target || target->empty())
        return std::make_error_code(std::errc::no_such_file_or_directory);
    const fs::path to(*target);
    UniqueFd next(openFolderAt(folder.get(), to.parent_path()));
    if (!next)
        return posix::lastError();
    folder = std::move(next);
    path = to.is_absolute() ? to.parent_path() : (path / to.parent_path()).lexically_normal();
    name = to.filename().string();
    return {};
}

// A new file is readable by others as the server needs, but never writable
// by them, whatever the umask.
mode_t newFileMode()
{
    const mode_t mask = currentUmask();
    return 0666 & ~mask & ~mode_t{022};
}

// Another account's file, which the user cannot give back to its owner.
bool ofAnotherAccount(const FileIdentity& was)
{
    return was.exists && was.owner != ::geteuid() && ::geteuid() != 0;
}

// The mode and owner the new version takes before it stands in for `was`.
bool takeOver(int fd, const FileIdentity& was)
{
    if (!was.exists)
        return ::fchmod(fd, newFileMode()) == 0;
    if (ofAnotherAccount(was)) {
        // The user's own from now on: the group stays where the user belongs
        // to it, and no one gains a write the user's umask would deny.
        if (::fchown(fd, static_cast<uid_t>(-1), was.group) != 0) {
            // A group the user is not in: the new version keeps the user's own.
        }
        return ::fchmod(fd, static_cast<mode_t>(was.permissions) & 0777 & ~(currentUmask() & 022)) == 0;
    }
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return false;
    // Owner first: chown may clear the set-id bits that chmod then restores.
    if ((st.st_uid != was.owner || st.st_gid != was.group) && ::fchown(fd, was.owner, was.group) != 0)
        return false;
    return ::fchmod(fd, static_cast<mode_t>(was.permissions)) == 0;
}

// A name that is free now: taken only by a rename that fails when it is not.
bool renameNoReplace(int folder, const std::string& from, const std::string& to)
{
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without it: a link, which never replaces, then the old name goes.
    if (::linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0)
        return false;
    ::unlinkat(folder, from.c_str(), 0);
    return true;
}

FileIdentity identityAt(int folder, const std::string& name)
{
    struct stat st { };
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    return identityOfStat(st);
}

}  // namespace

PasswordFolder::~PasswordFolder()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

std::optional<PasswordFolder> PasswordFolder::open(const fs::path& file, std::error_code& ec)
{
    fs::path path = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    std::string name = file.filename().string();
    UniqueFd folder(openFolderAt(AT_FDCWD, path));
    if (!folder || name.empty() || name == "." || name == "..") {
        ec = folder ? std::make_error_code(std::errc::is_a_directory) : posix::lastError();
        return std::nullopt;
    }
    const std::string asked = name;
    bool viaLink = false;
    for (int hops = 0;; ++hops) {
        struct stat st { };
        if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Nothing is ever created through a link.
            if (errno != ENOENT || viaLink) {
                ec = posix::lastError();
                return std::nullopt;
            }
            break;
        }
        // A link may stand for a password file, never for another kind of file.
        if (viaLink && !S_ISLNK(st.st_mode) && (!S_ISREG(st.st_mode) || name != asked)) {
            ec = LinkRefusal::NoPasswordFile;
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode))
            break;
        if (hops == kMaxHops) {
            ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return std::nullopt;
        }
        if ((ec = followLink(folder, name, path)))
            return std::nullopt;
        viaLink = true;
    }
    std::error_code absolute;
    path = fs::absolute(path, absolute);
    return PasswordFolder(folder.release(), path, name);
}

// Compared by identity, so that a path through a link to the same folder is
// not taken for a move. Where the folder went is read from the system's list
// of this process's open files; a system without one does not tell.
std::optional<fs::path> PasswordFolder::movedTo() const
{
    struct stat there { };
    struct stat mine { };
    const int held = static_cast<int>(handle_);
    if (::fstat(held, &mine) != 0)
        return fs::path();
    if (::stat(folder_.c_str(), &there) == 0 && there.st_dev == mine.st_dev && there.st_ino == mine.st_ino)
        return std::nullopt;
    std::error_code ec;
    const fs::path now = fs::read_symlink("/proc/self/fd/" + std::to_string(held), ec);
    // A folder removed meanwhile has no place; the system marks its old one.
    if (ec || !now.is_absolute() || now.string().ends_with(" (deleted)"))
        return fs::path();
    return now;
}

FileReader PasswordFolder::openFile() const
{
    const int fd
        = ::openat(static_cast<int>(handle_), name_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    return FileReader::adopt(fd, errno, kMaxFileBytes);
}

FileIdentity PasswordFolder::identityNow() const
{
    return identityAt(static_cast<int>(handle_), name_);
}

std::error_code PasswordFolder::mayWrite(const FileIdentity& was) const
{
    UniqueFd fd(
        ::openat(static_cast<int>(handle_), name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return posix::lastError();
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0)
        return posix::lastError();
    if (!sameVersion(identityOfStat(st), was))
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    return {};
}

std::optional<NewVersion> PasswordFolder::createNewVersion(std::error_code& ec) const
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = workingFileName(name_);
        const int fd = ::openat(static_cast<int>(handle_), name.c_str(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            // Owner-only before a byte is written, whatever the umask.
            ::fchmod(fd, S_IRUSR | S_IWUSR);
            return NewVersion(handle_, fd, std::move(name));
        }
        if (errno != EEXIST) {
            ec = posix::lastError();
            return std::nullopt;
        }
    }
    ec = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

// Swaps the new version in for the old in one step, and back again when
// either name turns out to hold something else (another account renamed
// its own file or link in between): the file's name only ever holds the
// checked version or the file as it was.
static PasswordFolder::Commit exchangeChecked(int folder, const std::string& next, const std::string& name,
    const FileIdentity& ours, const FileIdentity& was, std::error_code& ec)
{
    if (::renameat2(folder, next.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
        // A file system without exchange: the rename, confirmed afterwards.
        const bool plain = (errno == EINVAL || errno == ENOSYS) && sameVersion(identityAt(folder, name), was)
            && ::renameat(folder, next.c_str(), folder, name.c_str()) == 0;
        if (!plain) {
            ec = posix::lastError();
            return PasswordFolder::Commit::Failed;
        }
        return identityAt(folder, name).inode == ours.inode ? PasswordFolder::Commit::Done
                                                            : PasswordFolder::Commit::ChangedMeanwhile;
    }
    const FileIdentity now = identityAt(folder, name), old = identityAt(folder, next);
    if (now.inode != ours.inode || now.device != ours.device || !sameVersion(old, was)) {
        ::renameat2(folder, next.c_str(), folder, name.c_str(), RENAME_EXCHANGE);
        return PasswordFolder::Commit::ChangedMeanwhile;
    }
    ::unlinkat(folder, next.c_str(), 0);
    return PasswordFolder::Commit::Done;
}

PasswordFolder::Commit PasswordFolder::commit(NewVersion& next, const FileIdentity& was, std::error_code& ec) const
{
    const int folder = static_cast<int>(handle_);
    const int fd = static_cast<int>(next.handle_);
    struct stat st { };
    // On disk before it takes the file's name: a crash after the rename must
    // not leave an empty or half-written password file.
    if (!takeOver(fd, was) || ::fsync(fd) != 0 || ::fstat(fd, &st) != 0) {
        ec = posix::lastError();
        return Commit::Failed;
    }
    const FileIdentity ours = identityOfStat(st);
    // Keywarden windows are kept apart by a lock; this catches any other writer.
    if (!sameVersion(identityAt(folder, name_), was))
        return Commit::ChangedMeanwhile;
    Commit commit = Commit::Failed;
    if (was.exists)
        commit = exchangeChecked(folder, next.name_, name_, ours, was, ec);
    else if (renameNoReplace(folder, next.name_, name_))
        commit = identityAt(folder, name_).inode == ours.inode ? Commit::Done : Commit::ChangedMeanwhile;
    else
        commit = errno == EEXIST ? Commit::ChangedMeanwhile : (ec = posix::lastError(), Commit::Failed);
    if (commit != Commit::Done)
        return commit;
    next.name_.clear();
    // The rename itself on disk: a power loss must not undo a change reported done.
    if (::fsync(folder) != 0) {
        ec = posix::lastError();
        return Commit::Failed;
    }
    return Commit::Done;
}

std::string PasswordFolder::otherOwner(const FileIdentity& was) const
{
    if (!ofAnotherAccount(was))
        return {};
    std::vector<char> buffer(16384);
    passwd entry{}, *found = nullptr;
    if (::getpwuid_r(was.owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return "the account " + std::to_string(was.owner);
}

bool PasswordFolder::letsReplace(const FileIdentity& was) const
{
    struct stat dir { };
    const int folder = static_cast<int>(handle_);
    if (::fstat(folder, &dir) != 0 || ::faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    // In a sticky folder only the file's or the folder's owner may rename over the file.
    return !(dir.st_mode & S_ISVTX) || dir.st_uid == ::geteuid() || was.owner == ::geteuid() || ::geteuid() == 0;
}

bool PasswordFolder::keepsOwner(const FileIdentity& was) const
{
    if (!was.exists || ::geteuid() == 0)
        return true;
    if (was.owner != ::geteuid())
        return false;
    if (was.group == ::getegid())
        return true;
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    return std::find(groups.begin(), groups.begin() + std::max(n, 0), was.group) != groups.begin() + std::max(n, 0);
}

NewVersion::~NewVersion()
{
    if (!name_.empty())
        ::unlinkat(static_cast<int>(folder_), name_.c_str(), 0);
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

void NewVersion::startWriting()
{
    if (handle_ >= 0)
        ::sync_file_range(static_cast<int>(handle_), 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool NewVersion::append(std::string_view bytes, std::error_code& ec)
{
    if (handle_ >= 0 && writeAll(static_cast<int>(handle_), bytes))
        return true;
    ec = posix::lastError();
    return false;
}

}  // namespace kw::sys
