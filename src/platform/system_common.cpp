// SPDX-License-Identifier: Apache-2.0
// The parts of the operating-system services that read the same on every
// system, built on the calls each half provides.

#include "platform/system.h"

#include <system_error>

namespace kw::sys {

namespace fs = std::filesystem;

FileRead readRegularFile(const fs::path& file, std::uint64_t limit)
{
    std::string bytes;
    FileRead result = readRegularFileInto(file, bytes, 0, limit);
    if (result.status == FileRead::Status::Read)
        result.bytes = std::move(bytes);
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

}  // namespace kw::sys
