// SPDX-License-Identifier: Apache-2.0
// A stand-in for a tool that never ends, for the Windows build (elsewhere a
// shell script plays it).

#include <windows.h>

int main()
{
    ::Sleep(600 * 1000);
    return 0;
}
