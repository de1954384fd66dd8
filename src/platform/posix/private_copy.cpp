// SPDX-License-Identifier: Apache-2.0
// Working copies beside a file on POSIX systems, and how one replaces its file.

#include "platform/system.h"

#include "platform/posix/fd.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCopyTail = ".keywarden-";
constexpr size_t kRandomPart = 6;  // the XXXXXX of mkostemp

// The umask, read without changing it (which other threads would see).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A new file is readable by others as the server needs, but never writable
// by them, whatever the umask.
mode_t newFileMode()
{
    return 0666 & ~currentUmask() & ~mode_t{022};
}

// The mode and owner the copy must take before it stands in for `expected`.
// False when the owner or group cannot be kept (the file is then better
// rewritten in place).
bool takeOver(const fs::path& copy, const FileIdentity& expected)
{
    if (!expected.exists)
        return ::chmod(copy.c_str(), newFileMode()) == 0;
    struct stat st { };
    if (::stat(copy.c_str(), &st) != 0)
        return false;
    // Owner first: chown may clear the set-id bits that chmod then restores.
    if ((st.st_uid != expected.owner || st.st_gid != expected.group)
        && ::chown(copy.c_str(), expected.owner, expected.group) != 0)
        return false;
    return ::chmod(copy.c_str(), static_cast<mode_t>(expected.mode)) == 0;
}

// The version about to be replaced, held open across the rename so that its
// storage is freed later (nothing when it is no longer that version).
UniqueFd holdReplaced(const fs::path& target, const FileIdentity& expected)
{
    if (!expected.exists)
        return UniqueFd();
    UniqueFd fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st { };
    if (fd && (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || identityOfStat(st).inode != expected.inode))
        fd.close();
    return fd;
}

}  // namespace

ReplacedVersion::~ReplacedVersion()
{
    if (handle_ < 0)
        return;
    const int fd = static_cast<int>(handle_);
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the window waits for it after all.
        ::close(fd);
    }
}

std::optional<PrivateCopy> PrivateCopy::create(
    const fs::path& folder, const std::string& baseName, std::string_view bytes)
{
    std::string name = (folder / (baseName + std::string(kCopyTail) + std::string(kRandomPart, 'X'))).string();
    UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    PrivateCopy copy{fs::path(name)};
    // Owner-only before a byte is written, whatever the umask.
    if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0 || !writeAll(fd.get(), bytes) || !fd.close())
        return std::nullopt;
    return copy;
}

std::optional<PrivateCopy> PrivateCopy::copyOf(
    const fs::path& folder, const std::string& baseName, const fs::path& source, std::uint64_t size)
{
    auto copy = create(folder, baseName, {});
    if (!copy)
        return std::nullopt;
    UniqueFd from(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    UniqueFd to(::open(copy->path().c_str(), O_WRONLY | O_CLOEXEC));
    if (!from || !to)
        return std::nullopt;
    std::uint64_t left = size;
    while (left > 0) {
        const ssize_t n = ::copy_file_range(from.get(), nullptr, to.get(), nullptr, left, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        left -= static_cast<std::uint64_t>(n);
    }
    // Where the kernel cannot copy between these files, through our memory.
    std::string buffer(std::min<std::uint64_t>(left, 1 << 20), '\0');
    while (left > 0) {
        const ssize_t n = ::read(from.get(), buffer.data(), std::min<std::uint64_t>(left, buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !writeAll(to.get(), std::string_view(buffer.data(), static_cast<size_t>(n))))
            return std::nullopt;
        left -= static_cast<std::uint64_t>(n);
    }
    if (!to.close())
        return std::nullopt;
    return copy;
}

PrivateCopy::Commit PrivateCopy::renameOver(const fs::path& target, const FileIdentity& expected)
{
    if (!takeOver(path_, expected))
        return Commit::Failed;
    // On disk before it takes the file's name: a crash after the rename must
    // not leave an empty or half-written password file.
    UniqueFd fd(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd || ::fsync(fd.get()) != 0)
        return Commit::Failed;
    // Keywarden windows are kept apart by a lock; this catches any other writer.
    if (!sameVersion(target, expected))
        return Commit::ChangedMeanwhile;
    UniqueFd replaced = holdReplaced(target, expected);
    if (::rename(path_.c_str(), target.c_str()) != 0)
        return Commit::Failed;
    path_.clear();
    replaced_ = ReplacedVersion(replaced.release());
    return Commit::Done;
}

PrivateCopy::Commit PrivateCopy::writeInto(
    const fs::path& target, std::string_view bytes, std::string_view backup, const FileIdentity& expected)
{
    if (!sameVersion(target, expected))
        return Commit::ChangedMeanwhile;
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return Commit::Failed;
    const auto writeWhole = [&](std::string_view content) {
        return ::lseek(fd.get(), 0, SEEK_SET) == 0 && writeAll(fd.get(), content)
            && ::ftruncate(fd.get(), static_cast<off_t>(content.size())) == 0 && ::fsync(fd.get()) == 0;
    };
    if (writeWhole(bytes) && fd.close())
        return Commit::Done;
    writeWhole(backup);
    return Commit::Failed;
}

void removeStaleCopies(const fs::path& folder, const std::string& baseName)
{
    const std::string copyPrefix = baseName + std::string(kCopyTail);
    const std::string tempPrefix = "." + baseName + ".";  // earlier versions' temporary files
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool copy = name.size() == copyPrefix.size() + kRandomPart && name.starts_with(copyPrefix);
        const bool temp = name.size() == tempPrefix.size() + kRandomPart && name.starts_with(tempPrefix);
        if ((copy || temp) && it->is_regular_file(ec))
            ::unlink(it->path().c_str());
    }
}

}  // namespace kw::sys
