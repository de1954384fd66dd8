// SPDX-License-Identifier: Apache-2.0
#pragma once
// Helpers shared by the POSIX files of the platform (never included by the core).

#include "platform/system.h"

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kw::sys {

// A descriptor as std::unique_ptr holds it: -1 is none.
struct FdSlot {
    int fd = -1;
    FdSlot() = default;
    FdSlot(std::nullptr_t) { }
    FdSlot(int value)
        : fd(value)
    {
    }
    explicit operator bool() const { return fd >= 0; }
    friend bool operator==(FdSlot, FdSlot) = default;
    friend bool operator==(FdSlot slot, std::nullptr_t) { return slot.fd < 0; }
};

struct FdCloser {
    using pointer = FdSlot;
    void operator()(FdSlot slot) const { ::close(slot.fd); }
};

// A file descriptor closed when its owner goes away; a move hands it on.
class UniqueFd {
public:
    explicit UniqueFd(int fd = -1)
        : fd_(fd < 0 ? FdSlot() : FdSlot(fd))
    {
    }
    explicit operator bool() const { return static_cast<bool>(fd_); }
    int get() const { return fd_.get().fd; }
    // Hands the descriptor over; closing it is then the caller's.
    int release() { return fd_.release().fd; }
    // Closes now; false when close reports a failure (a write that did not make it).
    bool close() { return !fd_ || ::close(release()) == 0; }

private:
    std::unique_ptr<FdSlot, FdCloser> fd_;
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
