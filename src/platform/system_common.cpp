// SPDX-License-Identifier: Apache-2.0
// The parts of the operating-system services that read the same on every
// system, built on the calls each half provides.

#include "platform/system.h"

#include <system_error>

namespace kw::sys {

namespace fs = std::filesystem;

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
    : path_(std::move(other.path_)),
      replaced_(std::move(other.replaced_))
{
    other.path_.clear();
}

PrivateCopy& PrivateCopy::operator=(PrivateCopy&& other) noexcept
{
    if (this != &other) {
        removeCopy(path_);
        path_ = std::move(other.path_);
        other.path_.clear();
        replaced_ = std::move(other.replaced_);
    }
    return *this;
}

ReplacedVersion::ReplacedVersion(ReplacedVersion&& other) noexcept
    : handle_(other.handle_)
{
    other.handle_ = -1;
}

ReplacedVersion& ReplacedVersion::operator=(ReplacedVersion&& other) noexcept
{
    if (this != &other) {
        // The version held so far is let go of as this one goes.
        ReplacedVersion previous(std::move(*this));
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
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

}  // namespace kw::sys
