// SPDX-License-Identifier: Apache-2.0
#pragma once
// The design's twips (1/1440 inch) as pixels at the system's DPI: 15 twips a
// pixel at 96 dpi.

#include <windows.h>

namespace kw::win {

inline int twipsToPixels(int twips, int dpi)
{
    return ::MulDiv(twips, dpi, 1440);
}

}  // namespace kw::win
