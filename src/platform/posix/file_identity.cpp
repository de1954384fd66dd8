// SPDX-License-Identifier: Apache-2.0
// What identifies the version of a file on POSIX systems, which the reads and
// the replacements of files check.

#include "platform/system.h"

#include "platform/posix/fd.h"

#include <sys/stat.h>

namespace kw::sys {

namespace fs = std::filesystem;

FileIdentity identityOfStat(const struct stat& st)
{
    FileIdentity id;
    id.exists = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
    id.owner = st.st_uid;
    id.group = st.st_gid;
    return id;
}

FileIdentity identityOf(const fs::path& file)
{
    struct stat st { };
    if (::stat(file.c_str(), &st) != 0)
        return {};
    return identityOfStat(st);
}

}  // namespace kw::sys
