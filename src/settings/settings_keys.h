// SPDX-License-Identifier: Apache-2.0
#pragma once
// The whole vocabulary of data.ini.

namespace kw::keys {

inline constexpr const char* kLinks = "links";        // section of the paths
inline constexpr const char* kUrl1 = "url1";          // folder last chosen for a new file
inline constexpr const char* kUrl2 = "url2";          // last password file opened
inline constexpr const char* kHtpasswd = "htpasswd";  // full path of the password tool
// The code page of remembered passwords stored in another one than UTF-8, as
// a number (1252 when absent); a key of this program's own, which the classic
// one passes over.
inline constexpr const char* kRememberedCodePage = "remembered_codepage";
// "1" while bcrypt was the method of the last change: the next start selects it.
// A key of its own, which the classic program does not read.
inline constexpr const char* kBcrypt = "bcrypt";
// bcrypt's cost of the last change made with bcrypt, when the user chose one.
// A key of its own, as `bcrypt` is.
inline constexpr const char* kBcryptCost = "bcrypt_cost";
inline constexpr const char* kPass = "pass";          // a remembered password, under its hash's section

}  // namespace kw::keys
