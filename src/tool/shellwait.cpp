#include "tool/shellwait.h"

namespace kw {

void shellwait(Platform& platform, const CommandLine& command)
{
    platform.runAndWait(command.argv);
}

}  // namespace kw
