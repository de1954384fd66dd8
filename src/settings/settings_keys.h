// SPDX-License-Identifier: Apache-2.0
#pragma once
// The whole vocabulary of data.ini.

namespace kw::keys {

inline constexpr const char* kLinks = "links";        // section of the paths
inline constexpr const char* kUrl1 = "url1";          // folder last chosen for a new file
inline constexpr const char* kUrl2 = "url2";          // last password file opened
inline constexpr const char* kHtpasswd = "htpasswd";  // full path of the password tool
// "1" while bcrypt was the method of the last change: the next start selects it.
// A key of its own, which the classic program does not read.
inline constexpr const char* kBcrypt = "bcrypt";
inline constexpr const char* kPass = "pass";          // a remembered password, under its hash's section

}  // namespace kw::keys
