// SPDX-License-Identifier: Apache-2.0
// hashLetter: the tool's flag for the chosen hash method.

#include "app/form1.h"

namespace kw {

HashLetter Form1::hashLetter() const
{
    if (bcrypt.value())
        return 'B';
    return md5.value() ? 'm' : 's';
}

}  // namespace kw
