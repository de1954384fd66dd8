// SPDX-License-Identifier: Apache-2.0
// Where the program and its data live on POSIX systems, and the search path.

#include "platform/system.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kw::sys {

namespace fs = std::filesystem;

// Creates the folder and every missing parent owner-only, whatever the umask.
static fs::path ensureOwnerOnlyFolder(const fs::path& folder)
{
    // An existing path, an empty one and a root end the recursion, so the walk up from the folder
    // stops at the first parent already there.
    std::error_code ec;
    if (fs::exists(folder, ec) || folder.empty() || folder == folder.root_path())
        return folder;
    // Parents come first and their result is not checked: if one cannot be made, the mkdir below
    // fails too and the folder is still returned.
    ensureOwnerOnlyFolder(folder.parent_path());
    // mkdir masks 0700 with the umask, so chmod sets the bits again; a folder that already existed
    // keeps its mode.
    if (::mkdir(folder.c_str(), 0700) == 0)
        ::chmod(folder.c_str(), 0700);
    return folder;
}

FolderTrust trustOwnFolder(const fs::path& folder)
{
    struct stat st { };
    // lstat looks at the name itself, so a link to a folder is reported as Link rather than
    // followed.
    if (::lstat(folder.c_str(), &st) != 0)
        return FolderTrust::Missing;
    if (S_ISLNK(st.st_mode))
        return FolderTrust::Link;
    if (!S_ISDIR(st.st_mode))
        return FolderTrust::Missing;
    if (st.st_uid != ::geteuid())
        return FolderTrust::Foreign;
    // A folder that its group or anyone else may write to is Open even when the user owns it.
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 ? FolderTrust::Trusted : FolderTrust::Open;
}

fs::path homeFolder()
{
    // HOME is tried first, then the account entry of the real user, and the root folder when
    // neither has a value.
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return fs::path(pw->pw_dir);
    return fs::path("/");
}

fs::path dataFolder()
{
    fs::path base;
    // A relative XDG_CONFIG_HOME is ignored, so "cfg" falls back to the home folder's .config.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        base = fs::path(xdg);
    else
        base = homeFolder() / ".config";
    return ensureOwnerOnlyFolder(base / "keywarden");
}

fs::path executableFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc the current folder is used; if that fails as well, the path is empty.
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

std::optional<fs::path> findOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    // A name that holds a slash is never looked up here.
    if (!path || program.empty() || program.find('/') != std::string::npos)
        return std::nullopt;
    std::string_view rest(path);
    while (true) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // An empty or relative entry would make the current folder decide what runs.
        const fs::path candidate = fs::path(std::string(dir)) / program;
        struct stat st { };
        // Only absolute entries count, and only a regular file that access finds executable.
        if (!dir.empty() && dir.front() == '/' && ::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)
            && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace kw::sys
