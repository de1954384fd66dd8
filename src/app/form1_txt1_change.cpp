// The user name changed: typed, pasted or set by the program.

#include "app/form1.h"

namespace kw {

void Form1::txt1_Change()
{
    charfilter(txt1);
}

}  // namespace kw
