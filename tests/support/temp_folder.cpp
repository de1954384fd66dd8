// SPDX-License-Identifier: Apache-2.0
#include "support/temp_folder.h"

#include "platform/system.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>

namespace kw::test {

namespace fs = std::filesystem;

#ifdef _WIN32
TempFolder::TempFolder()
{
    // No mkdtemp: try fresh random names until one can be made.
    std::random_device random;
    // There are up to 100 random names. create_directory returns false when the name already
    // exists, so a clash just tries the next one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("keywarden-test-" + std::to_string(random()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}
#else
TempFolder::TempFolder()
{
    // mkdtemp replaces the six X's in place and creates the folder with owner-only access, so the
    // string's buffer must be writable.
    std::string pattern = (fs::temp_directory_path() / "keywarden-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}
#endif

TempFolder::~TempFolder()
{
    // Every step uses the error_code overloads. A throw from a destructor would end the program,
    // so removal stays best-effort.
    std::error_code ec;
    // Tests may leave read-only folders behind; open them up before removing.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The iterator never visits the root itself, so the root is opened up separately.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string readFile(const fs::path& file)
{
    // A missing or unreadable file gives an empty string rather than an error.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    // trunc replaces any earlier content, and binary keeps the bytes unchanged, newlines included,
    // on Windows.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

#ifdef _WIN32
// The Windows build puts Apache's htpasswd.exe beside every program.
fs::path htpasswdPath()
{
    const fs::path beside = kw::sys::executableFolder() / "htpasswd.exe";
    if (!fs::is_regular_file(beside))
        throw std::runtime_error("htpasswd.exe is not beside the test program");
    return beside;
}
#else
fs::path htpasswdPath()
{
    // This searches PATH, so the test uses whichever htpasswd comes first there.
    const auto found = kw::sys::findOnPath("htpasswd");
    if (!found)
        throw std::runtime_error("htpasswd not found on PATH (Debian package apache2-utils)");
    return *found;
}
#endif

}  // namespace kw::test
