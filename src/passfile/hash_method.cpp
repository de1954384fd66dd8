// SPDX-License-Identifier: Apache-2.0
#include "passfile/hash_method.h"

namespace kw {

// Tested prefix by prefix; a hash with none of the listed prefixes, an empty one included, is
// Other.
HashMethod hashMethodOf(std::string_view hash)
{
    if (hash.starts_with("$apr1$"))
        return HashMethod::Md5;
    if (hash.starts_with("{SHA}"))
        return HashMethod::Sha;
    if (hash.starts_with("$2y$") || hash.starts_with("$2a$") || hash.starts_with("$2b$"))
        return HashMethod::Bcrypt;
    return HashMethod::Other;
}

int bcryptCostOf(std::string_view hash)
{
    // "$2y$" then two digits then "$".
    if (hashMethodOf(hash) != HashMethod::Bcrypt || hash.size() < 7 || hash[6] != '$')
        return 0;
    // The two cost digits follow the four-character prefix: "$2b$07$..." gives tens '0' and ones
    // '7', so 0 * 10 + 7 = 7.
    const char tens = hash[4], ones = hash[5];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return 0;
    return (tens - '0') * 10 + (ones - '0');
}

int strengthOf(HashMethod method)
{
    switch (method) {
    case HashMethod::Other:
        return 0;
    case HashMethod::Sha:
        return 1;
    case HashMethod::Md5:
        return 2;
    case HashMethod::Bcrypt:
        return 3;
    }
    // Reached only for a value outside the enum's named ones, which then ranks with Other.
    return 0;
}

std::string methodName(HashMethod method)
{
    switch (method) {
    case HashMethod::Sha:
        return "SHA";
    case HashMethod::Md5:
        return "MD5";
    case HashMethod::Bcrypt:
        return "bcrypt";
    case HashMethod::Other:
        break;
    }
    // Other and any unnamed value share this caption.
    return "another method";
}

}  // namespace kw
