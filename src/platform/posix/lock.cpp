// SPDX-License-Identifier: Apache-2.0
// Advisory locks on POSIX systems: flock, which also keeps apart two holders
// in one process (each opens its own description).

#include "platform/system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace kw::sys {

namespace fs = std::filesystem;

std::optional<AdvisoryLock> AdvisoryLock::acquire(const fs::path& path, std::chrono::milliseconds wait)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return AdvisoryLock(fd);
}

AdvisoryLock::AdvisoryLock(AdvisoryLock&& other) noexcept
    : handle_(other.handle_)
{
    other.handle_ = -1;
}

AdvisoryLock::~AdvisoryLock()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

}  // namespace kw::sys
