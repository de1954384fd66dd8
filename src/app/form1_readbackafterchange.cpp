// SPDX-License-Identifier: Apache-2.0
// readBackAfterChange: the lists after a change, read from the file they are of.

#include "app/form1.h"

namespace kw {

// txtold keeps the path the user chose when another program moved the
// file's folder meanwhile: it is the path the user (and the server) go by,
// and following the move would send the next change to a place another
// program picked, not the user. The lists then show what is at that path
// now, which is nothing: read there, they hold no stale users, and the
// failed read is not told, as the status line names where the file went.
void Form1::readBackAfterChange(const ChangeOutcome& outcome)
{
    explore(!outcome.folderMoved);
}

}  // namespace kw
