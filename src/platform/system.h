// SPDX-License-Identifier: Apache-2.0
#pragma once
// The operating-system services that need no window system: starting the tool,
// the folders the program lives in, reading and replacing files safely, locks.
// Declared once here; posix/ implements them on Linux, win/ on Windows. Both the desktop platforms and the scripted
// test platform build on these.

#include "common/secret_text.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kw {

// Raised when the tool could not be started at all.
class ToolStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kw

namespace kw::sys {

// --- processes ---------------------------------------------------------------

// One run of the password tool.
struct ToolRequest {
    std::vector<std::string> argv;         // argv[0] is the program's full path
    SecretText input;                      // written to its standard input, which is then closed
    std::chrono::milliseconds timeout{0};  // 0: wait as long as it takes
};

struct ToolResult {
    enum class Ending { Exited, Killed, TimedOut };
    Ending ending = Ending::Exited;
    int exitCode = 0;         // when it exited by itself
    std::string errorOutput;  // what it wrote on standard error (the first few KiB)
};

// Runs the tool directly (never through a shell) and waits for it to end. A
// tool that outlives the timeout is stopped. Throws ToolStartError when it
// cannot be started.
ToolResult runTool(const ToolRequest& request);

// Keeps the clear passwords this process holds out of core dumps and out of
// reach of debuggers run by the same user. Best effort; call once at start-up.
void protectProcessMemory();

// --- the account's secret -------------------------------------------------------

// A secret of the account's own, `bytes` random bytes, kept by the system:
// on Linux by the Secret Service (one item per data folder), on Windows by
// DPAPI in the user's scope (the protected blob in `dataFolder`). Read, or
// made and handed to the store at first use. Nothing when no store answers
// (no session bus, no keyring, a keyring left locked; on Windows a portable
// copy, whose data folder is the program's own), or when what it keeps is not
// such a secret: then nothing is replaced either. Never waits long for a bus
// that does not answer.
std::optional<std::string> accountSecret(const std::filesystem::path& dataFolder, std::size_t bytes);

// --- folders -------------------------------------------------------------------

// The per-user data folder (Linux: $XDG_CONFIG_HOME/keywarden, else
// ~/.config/keywarden; Windows: the program's folder when a data.ini lies
// there, else %APPDATA%\Keywarden); it and every parent created on the way
// are owner-only.
std::filesystem::path dataFolder();
// The folder of the running executable.
std::filesystem::path executableFolder();
// The user's home folder.
std::filesystem::path homeFolder();
// The first executable regular file named `program` in the folders of the
// search path; empty and relative entries are skipped.
std::optional<std::filesystem::path> findOnPath(const std::string& program);

enum class FolderTrust {
    Trusted,  // the user's own, and no one else may write in it
    Link,     // a symbolic link: whoever could place it chose where it leads
    Foreign,  // owned by someone else: not to be used
    Open,     // the user's own, but others may write in it: what it holds may be theirs
    Missing,  // absent or not a folder
};
// Whether only the current user can change what `folder` holds, looked at
// without following a link and without changing anything.
FolderTrust trustOwnFolder(const std::filesystem::path& folder);

// --- text and paths -------------------------------------------------------------

// Keywarden's texts are UTF-8; a path crosses to the system through these, so
// that any file name works whatever the system's own narrow encoding is. On
// Windows a text that is no UTF-8 names no path: the empty one.
std::filesystem::path toPath(const std::string& text);
inline std::string fromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The bytes the cipher works on: on Windows the ANSI code page, as the classic
// program stored them (UTF-8 for a text that code page cannot hold);
// elsewhere the UTF-8 bytes themselves.
std::string toCipherText(const std::string& text);
// And back, so that one data.ini reads the same on both systems: valid UTF-8
// is taken as it is, other bytes in `codePage` (0: the ANSI code page on
// Windows, elsewhere Windows-1252, the classic files' own). Nothing when the
// bytes are no text of that code page.
std::optional<std::string> fromCipherText(const std::string& bytes, unsigned codePage = 0);

// data.ini's text between the disk and Keywarden (UTF-8). On Windows the file
// is in the ANSI code page with CR LF line ends, as the classic program has
// it: a line that is valid UTF-8 (one an earlier build wrote) reads as it is,
// any other in the code page; a line the code page cannot hold is written in
// UTF-8. Elsewhere the text is UTF-8 on disk too, with LF line ends.
std::string settingsTextFromDisk(std::string_view bytes);
std::string settingsTextToDisk(std::string_view text);
// The line end of a settings file made new.
std::string_view settingsLineEnd();

// --- files -----------------------------------------------------------------------

// No real password or settings file comes near this size.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

// What identifies one version of a file: replaced or rewritten, it differs.
// Device and inode are the volume's serial number and the file index on
// Windows. Each system adds what a new version must take over of the file.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0;
#ifdef _WIN32
    std::uint32_t attributes = 0;  // FILE_ATTRIBUTE_* (read-only, hidden, a reparse point...)
#else
    std::uint32_t permissions = 0;  // the mode's permission bits (07777)
    std::uint32_t owner = 0, group = 0;
#endif
    bool operator==(const FileIdentity&) const = default;
};

