// SPDX-License-Identifier: Apache-2.0
#pragma once
// A fresh folder under the system's temporary folder, removed with its content
// when the object goes away.

#include <filesystem>
#include <string>

namespace kw::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Whole-file helpers for tests (bytes in, bytes out).
std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

// The real htpasswd (Debian apache2-utils); the test fails when it is missing.
std::filesystem::path htpasswdPath();

}  // namespace kw::test
