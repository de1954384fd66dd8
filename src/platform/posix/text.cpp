// SPDX-License-Identifier: Apache-2.0
// On POSIX systems the cipher works on the UTF-8 bytes themselves, as it
// always has, so remembered passwords stay readable.

#include "platform/system.h"

namespace kw::sys {

std::string toCipherText(const std::string& text)
{
    return text;
}

std::string fromCipherText(const std::string& bytes)
{
    return bytes;
}

}  // namespace kw::sys