// The version a file has now (symbolic links followed); not `exists` when there is none.
FileIdentity identityOf(const std::filesystem::path& file);
// Whether `now` is still the version `expected` (the same file, size and
// last change), or still absent when it was; and the same of `target` as it is.
bool sameVersion(const FileIdentity& now, const FileIdentity& expected);
bool sameVersion(const std::filesystem::path& target, const FileIdentity& expected);

struct FileRead {
    enum class Status { Read, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    std::string bytes;      // the whole file when Read
    FileIdentity identity;  // the version that was read (when it exists)
};
// Reads a whole regular file (symbolic links followed) without ever blocking
// on it: FIFOs, devices and folders are refused unopened or unread, and so is
// a file larger than `limit`.
FileRead readRegularFile(const std::filesystem::path& file, std::uint64_t limit = kMaxFileBytes);

// A regular file read in pieces, for a pass over a file too large to be held
// whole in fresh memory. Opened as readRegularFile opens it; status() is Read
// once it is open, else says why not. Reads never go past `limit` bytes.
class FileReader {
public:
    static FileReader open(const std::filesystem::path& file, std::uint64_t limit = kMaxFileBytes);
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&&) = delete;
    ~FileReader();

    FileRead::Status status() const { return status_; }
    const FileIdentity& identity() const { return identity_; }
    // The next bytes, at most `size`, into `into`: how many, 0 at the end of
    // the file, nothing on a failure.
    std::optional<size_t> read(char* into, size_t size);
    // Reads go on from `offset` bytes into the file.
    bool seek(std::uint64_t offset);
    // The system's handle of the open file (-1 when not open).
    std::intptr_t nativeHandle() const { return handle_; }

private:
    friend class PasswordFolder;
    FileReader() = default;
    // Takes over an open handle (-1: opening failed, with the system's error
    // in `error`), and says whether it is a regular file within the limit.
    static FileReader adopt(std::intptr_t handle, int error, std::uint64_t limit);
    std::intptr_t handle_ = -1;
    FileRead::Status status_ = FileRead::Status::Failed;
    FileIdentity identity_;
    std::uint64_t limit_ = 0, position_ = 0;
};

// A file created exclusively and owner-only, written piece by piece: a
// scratch file that may hold hashes, and must never be a file someone else
// placed there.
class NewPrivateFile {
public:
    // Nothing when the file already exists or cannot be created.
    static std::optional<NewPrivateFile> create(const std::filesystem::path& file);
    NewPrivateFile(NewPrivateFile&& other) noexcept;
    NewPrivateFile& operator=(NewPrivateFile&&) = delete;
    ~NewPrivateFile();  // closes it; the file stays unless removed
    bool append(std::string_view bytes);
    // Removes it: its name is gone when this returns true; where the system
    // allows, its storage goes only when it is closed, so that the caller
    // need not wait for that.
    bool remove();

private:
    NewPrivateFile(std::intptr_t handle, std::filesystem::path path);
    std::intptr_t handle_ = -1;
    std::filesystem::path path_;
};

// Writes `bytes` to a fresh owner-only file in the folder of `target` and
// renames it over `target`, which thus ends up owner-only too. False when any
// step failed; `target` is then untouched and no temporary file is left.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view bytes);
// The system's part of it: puts the file `from`, once its bytes are on disk,
// in place of `to` (in the same folder) in one step that lasts.
bool renameDurably(const std::filesystem::path& from, const std::filesystem::path& to);

// The file a path finally names: symbolic links (also in its folders)
// resolved; a path whose last link leads nowhere yet names where it leads.
std::filesystem::path resolveTarget(const std::filesystem::path& path);

