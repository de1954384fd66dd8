// SPDX-License-Identifier: Apache-2.0
// A regular file read in pieces on POSIX systems, opened without ever blocking.

#include "platform/system.h"

#include "platform/posix/fd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::sys {

namespace fs = std::filesystem;

FileReader FileReader::adopt(std::intptr_t handle, int error, std::uint64_t limit)
{
    FileReader reader;
    reader.limit_ = limit;
    UniqueFd fd(static_cast<int>(handle));
    if (!fd) {
        // ELOOP: a link where no link is followed.
        reader.status_ = (error == ENOENT || error == ENOTDIR) ? FileRead::Status::Missing
            : error == ELOOP                                   ? FileRead::Status::NotRegular
                                                               : FileRead::Status::Failed;
        return reader;
    }
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0)
        return reader;
    reader.identity_ = identityOfStat(st);
    if (!S_ISREG(st.st_mode))
        reader.status_ = FileRead::Status::NotRegular;
    else if (static_cast<std::uint64_t>(st.st_size) > limit)
        reader.status_ = FileRead::Status::TooLarge;
    else {
        reader.status_ = FileRead::Status::Read;
        reader.handle_ = fd.release();
    }
    return reader;
}

FileReader FileReader::open(const fs::path& file, std::uint64_t limit)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return adopt(fd, errno, limit);
}

FileReader::~FileReader()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

std::optional<size_t> FileReader::read(char* into, size_t size)
{
    if (handle_ < 0)
        return std::nullopt;
    // One byte beyond the limit is asked for, to see that the file grew past it.
    const std::uint64_t room = position_ <= limit_ ? limit_ - position_ + 1 : 0;
    size = static_cast<size_t>(std::min<std::uint64_t>(size, room));
    while (true) {
        const ssize_t n = ::read(static_cast<int>(handle_), into, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        position_ += static_cast<std::uint64_t>(n);
        if (position_ > limit_)
            return std::nullopt;
        return static_cast<size_t>(n);
    }
}

bool FileReader::seek(std::uint64_t offset)
{
    if (handle_ < 0 || ::lseek(static_cast<int>(handle_), static_cast<off_t>(offset), SEEK_SET) < 0)
        return false;
    position_ = offset;
    return true;
}

}  // namespace kw::sys
