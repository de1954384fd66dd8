// SPDX-License-Identifier: Apache-2.0
// showHashMethodOf: a selected user brings the method their hash was made with,
// so that an update keeps it unless another one is chosen.

#include "app/form1.h"
#include "passfile/hash_method.h"

namespace kw {

void Form1::showHashMethodOf(const std::string& hash)
{
    switch (hashMethodOf(hash)) {
    case HashMethod::Md5:
        md5.setValue(true);
        break;
    case HashMethod::Sha:
        sha.setValue(true);
        break;
    case HashMethod::Bcrypt:
        bcrypt.setValue(true);
        // And the cost it was made with, so that an update keeps that too.
        if (const int cost = bcryptCostOf(hash))
            txtcost.setText(std::to_string(cost));
        break;
    case HashMethod::Other:
        break;  // no option makes it: the choice stays
    }
}

}  // namespace kw
