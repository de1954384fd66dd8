// Replacing a file whole on Windows: a temporary file in the same folder,
// flushed to the disk, then moved over the target in one step.

#include "platform/system.h"

#include <windows.h>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

bool writeAll(HANDLE file, std::string_view bytes)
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

}  // namespace

bool replaceFileAtomically(const fs::path& target, std::string_view bytes)
{
    if (target.empty() || !target.has_filename())
        return false;
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = L".";

    // Same folder, so the move stays on one volume and replaces in one step;
    // the new file takes the folder's (owner-only) permissions.
    wchar_t temp[MAX_PATH + 1] = {};
    if (!::GetTempFileNameW(folder.c_str(), L"kw", 0, temp))
        return false;
    const HANDLE file
        = ::CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        ok = writeAll(file, bytes) && ::FlushFileBuffers(file);
        ok = ::CloseHandle(file) && ok;
    }
    if (ok)
        ok = ::MoveFileExW(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) {
        ::DeleteFileW(temp);
        return false;
    }
    return true;
}

}  // namespace kw::sys
