// SPDX-License-Identifier: Apache-2.0
// The tool's working copies on Windows, made in a folder only the user can
// enter (the data folder, whose access list is the user's own).

#include "platform/system.h"

#include "platform/win/handle.h"
#include "platform/working_files.h"

#include <vector>

namespace kw::sys {

namespace fs = std::filesystem;

namespace {

constexpr int kNameAttempts = 100;

}  // namespace

// Created new under a random name, so no one else's file is ever opened.
std::optional<PrivateCopy> PrivateCopy::create(
    const fs::path& folder, const std::string& baseName, std::string_view bytes, std::error_code& ec)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path name = folder / toPath(workingFileName(baseName));
        win::UniqueHandle handle(
            ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) {
            if (::GetLastError() == ERROR_FILE_EXISTS || ::GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            ec = win::lastError();
            return std::nullopt;
        }
        PrivateCopy copy{name};
        if (!win::writeAll(handle.get(), bytes) || !handle.close()) {
            ec = win::lastError();
            return std::nullopt;
        }
        return copy;
    }
    ec = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

std::optional<PrivateCopy> PrivateCopy::copyOf(const fs::path& folder, const std::string& baseName, FileReader& source,
    std::uint64_t size, std::string_view tail, std::error_code& ec)
{
    auto copy = create(folder, baseName, {}, ec);
    if (!copy)
        return std::nullopt;
    win::UniqueHandle to(
        ::CreateFileW(copy->path().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!to || !source.seek(0)) {
        ec = win::lastError();
        return std::nullopt;
    }
    std::string buffer(static_cast<size_t>(std::min<std::uint64_t>(size, 1 << 20)), '\0');
    for (std::uint64_t left = size; left > 0;) {
        const auto chunk = static_cast<size_t>(std::min<std::uint64_t>(left, buffer.size()));
        const std::optional<size_t> n = source.read(buffer.data(), chunk);
        if (!n || *n == 0 || !win::writeAll(to.get(), std::string_view(buffer.data(), *n))) {
            ec = n && *n == 0 ? std::make_error_code(std::errc::no_message_available) : win::lastError();
            return std::nullopt;
        }
        left -= *n;
    }
    if (!win::writeAll(to.get(), tail) || !to.close()) {
        ec = win::lastError();
        return std::nullopt;
    }
    return copy;
}

void removeStaleCopies(const fs::path& folder, const std::string& baseName)
{
    // Listed first, deleted after: a listing need not survive deletions.
    std::vector<fs::path> stale;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (isWorkingFileName(fromPath(it->path().filename()), baseName) && it->is_regular_file(ec))
            stale.push_back(it->path());
    }
    // A copy another window is working on is locked by it, and stays.
    for (const fs::path& file : stale)
        if (const auto lock = AdvisoryLock::acquire(file, std::chrono::milliseconds(0)))
            ::DeleteFileW(file.c_str());
}

}  // namespace kw::sys
