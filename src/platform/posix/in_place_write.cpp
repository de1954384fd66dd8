// SPDX-License-Identifier: Apache-2.0
// A password file held open for an in-place write on POSIX systems.

#include "platform/written_file.h"

#include "platform/posix/fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

// With O_NOFOLLOW, a link standing at the name fails to open; with O_NONBLOCK, a FIFO does not
// wait for a writer.
constexpr int kFlags = O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

// The path is not used: the name is opened relative to the folder descriptor the caller holds.
WrittenFile WrittenFile::open(std::intptr_t folderHandle, const fs::path&, const std::string& name)
{
    const int fd = ::openat(static_cast<int>(folderHandle), name.c_str(), kFlags);
    return WrittenFile(fd, fd < 0 ? posix::lastError() : std::error_code{});
}

WrittenFile WrittenFile::open(const fs::path& path)
{
    const int fd = ::open(path.c_str(), kFlags);
    return WrittenFile(fd, fd < 0 ? posix::lastError() : std::error_code{});
}

// The source's handle becomes -1, so only one destructor closes the descriptor.
WrittenFile::WrittenFile(WrittenFile&& other) noexcept
    : handle_(other.handle_),
      error_(other.error_)
{
    other.handle_ = -1;
}

WrittenFile::~WrittenFile()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

FileIdentity WrittenFile::identity() const
{
    struct stat st { };
    // Anything that is not a regular file gives the empty identity, which content then treats as
    // missing.
    if (handle_ < 0 || ::fstat(static_cast<int>(handle_), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return identityOfStat(st);
}

std::optional<std::string> WrittenFile::content() const
{
    const FileIdentity now = identity();
    // The size is checked before the buffer is allocated.
    if (!now.exists || now.size > kMaxFileBytes)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(now.size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        // pread leaves the file offset where it is; if the file shrank meanwhile, the loop ends at
        // 0 and the text is cut to what was read.
        const ssize_t n = ::pread(static_cast<int>(handle_), bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool WrittenFile::rewrite(std::string_view bytes, const ChangeStepHook& stepHook)
{
    const int fd = static_cast<int>(handle_);
    // The file is empty from here on, which is why the hook's InPlaceUnfinished step comes only
    // after it.
    const bool emptied = ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0;
    if (emptied)
        reachChangeStep(stepHook, ChangeStep::InPlaceUnfinished);
    if (emptied && writeAll(fd, bytes) && ::fsync(fd) == 0)
        return true;
    error_ = posix::lastError();
    return false;
}

bool removeDurably(const fs::path& file)
{
    if (::unlink(file.c_str()) != 0)
        return false;
    // The folder is synced so the removal reaches the disk; when that fails, the name is already
    // gone.
    UniqueFd folder(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder && ::fsync(folder.get()) == 0;
}

}  // namespace kw::sys
