// SPDX-License-Identifier: Apache-2.0
#pragma once
// A password file held open for an in-place write, through each system's own
// calls; what is written into it, and when, is decided once for both systems
// (in_place_write.cpp).

#include "platform/system.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace kw::sys {

class WrittenFile {
public:
    // The file `name` in `folder`, held open as `folderHandle`; a link as the
    // file is not followed.
    static WrittenFile open(std::intptr_t folderHandle, const std::filesystem::path& folder, const std::string& name);
    // The file at `path`; a link as the file is not followed.
    static WrittenFile open(const std::filesystem::path& path);
    WrittenFile(WrittenFile&& other) noexcept;
    WrittenFile& operator=(WrittenFile&&) = delete;
    ~WrittenFile();

    explicit operator bool() const { return handle_ != -1; }
    // The version it is; not `exists` when that cannot be had or it is no regular file.
    FileIdentity identity() const;
    // All it holds now; nothing when it cannot be read whole.
    std::optional<std::string> content() const;
    // Emptied, then `bytes` in one write, then on disk: cut short, the file
    // holds the first of the new bytes and nothing of the old. `stepHook`
    // sees InPlaceUnfinished between the two.
    bool rewrite(std::string_view bytes, const ChangeStepHook& stepHook = {});
    // The system's reason for the last failure.
    std::error_code error() const { return error_; }

private:
    explicit WrittenFile(std::intptr_t handle, std::error_code error)
        : handle_(handle),
          error_(error)
    {
    }
    std::intptr_t handle_ = -1;
    std::error_code error_;
};

// Removes `file`, its removal on disk before this returns where the system allows.
bool removeDurably(const std::filesystem::path& file);

}  // namespace kw::sys
