// SPDX-License-Identifier: Apache-2.0
// A scratch file of our own on POSIX systems.

#include "platform/system.h"

#include "platform/posix/fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::sys {

namespace fs = std::filesystem;

std::optional<NewPrivateFile> NewPrivateFile::create(const fs::path& file)
{
    // O_EXCL with O_NOFOLLOW: neither a file nor a symbolic link put in its place is followed.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return std::nullopt;
    return NewPrivateFile(fd, file);
}

NewPrivateFile::~NewPrivateFile()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

bool NewPrivateFile::append(std::string_view bytes)
{
    return handle_ >= 0 && writeAll(static_cast<int>(handle_), bytes);
}

bool NewPrivateFile::remove()
{
    // The name goes now; the pages go with the last close, which the caller
    // need not wait for.
    return ::unlink(path_.c_str()) == 0;
}

}  // namespace kw::sys
