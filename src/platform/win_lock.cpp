// Advisory locks on Windows: LockFileEx on the locked folder or file itself,
// opened so that it can be shared by everyone else. Each holder opens its own
// handle, so two holders in one process exclude each other too.

#include "platform/system.h"

#include "platform/win_handle.h"

#include <thread>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

// Far beyond any data, so that the lock never stands in a reader's way.
constexpr DWORD kLockedOffsetHigh = 0x7FFFFFFF;

HANDLE openForLocking(const fs::path& path)
{
    return ::CreateFileW(
        path.c_str(), GENERIC_READ, win::kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A file system that takes no lock on a folder handle gets a lock file in
// the folder instead, left there for the next holder.
HANDLE openLockFile(const fs::path& folder)
{
    const fs::path file = folder / L"keywarden.lock";
    return ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, win::kShareAll, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN, nullptr);
}

// 1: locked; 0: held by someone else; -1: this handle takes no lock.
int tryLock(HANDLE handle)
{
    OVERLAPPED at{};
    at.OffsetHigh = kLockedOffsetHigh;
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 1;
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? 0 : -1;
}

}  // namespace

std::optional<AdvisoryLock> AdvisoryLock::acquire(const fs::path& path, std::chrono::milliseconds wait)
{
    HANDLE handle = openForLocking(path);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    bool onLockFile = false;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        const int got = tryLock(handle);
        if (got == 1)
            return AdvisoryLock(reinterpret_cast<std::intptr_t>(handle));
        std::error_code ec;
        if (got < 0 && !onLockFile && fs::is_directory(path, ec)) {
            ::CloseHandle(handle);
            handle = openLockFile(path);
            if (handle == INVALID_HANDLE_VALUE)
                return std::nullopt;
            onLockFile = true;
            continue;
        }
        if (got < 0 || std::chrono::steady_clock::now() >= deadline) {
            ::CloseHandle(handle);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

AdvisoryLock::AdvisoryLock(AdvisoryLock&& other) noexcept
    : handle_(other.handle_)
{
    other.handle_ = -1;
}

// Closing the handle releases its lock.
AdvisoryLock::~AdvisoryLock()
{
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace kw::sys
