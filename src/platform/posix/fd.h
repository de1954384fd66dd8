// SPDX-License-Identifier: Apache-2.0
#pragma once
// Helpers shared by the POSIX files of the platform (never included by the core).

#include "platform/system.h"

#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kw::sys {

// A file descriptor closed when it goes away.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1)
        : fd_(fd)
    {
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept
        : fd_(other.release())
    {
    }
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            close();
            fd_ = other.release();
        }
        return *this;
    }
    ~UniqueFd() { close(); }
    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // Hands the descriptor over; closing it is then the caller's.
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now; false when close reports a failure (a write that did not make it).
    bool close()
    {
        if (fd_ < 0)
            return true;
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes);

namespace posix {
// The reason the last call failed.
inline std::error_code lastError()
{
    return {errno, std::generic_category()};
}
}  // namespace posix
// The umask, read without changing it (which other threads would see).
mode_t currentUmask();
FileIdentity identityOfStat(const struct stat& st);

}  // namespace kw::sys
