// SPDX-License-Identifier: Apache-2.0
// Working copies beside a file on Windows, and how one replaces its file.

#include "platform/system.h"

#include "platform/win/handle.h"

#include <random>
#include <vector>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCopyTail = ".keywarden-";
constexpr size_t kRandomPart = 6;
constexpr int kNameAttempts = 100;

std::string randomPart()
{
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, kLetters.size() - 1);
    std::string part;
    for (size_t i = 0; i < kRandomPart; ++i)
        part += kLetters[pick(random)];
    return part;
}

// On the disk before it takes the file's name: a crash after the move must
// not leave an empty or half-written file.
bool flushToDisk(const fs::path& file)
{
    win::UniqueHandle handle(
        ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return handle && ::FlushFileBuffers(handle.get()) && handle.close();
}

// Attributes a user sets on a password file, which the copy keeps.
constexpr DWORD kKeptAttributes
    = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

// Created new under a random name, so no one else's file is ever opened; it
// takes the folder's inherited access list, as the user's files there do.
// ReplaceFileW lets go of the replaced file itself: nothing is held here.
ReplacedVersion::~ReplacedVersion()
{
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::optional<PrivateCopy> PrivateCopy::create(
    const fs::path& folder, const std::string& baseName, std::string_view bytes)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path name = folder / toPath(baseName + std::string(kCopyTail) + randomPart());
        win::UniqueHandle handle(
            ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) {
            if (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return std::nullopt;
        }
        PrivateCopy copy{name};
        if (!win::writeAll(handle.get(), bytes) || !handle.close())
            return std::nullopt;
        return copy;
    }
    return std::nullopt;
}

std::optional<PrivateCopy> PrivateCopy::copyOf(
    const fs::path& folder, const std::string& baseName, const fs::path& source, std::uint64_t size)
{
    auto copy = create(folder, baseName, {});
    if (!copy)
        return std::nullopt;
    win::UniqueHandle from(
        ::CreateFileW(source.c_str(), GENERIC_READ, win::kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    win::UniqueHandle to(
        ::CreateFileW(copy->path().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!from || !to || ::GetFileType(from.get()) != FILE_TYPE_DISK)
        return std::nullopt;
    std::string buffer(std::min<std::uint64_t>(size, 1 << 20), '\0');
    for (std::uint64_t left = size; left > 0;) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::uint64_t>(left, buffer.size()));
        if (!::ReadFile(from.get(), buffer.data(), chunk, &n, nullptr) || n == 0
            || !win::writeAll(to.get(), std::string_view(buffer.data(), n)))
            return std::nullopt;
        left -= n;
    }
    if (!to.close())
        return std::nullopt;
    return copy;
}

PrivateCopy::Commit PrivateCopy::renameOver(const fs::path& target, const FileIdentity& expected)
{
    if (!flushToDisk(path_))
        return Commit::Failed;
    // Keywarden windows are kept apart by a lock; this catches any other writer.
    if (!sameVersion(target, expected))
        return Commit::ChangedMeanwhile;
    if (!expected.exists) {
        // A file that appeared meanwhile is not replaced.
        if (::MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            path_.clear();
            return Commit::Done;
        }
        const DWORD error = ::GetLastError();
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Commit::ChangedMeanwhile : Commit::Failed;
    }
    // ReplaceFileW keeps the file's access list; the attributes are set on the
    // copy beforehand, as not every implementation carries them over. Where it
    // fails (even with the file already gone), a move puts the new version in place.
    const DWORD kept = expected.mode & kKeptAttributes;
    ::SetFileAttributesW(path_.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
    if (::ReplaceFileW(target.c_str(), path_.c_str(), nullptr,
            REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)) {
        path_.clear();
        return Commit::Done;
    }
    if (!::MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Commit::Failed;
    path_.clear();
    return Commit::Done;
}

PrivateCopy::Commit PrivateCopy::writeInto(
    const fs::path& target, std::string_view bytes, std::string_view backup, const FileIdentity& expected)
{
    if (!sameVersion(target, expected))
        return Commit::ChangedMeanwhile;
    win::UniqueHandle handle(
        ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!handle)
        return Commit::Failed;
    const auto writeWhole = [&](std::string_view content) {
        LARGE_INTEGER start{};
        return ::SetFilePointerEx(handle.get(), start, nullptr, FILE_BEGIN) && win::writeAll(handle.get(), content)
            && ::SetEndOfFile(handle.get()) && ::FlushFileBuffers(handle.get());
    };
    if (writeWhole(bytes) && handle.close())
        return Commit::Done;
    if (handle)
        writeWhole(backup);
    return Commit::Failed;
}

void removeStaleCopies(const fs::path& folder, const std::string& baseName)
{
    const std::string copyPrefix = baseName + std::string(kCopyTail);
    const std::string tempPrefix = "." + baseName + ".";  // earlier versions' temporary files
    // Listed first, deleted after: a listing need not survive deletions.
    std::vector<fs::path> stale;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = fromPath(it->path().filename());
        const bool copy = name.size() == copyPrefix.size() + kRandomPart && name.starts_with(copyPrefix);
        const bool temp = name.size() == tempPrefix.size() + kRandomPart && name.starts_with(tempPrefix);
        if ((copy || temp) && it->is_regular_file(ec))
            stale.push_back(it->path());
    }
    for (const fs::path& file : stale)
        ::DeleteFileW(file.c_str());
}

}  // namespace kw::sys
