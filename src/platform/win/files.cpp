// SPDX-License-Identifier: Apache-2.0
// Writing whole files on Windows, and where a path finally leads.

#include "platform/system.h"

#include "platform/win/handle.h"

namespace kw::sys {

namespace fs = std::filesystem;

bool win::writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 20));
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// The file takes the folder's inherited access list: owner-only in the data
// folder, which is where Keywarden keeps its private files. Windows offers no
// sync of a folder; the move is written through instead.
bool renameDurably(const fs::path& from, const fs::path& to)
{
    win::UniqueHandle handle(
        ::CreateFileW(from.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle || !::FlushFileBuffers(handle.get()) || !handle.close())
        return false;
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

namespace win {

std::optional<fs::path> finalPathOf(HANDLE file)
{
    std::wstring final(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(
        file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= final.size()) {
        final.resize(n + 1);
        n = ::GetFinalPathNameByHandleW(
            file, final.data(), static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    if (n == 0 || n >= final.size())
        return std::nullopt;
    final.resize(n);
    // "\\?\C:\..." and "\\?\UNC\server\..." back to the forms everyone reads.
    if (final.starts_with(L"\\\\?\\UNC\\"))
        final = L"\\\\" + final.substr(8);
    else if (final.starts_with(L"\\\\?\\"))
        final = final.substr(4);
    return fs::path(final);
}

}  // namespace win

// A link (symbolic link or junction, in the file or its folders) leads to the
// file the system finally opens; a path that opens nothing is its own target.
fs::path resolveTarget(const fs::path& path)
{
    win::UniqueHandle handle(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, win::kShareAll, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle)
        return path;
    return win::finalPathOf(handle.get()).value_or(path);
}

}  // namespace kw::sys
