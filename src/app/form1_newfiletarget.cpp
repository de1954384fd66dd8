// Where a new password file goes: the folder chosen with btn1, or the data
// folder when none was chosen (or the choice was cancelled).

#include "app/form1.h"
#include "platform/paths.h"

namespace kw {

std::string Form1::newFileTarget() const
{
    return joinPath(txtnew.text().empty() ? programFolder_.string() : txtnew.text(), ".htpasswd");
}

}  // namespace kw
