// SPDX-License-Identifier: Apache-2.0
// The parts of the operating-system services that read the same on every
// system, built on the calls each half provides.

#include "platform/system.h"

#include <system_error>

namespace kw::sys {

namespace fs = std::filesystem;

bool replaceFileAtomically(const fs::path& target, std::string_view bytes)
{
    if (target.empty() || !target.has_filename())
        return false;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // Same folder, so the rename stays on one file system and is atomic. The
    // copy is owner-only before a byte is written (it may hold remembered
    // passwords) and bears the name removeStaleCopies knows, should we be
    // killed; its destructor removes it when the rename did not happen.
    std::error_code ec;
    auto copy = PrivateCopy::create(folder, fromPath(target.filename()), bytes, ec);
    return copy && renameDurably(copy->path(), folder / target.filename());
}

const std::error_category& linkCategory()
{
    class Category final : public std::error_category {
    public:
        const char* name() const noexcept override { return "link"; }
        std::string message(int why) const override
        {
            switch (static_cast<LinkRefusal>(why)) {
            case LinkRefusal::AnotherAccounts:
                return "the link belongs to another account";
            case LinkRefusal::OpenFolder:
                return "other accounts may change the folder that holds the link";
            case LinkRefusal::NoPasswordFile:
                return "the link does not lead to a password file of its own name";
            }
            return "the link is not followed";
        }
    };
    static const Category category;
    return category;
}

std::error_code make_error_code(LinkRefusal why)
{
    return {static_cast<int>(why), linkCategory()};
}

bool sameVersion(const FileIdentity& now, const FileIdentity& expected)
{
    if (!expected.exists)
        return !now.exists;
    return now.exists && now.device == expected.device && now.inode == expected.inode && now.size == expected.size
        && now.modifiedNs == expected.modifiedNs;
}

bool sameVersion(const fs::path& target, const FileIdentity& expected)
{
    return sameVersion(identityOf(target), expected);
}

FileRead readRegularFile(const fs::path& file, std::uint64_t limit)
{
    FileReader reader = FileReader::open(file, limit);
    FileRead result;
    result.status = reader.status();
    result.identity = reader.identity();
    if (result.status != FileRead::Status::Read)
        return result;
    // One read of the size the file has, with room for one more byte to see
    // that the end was reached; a file that grows meanwhile is read on to its
    // end, within the limit.
    std::string& bytes = result.bytes;
    bytes.resize(static_cast<size_t>(result.identity.size) + 1);
    size_t got = 0;
    while (true) {
        if (got == bytes.size())
            bytes.resize(bytes.size() + 65536);
        const std::optional<size_t> n = reader.read(bytes.data() + got, bytes.size() - got);
        if (!n) {
            result.status = FileRead::Status::Failed;
            bytes.clear();
            return result;
        }
        if (*n == 0)
            break;
        got += *n;
    }
    bytes.resize(got);
    return result;
}

namespace {

// A copy that did not take its file's place goes; failing that, the next
// start's clean-up finds it.
void removeCopy(const fs::path& path)
{
    std::error_code ec;
    if (!path.empty())
        fs::remove(path, ec);
}

}  // namespace

PrivateCopy::PrivateCopy(PrivateCopy&& other) noexcept
    : path_(std::move(other.path_))
{
    other.path_.clear();
}

PrivateCopy& PrivateCopy::operator=(PrivateCopy&& other) noexcept
{
    if (this != &other) {
        removeCopy(path_);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

ReplacedVersion::ReplacedVersion(FileReader&& version)
    : version_(std::make_unique<FileReader>(std::move(version)))
{
}

PrivateCopy::~PrivateCopy()
{
    removeCopy(path_);
}

FileReader::FileReader(FileReader&& other) noexcept
    : handle_(other.handle_),
      status_(other.status_),
      identity_(other.identity_),
      limit_(other.limit_),
      position_(other.position_)
{
    other.handle_ = -1;
}

NewPrivateFile::NewPrivateFile(std::intptr_t handle, fs::path path)
    : handle_(handle),
      path_(std::move(path))
{
}

NewPrivateFile::NewPrivateFile(NewPrivateFile&& other) noexcept
    : handle_(other.handle_),
      path_(std::move(other.path_))
{
    other.handle_ = -1;
}

// A password folder's and a new version's life and the stale copies' removal
// read the same on both systems; only how a handle is let go of differs.
PasswordFolder::PasswordFolder(std::intptr_t handle, fs::path folder, std::string name)
    : handle_(handle),
      folder_(std::move(folder)),
      name_(std::move(name))
{
}

PasswordFolder::PasswordFolder(PasswordFolder&& other) noexcept
    : handle_(other.handle_),
      folder_(std::move(other.folder_)),
      name_(std::move(other.name_))
{
    other.handle_ = -1;
}

void PasswordFolder::removeStaleCopies() const
{
    sys::removeStaleCopies(folder_, name_);
}

NewVersion::NewVersion(std::intptr_t folder, std::intptr_t handle, std::string name)
    : folder_(folder),
      handle_(handle),
      name_(std::move(name))
{
}

NewVersion::NewVersion(NewVersion&& other) noexcept
    : folder_(other.folder_),
      handle_(other.handle_),
      name_(std::move(other.name_))
{
    other.handle_ = -1;
    other.name_.clear();
}

}  // namespace kw::sys
