// SPDX-License-Identifier: Apache-2.0
// Reading whole files on Windows, never blocking on one that is not a file on
// a disk (a pipe, a console, a device), with what identifies the version read.

#include "platform/system.h"

#include "platform/win_handle.h"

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
    id.mode = info.dwFileAttributes;
    return id;
}

FileIdentity identityOf(const fs::path& file)
{
    // Attributes only: no sharing conflict with anyone who has the file open.
    UniqueHandle handle(::CreateFileW(
        file.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return handle ? identityOfHandle(handle.get()) : FileIdentity{};
}

bool sameVersion(const fs::path& target, const FileIdentity& expected)
{
    const FileIdentity now = identityOf(target);
    if (!expected.exists)
        return !now.exists;
    return now.exists && now.device == expected.device && now.inode == expected.inode && now.size == expected.size
        && now.modifiedNs == expected.modifiedNs;
}

}  // namespace win

FileRead readRegularFileInto(const fs::path& file, std::string& into, size_t offset, std::uint64_t limit)
{
    FileRead result;
    // Backup semantics, so that a folder opens too and is refused below.
    win::UniqueHandle handle(::CreateFileW(
        file.c_str(), GENERIC_READ, win::kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) {
        const DWORD error = ::GetLastError();
        result.status = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? FileRead::Status::Missing
                                                                                         : FileRead::Status::Failed;
        return result;
    }
    // A pipe or a device could keep a read waiting for ever.
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK) {
        result.status = FileRead::Status::NotRegular;
        return result;
    }
    result.identity = win::identityOfHandle(handle.get());
    if (!result.identity.exists)
        return result;
    if (result.identity.mode & FILE_ATTRIBUTE_DIRECTORY) {
        result.status = FileRead::Status::NotRegular;
        return result;
    }
    if (result.identity.size > limit) {
        result.status = FileRead::Status::TooLarge;
        return result;
    }
    // One read of the size the file has, with room for one more byte to see
    // that the end was reached; a file that grows meanwhile is read on to its
    // end, within the limit.
    into.resize(offset + static_cast<size_t>(result.identity.size) + 1);
    size_t got = 0;
    while (true) {
        if (offset + got == into.size()) {
            if (got > limit) {
                result.status = FileRead::Status::TooLarge;
                into.resize(offset);
                return result;
            }
            into.resize(into.size() + 65536);
        }
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(into.size() - offset - got, 1u << 30));
        DWORD n = 0;
        if (!::ReadFile(handle.get(), into.data() + offset + got, chunk, &n, nullptr)) {
            into.resize(offset);
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    into.resize(offset + got);
    result.status = FileRead::Status::Read;
    return result;
}

}  // namespace kw::sys
