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

ReadableFile::ReadableFile(const fs::path& file, std::uint64_t limit)
{
    // Backup semantics, so that a folder opens too and is refused below.
    win::UniqueHandle handle(::CreateFileW(
        file.c_str(), GENERIC_READ, win::kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) {
        const DWORD error = ::GetLastError();
        status_ = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? FileRead::Status::Missing
                                                                                  : FileRead::Status::Failed;
        return;
    }
    // A pipe or a device could keep a read waiting for ever.
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK) {
        status_ = FileRead::Status::NotRegular;
        return;
    }
    identity_ = win::identityOfHandle(handle.get());
    if (!identity_.exists)
        return;
    if (identity_.mode & FILE_ATTRIBUTE_DIRECTORY)
        status_ = FileRead::Status::NotRegular;
    else if (identity_.size > limit)
        status_ = FileRead::Status::TooLarge;
    else {
        status_ = FileRead::Status::Read;
        handle_ = reinterpret_cast<std::intptr_t>(handle.release());
    }
}

ReadableFile::~ReadableFile()
{
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::optional<size_t> ReadableFile::read(char* into, size_t room)
{
    DWORD n = 0;
    const auto chunk = static_cast<DWORD>(std::min<size_t>(room, 1u << 30));
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), into, chunk, &n, nullptr))
        return std::nullopt;
    return n;
}

}  // namespace kw::sys