// Whether a file may be replaced while it is held open (Windows refuses it).
#ifdef _WIN32
inline constexpr bool kReplacesOpenFiles = false;
#else
inline constexpr bool kReplacesOpenFiles = true;
#endif

// The version of a file that a change replaced, held open until the caller's
// other writes are done: freeing a large file's pages and blocks takes about
// as long as writing them did, and slows a sync that meets it. Closed when
// this object goes away.
class ReplacedVersion {
public:
    ReplacedVersion() = default;
    explicit ReplacedVersion(FileReader&& version);
    ReplacedVersion(ReplacedVersion&& other) noexcept = default;
    ReplacedVersion& operator=(ReplacedVersion&& other) noexcept = default;

private:
    std::unique_ptr<FileReader> version_;
};

// The tool's working copy of a file, created exclusively and owner-only in a
// folder only the user can enter, under the file's name with a
// ".keywarden-XXXXXX" tail. It is removed when the object goes away.
class PrivateCopy {
public:
    // Nothing when the folder takes no new file; `ec` says why.
    static std::optional<PrivateCopy> create(
        const std::filesystem::path& folder, const std::string& baseName, std::string_view bytes, std::error_code& ec);
    // The same, holding the first `size` bytes of `source` and then `tail`,
    // copied within the file system where it can be.
    static std::optional<PrivateCopy> copyOf(const std::filesystem::path& folder, const std::string& baseName,
        FileReader& source, std::uint64_t size, std::string_view tail, std::error_code& ec);
    PrivateCopy(PrivateCopy&& other) noexcept;
    PrivateCopy& operator=(PrivateCopy&& other) noexcept;
    ~PrivateCopy();

    const std::filesystem::path& path() const { return path_; }

private:
    explicit PrivateCopy(std::filesystem::path path)
        : path_(std::move(path))
    {
    }
    std::filesystem::path path_;
};

// A new version of a file, written piece by piece into a fresh owner-only
// file in the file's folder; removed when the object goes away unless it was
// put in place.
class NewVersion {
public:
    NewVersion(NewVersion&& other) noexcept;
    NewVersion& operator=(NewVersion&&) = delete;
    ~NewVersion();
    bool append(std::string_view bytes, std::error_code& ec);
    // Starts putting what was appended on disk, so that the sync before the
    // swap finds less to wait for (where the system can; else nothing).
    void startWriting();

private:
    friend class PasswordFolder;
    NewVersion(std::intptr_t folder, std::intptr_t handle, std::string name);
    std::intptr_t folder_ = -1;  // the folder's handle, owned by the PasswordFolder
    std::intptr_t handle_ = -1;
    std::string name_;  // in the folder; empty once put in place
};

// The steps of a change, at which a test may act (swap a file, write late,
// stop); InPlaceUnfinished: an in-place write has emptied the file, its new
// bytes not yet written.
enum class ChangeStep { CopyMade, ToolEnded, Checked, Remembered, Renamed, InPlaceUnfinished };
// Handed down with the one change it watches; empty (the default) for none.
using ChangeStepHook = std::function<void(ChangeStep)>;
inline void reachChangeStep(const ChangeStepHook& hook, ChangeStep step)
{
    if (hook)
        hook(step);
}

// Why a symbolic link as a password file is not followed: only a link the
// user could have made is, one that leads to a regular file of its own name.
enum class LinkRefusal {
    AnotherAccounts = 1,  // the link is neither the user's nor the system's
    OpenFolder,           // another account may change the folder that holds it
    NoPasswordFile,       // it leads to no regular file of the link's own name
};
const std::error_category& linkCategory();
std::error_code make_error_code(LinkRefusal why);
inline bool isLinkRefusal(const std::error_code& ec)
{
    return ec.category() == linkCategory();
}

// The folder of a password file, opened once: every later step on the file
// works relative to it, so that no link or rename put in place of a name on
// the way can redirect a step to another file.
class PasswordFolder {
public:
    enum class Commit { Done, ChangedMeanwhile, Failed };

    // Opens the folder of `file`. A symbolic link as the file is followed only
    // when the user could have made it: it is the user's (or the system's),
    // in a folder no other account may change, and it leads to a regular
    // file of its own name; else `ec` holds a LinkRefusal. A link that leads
    // nowhere is refused.
    static std::optional<PasswordFolder> open(const std::filesystem::path& file, std::error_code& ec);
    PasswordFolder(PasswordFolder&& other) noexcept;
    PasswordFolder& operator=(PasswordFolder&&) = delete;
    ~PasswordFolder();

