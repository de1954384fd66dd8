// SPDX-License-Identifier: Apache-2.0
// A password file held open for an in-place write on Windows.

#include "platform/written_file.h"

#include "platform/win/handle.h"

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

}  // namespace

// The first argument is ignored; the file is reached through the folder path and the name
// converted by toPath.
WrittenFile WrittenFile::open(std::intptr_t, const fs::path& folder, const std::string& name)
{
    return open(folder / toPath(name));
}

WrittenFile WrittenFile::open(const fs::path& path)
{
    // Opened as itself, not through a link, and shared for reading only, so no one else writes or
    // deletes it while held; OPEN_EXISTING fails on a missing file instead of creating one.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return WrittenFile(-1, win::lastError());
    return WrittenFile(reinterpret_cast<std::intptr_t>(file), {});
}

WrittenFile::WrittenFile(WrittenFile&& other) noexcept
    : handle_(other.handle_),
      error_(other.error_)
{
    // The moved-from object keeps -1, so only one destructor closes the handle.
    other.handle_ = -1;
}

WrittenFile::~WrittenFile()
{
    if (handle_ != -1)
        ::CloseHandle(handleOf(handle_));
}

FileIdentity WrittenFile::identity() const
{
    // A reparse point gives an empty identity, which makes content() refuse it as well.
    if (handle_ == -1 || (win::identityOfHandle(handleOf(handle_)).attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {};
    return win::identityOfHandle(handleOf(handle_));
}

std::optional<std::string> WrittenFile::content() const
{
    const FileIdentity now = identity();
    LARGE_INTEGER start{};
    // Reading starts from the beginning whatever an earlier write left the position at; a missing
    // file or one over kMaxFileBytes yields nothing.
    if (!now.exists || now.size > kMaxFileBytes || !::SetFilePointerEx(handleOf(handle_), start, nullptr, FILE_BEGIN))
        return std::nullopt;
    std::string bytes(static_cast<size_t>(now.size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        DWORD n = 0;
        if (!::ReadFile(handleOf(handle_), bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr))
            return std::nullopt;
        // A file that shrank after its size was taken ends the loop early; the resize below keeps
        // only the bytes read.
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

bool WrittenFile::rewrite(std::string_view bytes, const ChangeStepHook& stepHook)
{
    const HANDLE file = handleOf(handle_);
    LARGE_INTEGER start{};
    // The InPlaceUnfinished step is reported only once truncation succeeded, since from then until
    // the write completes the file holds partial content.
    const bool emptied = ::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    if (emptied)
        reachChangeStep(stepHook, ChangeStep::InPlaceUnfinished);
    if (emptied && win::writeAll(file, bytes) && ::FlushFileBuffers(file))
        return true;
    // Truncation, write and flush failures all leave their reason in error_.
    error_ = win::lastError();
    return false;
}

bool removeDurably(const fs::path& file)
{
    return ::DeleteFileW(file.c_str()) != 0;
}

}  // namespace kw::sys
