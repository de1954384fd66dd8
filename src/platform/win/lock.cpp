// SPDX-License-Identifier: Apache-2.0
// Advisory locks on Windows. A folder takes no byte-range lock, and a lock
// file inside it would stay behind among the user's files; so each locked
// path has a lock file of its own in one shared folder (%ProgramData%, where
// every user may make files and read everyone's), named after the path it
// locks. LockFileEx on it excludes every other holder, in this process too,
// since each holder opens its own handle; the system releases it when the
// process ends, however it ends. Every holder opens it delete-on-close, so
// the file goes once the last one lets go.

#include "platform/system.h"

#include "platform/win/handle.h"
#include "platform/win/text.h"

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

// The lock file's name: the path as the system finally opens it, its
// separators and drive colon made "!" ("C!!sites!Dossier"), cut to its last
// 120 characters, and a hash of the whole in one case, so that every spelling
// of one folder meets at one lock and the name says which folder it is.
std::wstring lockName(const fs::path& path)
{
    const std::wstring key = resolveTarget(path).wstring();
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    std::wstring readable;
    for (const wchar_t c : key) {
        hash ^= static_cast<std::uint64_t>(std::towupper(c));
        hash *= 1099511628211ull;
        readable += (c == L'\\' || c == L'/' || c == L':' || c < 32) ? L'!' : c;
    }
    constexpr size_t kKept = 120;
    if (readable.size() > kKept)
        readable.erase(0, readable.size() - kKept);
    wchar_t tail[32];
    ::swprintf(tail, 32, L" %08llx.lock", static_cast<unsigned long long>(hash & 0xffffffffu));
    return readable + tail;
}

// Opened delete-on-close: the file is gone when the last holder closes it.
// Another user's lock file may be opened for reading only (it then goes with
// its maker's last handle). A file on its way out refuses every open for a
// moment: INVALID_HANDLE_VALUE with ERROR_ACCESS_DENIED then.
HANDLE openLockFile(const fs::path& path)
{
    const fs::path file = lockFolder() / lockName(path);
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | DELETE, win::kShareAll, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_ACCESS_DENIED)
        return handle;
    return ::CreateFileW(
        file.c_str(), GENERIC_READ, win::kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::optional<AdvisoryLock> AdvisoryLock::acquire(const fs::path& path, std::chrono::milliseconds wait)
{
    std::error_code ec;
    if (!fs::exists(path, ec))
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    HANDLE handle = openLockFile(path);
    while (handle == INVALID_HANDLE_VALUE) {
        // The last holder's file being deleted at this moment refuses the open.
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_FILE_NOT_FOUND)
            || std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        handle = openLockFile(path);
    }
    while (true) {
        OVERLAPPED at{};
        if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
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
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace kw::sys
