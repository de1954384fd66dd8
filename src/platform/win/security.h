// SPDX-License-Identifier: Apache-2.0
#pragma once
// A password file's security descriptor, carried over to its new version so
// that a change never changes who may read or write the file.

#include <windows.h>

namespace kw::sys::win {

// Gives `to` the owner, group and access list of `from` (an access list of its
// own stays protected from the folder's; an inherited one keeps following
// it). Needs READ_CONTROL on `from`, WRITE_DAC on `to`; an owner `to` cannot
// take is left as created. ERROR_SUCCESS or the system's error.
DWORD copySecurity(HANDLE from, HANDLE to);

// Whether a file this account creates can be given the owner of `file`:
// the account itself, or a group it may name as owner (an administrator's
// Administrators).
bool mayGiveOwnerOf(HANDLE file);

}  // namespace kw::sys::win
