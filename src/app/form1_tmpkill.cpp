// SPDX-License-Identifier: Apache-2.0
// tmpkill: removes the reader's scratch copy, on every way out and before every read.

#include "app/form1.h"

#include <system_error>

namespace kw {

void Form1::tmpkill()
{
    std::error_code ec;
    const std::filesystem::path scratch = tmpDatPath();
    if (std::filesystem::exists(scratch, ec))
        std::filesystem::remove(scratch, ec);
}

}  // namespace kw
