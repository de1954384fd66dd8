// SPDX-License-Identifier: Apache-2.0
// A regular file read in pieces on Windows, never one that is not a file on a
// disk (a pipe, a console, a device).

#include "platform/system.h"

#include "platform/win/handle.h"

#include <algorithm>

namespace kw::sys {

namespace fs = std::filesystem;

FileReader FileReader::adopt(std::intptr_t handle, int error, std::uint64_t limit)
{
    FileReader reader;
    reader.limit_ = limit;
    win::UniqueHandle file(reinterpret_cast<HANDLE>(handle));
    if (!file) {
        reader.status_ = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? FileRead::Status::Missing
                                                                                          : FileRead::Status::Failed;
        return reader;
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
        reader.status_ = FileRead::Status::NotRegular;
        return reader;
    }
    reader.identity_ = win::identityOfHandle(file.get());
    if (!reader.identity_.exists)
        return reader;
    // A link opened as itself is no file to read.
    if (reader.identity_.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        reader.status_ = FileRead::Status::NotRegular;
    else if (reader.identity_.size > limit)
        reader.status_ = FileRead::Status::TooLarge;
    else {
        reader.status_ = FileRead::Status::Read;
        reader.handle_ = reinterpret_cast<std::intptr_t>(file.release());
    }
    return reader;
}

FileReader FileReader::open(const fs::path& file, std::uint64_t limit)
{
    // Backup semantics, so that a folder opens too and is refused.
    const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, win::kShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    const DWORD error = ::GetLastError();
    return adopt(reinterpret_cast<std::intptr_t>(handle), static_cast<int>(error), limit);
}

FileReader::~FileReader()
{
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::optional<size_t> FileReader::read(char* into, size_t size)
{
    if (handle_ == -1)
        return std::nullopt;
    // One byte beyond the limit is asked for, to see that the file grew past it.
    const std::uint64_t room = position_ <= limit_ ? limit_ - position_ + 1 : 0;
    const auto chunk = static_cast<DWORD>(std::min<std::uint64_t>({size, room, 1u << 30}));
    DWORD n = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), into, chunk, &n, nullptr))
        return std::nullopt;
    position_ += n;
    if (position_ > limit_)
        return std::nullopt;
    return static_cast<size_t>(n);
}

bool FileReader::seek(std::uint64_t offset)
{
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (handle_ == -1 || !::SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), to, nullptr, FILE_BEGIN))
        return false;
    position_ = offset;
    return true;
}

}  // namespace kw::sys