    const std::filesystem::path& folder() const { return folder_; }
    const std::string& name() const { return name_; }
    // Where the folder is now, when another program renamed or moved it
    // since it was opened (the path it was opened by leads elsewhere or
    // nowhere): nothing while it is still there; an empty path when the
    // system does not tell where it went.
    std::optional<std::filesystem::path> movedTo() const;

    // The file, opened for reading without following a link.
    FileReader openFile() const;
    // What the name holds now, a link not followed; not `exists` when nothing.
    FileIdentity identityNow() const;
    // Whether the user may write into the file (the version `was`), as the
    // tool itself would ask; it is opened for writing and nothing is changed.
    std::error_code mayWrite(const FileIdentity& was) const;
    // Whether a new version can have the owner and group of the version `was`
    // (else the file is better written in place, so that it stays theirs).
    bool keepsOwner(const FileIdentity& was) const;
    // The account whose file `was` is, when it is neither the user's nor
    // taken over by a user who may give files to anyone; empty otherwise
    // (on Windows, where the access list rules, always). Such a file is
    // never written in place: it would stay in that account's hands.
    std::string otherOwner(const FileIdentity& was) const;
    // Whether the folder lets the user put a file of their own in place of
    // `was`: it takes new files, and is not sticky or is the user's.
    bool letsReplace(const FileIdentity& was) const;
    // A fresh file in the folder for the new version.
    std::optional<NewVersion> createNewVersion(std::error_code& ec) const;
    // Puts `next` in place of the file, which must still be the version `was`
    // (or still absent), in one rename once it is on disk, and syncs the
    // folder. It takes the mode and owner of the file it replaces (another
    // account's file: its mode without the writes the umask denies, and the
    // user as owner), or for a new file the umask's mode without any group
    // or world write.
    Commit commit(NewVersion& next, const FileIdentity& was, std::error_code& ec) const;
    // For a folder that takes no new file: writes `bytes` into the file (the
    // version `was`) itself. The original is first kept, synced, in
    // `backupFolder`, from where a write cut short is rolled back at the next
    // start (rollBackInterruptedWrite). `stepHook` sees InPlaceUnfinished.
    Commit writeInPlace(std::string_view bytes, std::string_view original, const FileIdentity& was,
        const std::filesystem::path& backupFolder, const ChangeStepHook& stepHook, std::error_code& ec) const;
    // Removes the working files that killed runs left for this file. Call it
    // holding the lock that guards the file.
    void removeStaleCopies() const;

private:
    PasswordFolder(std::intptr_t handle, std::filesystem::path folder, std::string name);
    std::intptr_t handle_ = -1;
    std::filesystem::path folder_;
    std::string name_;
};

// What the start made of an in-place write that was cut short.
struct RollBack {
    enum class Result {
        None,          // no write was cut short
        PutBack,       // the file holds its original again
        ChangedSince,  // another program wrote the file since: it is left as it is
        Failed,        // the original could not be written back
    };
    Result result = Result::None;
    std::string file;  // the file that was being written
};
// Puts back the file that an in-place write in progress left behind in
// `backupFolder` when the program was stopped, when the file still holds
// what that write left; the record of the write is gone afterwards unless
// the original could not be written back.
RollBack rollBackInterruptedWrite(const std::filesystem::path& backupFolder);

// Removes the working copies of `baseName` (and the temporary files of
// replaceFileAtomically) that killed runs left in `folder`. Call it holding
// the lock that guards the file.
void removeStaleCopies(const std::filesystem::path& folder, const std::string& baseName);

// --- locks -------------------------------------------------------------------------

// An exclusive advisory lock, held until the object goes away. It excludes
// other holders in this process and in any other.
class AdvisoryLock {
public:
    // Locks `path` (an existing folder or file), waiting at most `wait`.
    // Nothing when it could not be had.
    static std::optional<AdvisoryLock> acquire(const std::filesystem::path& path, std::chrono::milliseconds wait);
    AdvisoryLock(AdvisoryLock&& other) noexcept;
    AdvisoryLock& operator=(AdvisoryLock&&) = delete;
    ~AdvisoryLock();

private:
    explicit AdvisoryLock(std::intptr_t handle)
        : handle_(handle)
    {
    }
    std::intptr_t handle_ = -1;
};

}  // namespace kw::sys

template <> struct std::is_error_code_enum<kw::sys::LinkRefusal> : std::true_type { };
