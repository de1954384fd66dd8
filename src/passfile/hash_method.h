// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which method made a hash of a password file, told from its prefix, and how
// strong the methods are against one another.

#include <string>
#include <string_view>

namespace kw {

enum class HashMethod {
    Other,   // crypt(), plain text or anything else the tool reads
    Sha,     // "{SHA}": one unsalted SHA-1
    Md5,     // "$apr1$": Apache's salted MD5
    Bcrypt,  // "$2y$", "$2a$", "$2b$"
};

HashMethod hashMethodOf(std::string_view hash);

// The cost a bcrypt hash was made with ("$2y$12$..." gives 12); 0 for another
// hash or a cost field that is not two digits.
int bcryptCostOf(std::string_view hash);

// Higher is stronger; Other counts as weakest, so that nothing asks before replacing it.
int strengthOf(HashMethod method);

// "MD5", "SHA", "bcrypt": the captions of the options that choose them.
std::string methodName(HashMethod method);

}  // namespace kw
