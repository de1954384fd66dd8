// SPDX-License-Identifier: Apache-2.0
// Reading and writing whole files on POSIX systems, never blocking on a file
// that is not a regular one.

#include "platform/system.h"

#include "platform/posix/fd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::sys {

namespace fs = std::filesystem;

FileIdentity identityOfStat(const struct stat& st)
{
    FileIdentity id;
    id.exists = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    id.owner = st.st_uid;
    id.group = st.st_gid;
    return id;
}

FileIdentity identityOf(const fs::path& file)
{
    struct stat st { };
    if (::stat(file.c_str(), &st) != 0)
        return {};
    return identityOfStat(st);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool replaceFileAtomically(const fs::path& target, std::string_view bytes)
{
    if (target.empty() || !target.has_filename())
        return false;
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // Same folder, so the rename stays on one file system and is atomic. The
    // copy is owner-only before a byte is written: it may hold remembered passwords.
    std::error_code ec;
    auto copy = PrivateCopy::create(folder, target.filename().string(), bytes, ec);
    if (!copy)
        return false;
    UniqueFd fd(::open(copy->path().c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    const bool synced = fd && ::fsync(fd.get()) == 0 && fd.close();
    // Removed by the copy's destructor when the rename did not happen.
    if (!synced || ::rename(copy->path().c_str(), target.c_str()) != 0)
        return false;
    // The rename on disk too: a power loss must not bring the old file back.
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir && ::fsync(dir.get()) == 0;
}

fs::path resolveTarget(const fs::path& path)
{
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(current, ec))
            break;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec)
            break;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    // The folders too, so that the copy lands on the file system of the file.
    std::error_code ec;
    const fs::path folder = fs::canonical(current.parent_path().empty() ? "." : current.parent_path(), ec);
    return ec ? current : folder / current.filename();
}

}  // namespace kw::sys
