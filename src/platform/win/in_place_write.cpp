// SPDX-License-Identifier: Apache-2.0
// Writing a password file in place on Windows, where its folder takes no new
// file: the original is kept, flushed, in the data folder first, so that a
// write cut short is rolled back at the next start.

#include "platform/system.h"

#include "platform/win/handle.h"

#include <charconv>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

// The file's path, its volume and file index on one line each, then the original's bytes.
constexpr const wchar_t* kBackupName = L"in-place.keywarden";

bool writeWhole(HANDLE file, std::string_view bytes, bool firstTime = false)
{
    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !win::writeAll(file, bytes))
        return false;
    if (firstTime)
        reachChangeStep(ChangeStep::InPlaceUnfinished);
    return ::SetEndOfFile(file) && ::FlushFileBuffers(file);
}

std::uint64_t number(std::string_view text)
{
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

HANDLE openForWriting(const fs::path& file)
{
    return ::CreateFileW(
        file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

PasswordFolder::Commit PasswordFolder::writeInPlace(std::string_view bytes, std::string_view original,
    const FileIdentity& was, const fs::path& backupFolder, std::error_code& ec) const
{
    const fs::path file = folder_ / toPath(name_);
    win::UniqueHandle handle(openForWriting(file));
    if (!handle) {
        ec = {static_cast<int>(::GetLastError()), std::system_category()};
        return Commit::Failed;
    }
    if (!sameVersion(win::identityOfHandle(handle.get()), was))
        return Commit::ChangedMeanwhile;
    const fs::path backup = backupFolder / kBackupName;
    const std::string header
        = fromPath(file) + "\n" + std::to_string(was.device) + "\n" + std::to_string(was.inode) + "\n";
    // Whole and on disk under its name, or not there at all.
    if (!replaceFileAtomically(backup, header + std::string(original))) {
        ec = std::make_error_code(std::errc::io_error);
        return Commit::Failed;
    }
    if (!writeWhole(handle.get(), bytes, true)) {
        ec = {static_cast<int>(::GetLastError()), std::system_category()};
        if (writeWhole(handle.get(), original))
            ::DeleteFileW(backup.c_str());
        return Commit::Failed;
    }
    ::DeleteFileW(backup.c_str());
    return Commit::Done;
}

bool rollBackInterruptedWrite(const fs::path& backupFolder)
{
    const fs::path backup = backupFolder / kBackupName;
    const FileRead kept = readRegularFile(backup);
    if (kept.status == FileRead::Status::Missing)
        return true;
    std::string_view rest = kept.bytes;
    std::string_view lines[3];
    for (auto& line : lines) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return ::DeleteFileW(backup.c_str()) != 0;
        line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
    }
    // Only the very file that was being written, never what now has its name.
    win::UniqueHandle handle(openForWriting(toPath(std::string(lines[0]))));
    const FileIdentity now = handle ? win::identityOfHandle(handle.get()) : FileIdentity{};
    if (now.exists && now.device == number(lines[1]) && now.inode == number(lines[2])
        && !writeWhole(handle.get(), rest))
        return false;
    return ::DeleteFileW(backup.c_str()) != 0;
}

}  // namespace kw::sys
