// SPDX-License-Identifier: Apache-2.0
// What identifies the version of a file on Windows, which the reads and the
// replacements of files check.

#include "platform/system.h"

#include "platform/win/handle.h"

namespace kw::sys {

namespace fs = std::filesystem;

namespace win {

FileIdentity identityOfHandle(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info))
        return {};
    FileIdentity id;
    id.exists = true;
    id.device = info.dwVolumeSerialNumber;
    id.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    id.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    // FILETIME counts 100 ns.
    const std::uint64_t ticks
        = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
    id.modifiedNs = static_cast<std::int64_t>(ticks) * 100;
    id.attributes = info.dwFileAttributes;
    return id;
}

}  // namespace win

FileIdentity identityOf(const fs::path& file)
{
    // Attributes only: no sharing conflict with anyone who has the file open.
    win::UniqueHandle handle(::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, win::kShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle ? win::identityOfHandle(handle.get()) : FileIdentity{};
}

}  // namespace kw::sys
