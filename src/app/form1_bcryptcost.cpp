// SPDX-License-Identifier: Apache-2.0
// bcryptCost: the cost the tool is given for bcrypt.

#include "app/form1.h"

namespace kw {

int Form1::bcryptCost() const
{
    const std::string& text = txtcost.text();
    if (text.empty())
        return 0;
    // txtcost_Change keeps two digits at most.
    const int cost = std::stoi(text);
    return cost >= kMinBcryptCost && cost <= kMaxBcryptCost ? cost : -1;
}

}  // namespace kw
