// SPDX-License-Identifier: Apache-2.0
// A scratch file of our own on Windows.

#include "platform/system.h"

#include "platform/win/handle.h"

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

HANDLE asHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

std::optional<NewPrivateFile> NewPrivateFile::create(const fs::path& file)
{
    // CREATE_NEW fails on an existing file or link; no one else opens it meanwhile.
    const HANDLE handle =
        ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return NewPrivateFile(reinterpret_cast<std::intptr_t>(handle), file);
}

NewPrivateFile::~NewPrivateFile()
{
    if (handle_ != -1)
        ::CloseHandle(asHandle(handle_));
}

bool NewPrivateFile::append(std::string_view bytes)
{
    return handle_ != -1 && win::writeAll(asHandle(handle_), bytes);
}

bool NewPrivateFile::remove()
{
    // An open file keeps its name here: closed first.
    if (handle_ != -1) {
        ::CloseHandle(asHandle(handle_));
        handle_ = -1;
    }
    return ::DeleteFileW(path_.c_str()) != 0;
}

}  // namespace kw::sys
