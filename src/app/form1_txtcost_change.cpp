// SPDX-License-Identifier: Apache-2.0
// txtcost_Change: bcrypt's cost is a number of two digits at most.

#include "app/form1.h"
#include "app/input_filter.h"

#include <algorithm>

namespace kw {

void Form1::txtcost_Change()
{
    const std::string& s = txtcost.text();
    const size_t nonDigit = s.find_first_not_of("0123456789");
    cutBefore(txtcost, std::min<size_t>(nonDigit, 2));
}

}  // namespace kw
