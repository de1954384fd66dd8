// SPDX-License-Identifier: Apache-2.0
// The tool's working copies on POSIX systems, made in a folder only the user
// can enter.

#include "platform/system.h"

#include "platform/posix/fd.h"
#include "platform/working_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

// Copies `size` bytes from `from` to `to`, within the file system where the kernel can.
bool copyBytes(int from, int to, std::uint64_t size)
{
    std::uint64_t left = size;
    while (left > 0) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, left, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        left -= static_cast<std::uint64_t>(n);
    }
    // Where the kernel cannot copy between these files, through our memory.
    std::string buffer(std::min<std::uint64_t>(left, 1 << 20), '\0');
    while (left > 0) {
        const ssize_t n = ::read(from, buffer.data(), std::min<std::uint64_t>(left, buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = ENODATA;  // the file shrank under us
            return false;
        }
        if (!writeAll(to, std::string_view(buffer.data(), static_cast<size_t>(n))))
            return false;
        left -= static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace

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

std::optional<PrivateCopy> PrivateCopy::create(
    const fs::path& folder, const std::string& baseName, std::string_view bytes, std::error_code& ec)
{
    std::string name = (folder / (baseName + std::string(kCopyTail) + std::string(kRandomNamePart, 'X'))).string();
    UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd) {
        ec = posix::lastError();
        return std::nullopt;
    }
    PrivateCopy copy{fs::path(name)};
    // Owner-only before a byte is written, whatever the umask.
    if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0 || !writeAll(fd.get(), bytes) || !fd.close()) {
        ec = posix::lastError();
        return std::nullopt;
    }
    return copy;
}

std::optional<PrivateCopy> PrivateCopy::copyOf(const fs::path& folder, const std::string& baseName, FileReader& source,
    std::uint64_t size, std::string_view tail, std::error_code& ec)
{
    auto copy = create(folder, baseName, {}, ec);
    if (!copy)
        return std::nullopt;
    UniqueFd to(::open(copy->path().c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    const int from = static_cast<int>(source.nativeHandle());
    if (!to || !source.seek(0) || !copyBytes(from, to.get(), size) || !writeAll(to.get(), tail) || !to.close()) {
        ec = posix::lastError();
        return std::nullopt;
    }
    return copy;
}

void removeStaleCopies(const fs::path& folder, const std::string& baseName)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isWorkingFileName(it->path().filename().string(), baseName))
            continue;
        // A copy another window is working on is locked by it, and stays.
        UniqueFd fd(::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st { };
        if (fd && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
    }
}

}  // namespace kw::sys
