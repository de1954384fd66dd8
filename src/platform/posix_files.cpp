// Replacing a file whole on POSIX systems: a temporary file in the same folder,
// synced, then renamed over the target.

#include "platform/system.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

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

}  // namespace

bool replaceFileAtomically(const fs::path& target, std::string_view bytes)
{
    if (target.empty() || !target.has_filename())
        return false;
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    // Same folder, so the rename stays on one file system and is atomic.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    // The file holds remembered passwords: owner-only before a byte is written,
    // whatever the umask.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The folder is not synced: after a crash the rename may be lost, but the
    // file is then whole in its old form, which is all this promises.
    return true;
}

}  // namespace kw::sys
