// SPDX-License-Identifier: Apache-2.0
#pragma once
// Paths as the window's texts hold them: plain text joined with the
// platform's separator.

#include <string>

namespace kw {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// folder + separator + name, without doubling a separator the folder ends with.
inline std::string joinPath(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == kPathSeparator)
        return folder + name;
    return folder + kPathSeparator + name;
}

// Everything after the last separator (the whole text when there is none).
inline std::string fileNameOf(const std::string& path)
{
    const auto pos = path.rfind(kPathSeparator);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

}  // namespace kw
