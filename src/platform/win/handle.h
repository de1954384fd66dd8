// SPDX-License-Identifier: Apache-2.0
#pragma once
// Pieces the Windows file services share: a handle closed however a function
// ends, whole writes, and what identifies one version of a file.

#include "platform/system.h"

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include <filesystem>
#include <optional>

#include <windows.h>

namespace kw::sys::win {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

// A handle closed when its owner goes away; a move hands it on. Both of the
// system's "no handle" values (NULL, INVALID_HANDLE_VALUE) make an empty one.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle)
        : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle)
    {
    }

    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE get() const { return handle_ ? handle_.get() : INVALID_HANDLE_VALUE; }
    // Hands the handle over; closing it is then the caller's.
    HANDLE release() { return handle_ ? handle_.release() : INVALID_HANDLE_VALUE; }
    // False when closing failed (a write may not have reached the file).
    bool close() { return !handle_ || ::CloseHandle(handle_.release()); }

private:
    std::unique_ptr<void, HandleCloser> handle_;
};

// Every share mode: reading a file must not stop others from using it.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool writeAll(HANDLE file, std::string_view bytes);

// The reason the last call failed: in the words the other systems use where
// there are such (a missing file, no right, a full disk), else the system's own.
std::error_code lastError();

// Volume and file index, size, last write and attributes.
FileIdentity identityOfHandle(HANDLE file);
// The path by which the system reaches the open `file` now, in the form
// everyone reads; nothing when it does not tell.
std::optional<std::filesystem::path> finalPathOf(HANDLE file);

}  // namespace kw::sys::win
