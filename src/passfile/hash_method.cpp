// SPDX-License-Identifier: Apache-2.0
#include "passfile/hash_method.h"

namespace kw {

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
    return "another method";
}

}  // namespace kw
