// SPDX-License-Identifier: Apache-2.0
#pragma once
// Bytes written as lower-case hex digits, and back (as the known-answer table
// and the key settings write them), through the program's own helpers.

#include "common/text.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace kw::test {

using kw::toHex;

// The tables hold well-formed hex only: anything else is a broken table.
inline std::string fromHex(std::string_view hex)
{
    auto bytes = kw::fromHex(hex);
    if (!bytes)
        throw std::invalid_argument("not hex: " + std::string(hex));
    return *bytes;
}

}  // namespace kw::test
