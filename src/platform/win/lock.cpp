// SPDX-License-Identifier: Apache-2.0
// Advisory locks on Windows. A folder takes no byte-range lock, and a lock
// file inside it would stay behind among the user's files; so each locked
// path has a lock file of its own in one shared folder (%ProgramData%, where
// every user may make files and read everyone's), named by the path's final
// form. LockFileEx on it excludes every other holder, in this process too,
// since each holder opens its own handle; the system releases it when the
// process ends, however it ends.

#include "platform/system.h"

#include "platform/held_locks.h"

#include "platform/win/handle.h"

#include <cwctype>
#include <thread>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

fs::path environmentFolder(const wchar_t* name)
{
    wchar_t value[MAX_PATH + 1] = {};
    const DWORD n = ::GetEnvironmentVariableW(name, value, MAX_PATH + 1);
    return n > 0 && n <= MAX_PATH ? fs::path(value) : fs::path();
}

fs::path lockFolder()
{
    fs::path base = environmentFolder(L"ProgramData");
    if (base.empty())
        base = fs::temp_directory_path();
    const fs::path folder = base / L"Keywarden" / L"locks";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

// The lock file's name: a hash of the path as the system finally opens it,
// in one case, so that every spelling of one folder meets at one lock.
std::wstring lockName(const fs::path& path)
{
    std::wstring key = resolveTarget(path).wstring();
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const wchar_t c : key) {
        hash ^= static_cast<std::uint64_t>(std::towupper(c));
        hash *= 1099511628211ull;
    }
    wchar_t name[32];
    ::swprintf(name, 32, L"%016llx.lock", static_cast<unsigned long long>(hash));
    return name;
}

HANDLE openLockFile(const fs::path& path)
{
    const fs::path file = lockFolder() / lockName(path);
    return ::CreateFileW(
        file.c_str(), GENERIC_READ, win::kShareAll, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::optional<AdvisoryLock> AdvisoryLock::acquire(const fs::path& path, std::chrono::milliseconds wait)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::nullopt;
    const std::wstring name = lockName(path);
    std::string key;
    for (const wchar_t c : name)
        key += static_cast<char>(c);  // hex digits and ".lock"
    if (const auto again = held::takeAgain(key))
        return AdvisoryLock(*again);
    const HANDLE handle = openLockFile(path);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        OVERLAPPED at{};
        if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            held::record(key, reinterpret_cast<std::intptr_t>(handle));
            return AdvisoryLock(reinterpret_cast<std::intptr_t>(handle));
        }
        // A lock just released may still be held for a moment (the system
        // unlocks a closed handle's locks when it gets to it): any refusal is
        // tried again until the deadline.
        if (std::chrono::steady_clock::now() >= deadline) {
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
    if (handle_ != -1 && held::release(handle_))
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace kw::sys
