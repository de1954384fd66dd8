// SPDX-License-Identifier: Apache-2.0
// Writing whole files on POSIX systems, and where a path finally leads.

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

bool renameDurably(const fs::path& from, const fs::path& to)
{
    UniqueFd fd(::open(from.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    const bool synced = fd && ::fsync(fd.get()) == 0 && fd.close();
    if (!synced || ::rename(from.c_str(), to.c_str()) != 0)
        return false;
    // The rename on disk too: a power loss must not bring the old file back.
    UniqueFd dir(::open(to.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
