// SPDX-License-Identifier: Apache-2.0
// weakerMethodAllowed: storing a listed user with a weaker hash than the file
// holds for them is asked first.

#include "app/form1.h"
#include "passfile/hash_method.h"

namespace kw {

namespace {

HashMethod methodOfLetter(HashLetter letter)
{
    switch (letter) {
    case 'B':
        return HashMethod::Bcrypt;
    case 's':
        return HashMethod::Sha;
    default:
        return HashMethod::Md5;
    }
}

}  // namespace

bool Form1::weakerMethodAllowed()
{
    // Only an update changes a user the file already holds.
    if (!Option2.value())
        return true;
    const int listed = lstuser.findExact(txt1.text());
    if (listed < 0)
        return true;
    const HashMethod now = hashMethodOf(lstpass.itemView(listed));
    const HashMethod chosen = methodOfLetter(hashLetter());
    if (strengthOf(chosen) >= strengthOf(now))
        return true;
    return message(txt1.text() + "'s password is now stored with " + methodName(now) + ".\r\n"
                   + "Store it with the weaker " + methodName(chosen) + " instead?",
               MsgIcon::Exclamation, MsgButtons::OkCancel, 2, "Hash method")
        == MsgAnswer::Ok;
}

}  // namespace kw
