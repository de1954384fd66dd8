// SPDX-License-Identifier: Apache-2.0
// The folder of a password file on Windows: held open, so that it cannot be
// renamed or replaced while a change works in it; the file and the new
// version opened as themselves (a link is never followed unnoticed), and the
// new version put in place by its handle.

#include "platform/system.h"

#include "platform/win/handle.h"
#include "platform/win/security.h"
#include "platform/working_files.h"

#include <vector>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

constexpr int kNameAttempts = 100;
// Attributes a user sets on a password file, which the new version keeps.
constexpr DWORD kKeptAttributes
    = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Opened as itself: a link or junction is not followed.
HANDLE openAsItself(const fs::path& path, DWORD access, DWORD share)
{
    return ::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FileIdentity identityAt(const fs::path& path)
{
    win::UniqueHandle handle(openAsItself(path, FILE_READ_ATTRIBUTES, win::kShareAll));
    return handle ? win::identityOfHandle(handle.get()) : FileIdentity{};
}

// Renames the open file to `to` by its handle; where the system does not
// rename by handle, by its name once it is closed.
bool renameByHandle(win::UniqueHandle& file, const fs::path& from, const fs::path& to, bool replace)
{
    const std::wstring name = to.wstring();
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + (name.size() + 1) * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), info->FileName);
    if (::SetFileInformationByHandle(file.get(), FileRenameInfo, info, static_cast<DWORD>(buffer.size())))
        return true;
    const DWORD error = ::GetLastError();
    if (error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED && error != ERROR_CALL_NOT_IMPLEMENTED
        && error != ERROR_INVALID_FUNCTION)
        return false;
    file.close();
    return ::MoveFileExW(from.c_str(), to.c_str(), (replace ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH);
}

// Gives the new version the security descriptor of the file it replaces,
// read from that very version (else ChangedMeanwhile): a file with an access
// list of its own must not end with the folder's.
PasswordFolder::Commit takeSecurityOf(const fs::path& file, HANDLE next, const FileIdentity& was, std::error_code& ec)
{
    win::UniqueHandle old(openAsItself(file, READ_CONTROL | FILE_READ_ATTRIBUTES, win::kShareAll));
    if (!old) {
        ec = win::lastError();
        return PasswordFolder::Commit::Failed;
    }
    if (!sameVersion(win::identityOfHandle(old.get()), was))
        return PasswordFolder::Commit::ChangedMeanwhile;
    if (const DWORD error = win::copySecurity(old.get(), next); error != ERROR_SUCCESS) {
        ::SetLastError(error);
        ec = win::lastError();
        return PasswordFolder::Commit::Failed;
    }
    return PasswordFolder::Commit::Done;
}

}  // namespace

