// SPDX-License-Identifier: Apache-2.0
#pragma once
// Pieces the Windows file services share: a handle closed however a function
// ends, whole writes, and what identifies one version of a file.

#include "platform/system.h"

#include <string>
#include <string_view>

#include <windows.h>

namespace kw::sys::win {

class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle)
        : handle_(handle)
    {
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { close(); }

    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    // Hands the handle over; closing it is then the caller's.
    HANDLE release()
    {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    // False when closing failed (a write may not have reached the file).
    bool close()
    {
        const bool ok = !*this || ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Every share mode: reading a file must not stop others from using it.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool writeAll(HANDLE file, std::string_view bytes);

// The random tail of a working file's name.
inline constexpr size_t kRandomNamePart = 6;
std::string randomNamePart();

// Volume and file index, size and last write; `mode` holds the attributes.
FileIdentity identityOfHandle(HANDLE file);

}  // namespace kw::sys::win