PasswordFolder::~PasswordFolder()
{
    if (handle_ != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::optional<PasswordFolder> PasswordFolder::open(const fs::path& file, std::error_code& ec)
{
    fs::path path = file;
    // A link as the file leads where the system finally opens it; one that leads nowhere is refused.
    if (const FileIdentity self = identityAt(path); self.exists && (self.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        win::UniqueHandle target(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, win::kShareAll, nullptr,
            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!target) {
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
            return std::nullopt;
        }
        path = resolveTarget(path);
        // A link may stand for a password file, never for a file of another name.
        if (path.filename() != file.filename()) {
            ec = LinkRefusal::NoPasswordFile;
            return std::nullopt;
        }
    }
    const fs::path folder = path.parent_path().empty() ? fs::path(L".") : path.parent_path();
    // Not shared for deletion: while it is held, no one renames or replaces the folder.
    const HANDLE handle = ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        ec = win::lastError();
        return std::nullopt;
    }
    std::error_code absolute;
    return PasswordFolder(
        reinterpret_cast<std::intptr_t>(handle), fs::absolute(folder, absolute), fromPath(path.filename()));
}

// The folder is held without sharing its deletion, so no one renames it
// while it is held; asked all the same, by the folder's own identity, so
// that a path spelt another way (case, a junction) is not taken for a move.
std::optional<fs::path> PasswordFolder::movedTo() const
{
    const HANDLE held = reinterpret_cast<HANDLE>(handle_);
    const FileIdentity there = identityOf(folder_);
    const FileIdentity mine = win::identityOfHandle(held);
    if (there.exists && there.device == mine.device && there.inode == mine.inode)
        return std::nullopt;
    return win::finalPathOf(held).value_or(fs::path());
}

FileReader PasswordFolder::openFile() const
{
    const HANDLE handle = ::CreateFileW((folder_ / toPath(name_)).c_str(), GENERIC_READ, win::kShareAll, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    const DWORD error = ::GetLastError();
    return FileReader::adopt(reinterpret_cast<std::intptr_t>(handle), static_cast<int>(error), kMaxFileBytes);
}

FileIdentity PasswordFolder::identityNow() const
{
    return identityAt(folder_ / toPath(name_));
}

std::error_code PasswordFolder::mayWrite(const FileIdentity& was) const
{
    // The read-only attribute refuses, as it does for the tool; it is never taken off.
    if (was.attributes & FILE_ATTRIBUTE_READONLY)
        return std::make_error_code(std::errc::permission_denied);
    win::UniqueHandle handle(openAsItself(folder_ / toPath(name_), GENERIC_WRITE, win::kShareAll));
    if (!handle)
        return win::lastError();
    if (!sameVersion(win::identityOfHandle(handle.get()), was))
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    return {};
}

std::string PasswordFolder::otherOwner(const FileIdentity&) const
{
    return {};
}

bool PasswordFolder::letsReplace(const FileIdentity&) const
{
    return true;
}

bool PasswordFolder::keepsOwner(const FileIdentity& was) const
{
    if (!was.exists)
        return true;
    // An owner may always change the access list, so a new version owned by
    // another account would change the file's protection: such a file (or one
    // whose owner cannot be read) is written in place, where nothing changes.
    win::UniqueHandle file(openAsItself(folder_ / toPath(name_), READ_CONTROL, win::kShareAll));
    return file && win::mayGiveOwnerOf(file.get());
}

std::optional<NewVersion> PasswordFolder::createNewVersion(std::error_code& ec) const
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path path = folder_ / toPath(workingFileName(name_));
        // Shared with no one: no one else opens, renames or replaces it while it is written.
        // With the rights to take the replaced file's owner and access list.
        constexpr DWORD kRights = GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC;
        HANDLE handle = ::CreateFileW(
            path.c_str(), kRights | WRITE_OWNER, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A folder that grants Modify but not Full Control gives no right to
        // set an owner: the new version then keeps its creator as owner and
        // takes the replaced file's access list alone.
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
            handle = ::CreateFileW(path.c_str(), kRights, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
            return NewVersion(handle_, reinterpret_cast<std::intptr_t>(handle), fromPath(path));
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) {
            ec = win::lastError();
            return std::nullopt;
        }
    }
    ec = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

PasswordFolder::Commit PasswordFolder::commit(NewVersion& next, const FileIdentity& was, std::error_code& ec) const
{
    win::UniqueHandle file(reinterpret_cast<HANDLE>(next.handle_));
    next.handle_ = -1;
    FILE_BASIC_INFO basic{};
    const DWORD kept = was.exists ? was.attributes & kKeptAttributes : 0;
    basic.FileAttributes = kept ? kept : FILE_ATTRIBUTE_NORMAL;
    if (const Commit taken = was.exists ? takeSecurityOf(folder_ / toPath(name_), file.get(), was, ec) : Commit::Done;
        taken != Commit::Done) {
        next.handle_ = reinterpret_cast<std::intptr_t>(file.release());
        return taken;
    }
    // On the disk before it takes the file's name.
    if (!::SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic)
        || !::FlushFileBuffers(file.get())) {
        ec = win::lastError();
        next.handle_ = reinterpret_cast<std::intptr_t>(file.release());
        return Commit::Failed;
    }
    const FileIdentity ours = win::identityOfHandle(file.get());
    // Keywarden windows are kept apart by a lock; this catches any other writer.
    if (!sameVersion(identityNow(), was)) {
        next.handle_ = reinterpret_cast<std::intptr_t>(file.release());
        return Commit::ChangedMeanwhile;
    }
    const fs::path from = toPath(next.name_);
    if (!renameByHandle(file, from, folder_ / toPath(name_), was.exists)) {
        ec = win::lastError();
        const DWORD error = ::GetLastError();
        next.handle_ = reinterpret_cast<std::intptr_t>(file.release());
        return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Commit::ChangedMeanwhile : Commit::Failed;
    }
    next.name_.clear();
    const FileIdentity now = identityNow();
    return now.inode == ours.inode && now.device == ours.device ? Commit::Done : Commit::ChangedMeanwhile;
}

NewVersion::~NewVersion()
{
    win::UniqueHandle file(reinterpret_cast<HANDLE>(handle_));
    if (name_.empty())
        return;
    FILE_DISPOSITION_INFO gone{TRUE};
    if (file && ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &gone, sizeof gone))
        return;
    file.close();
    ::DeleteFileW(toPath(name_).c_str());
}

void NewVersion::startWriting() { }

bool NewVersion::append(std::string_view bytes, std::error_code& ec)
{
    if (handle_ != -1 && win::writeAll(reinterpret_cast<HANDLE>(handle_), bytes))
        return true;
    ec = win::lastError();
    return false;
}

}  // namespace kw::sys
