// SPDX-License-Identifier: Apache-2.0
#pragma once
// The file-open dialog as the program uses it: the two requests it makes, and
// how the chosen path is taken out of the answer.

#include "platform/platform.h"

#include <optional>
#include <string>

namespace kw {

// Shows the dialog; the chosen path cut at a NUL and trimmed of blanks, or
// nothing when the user cancelled or the dialog failed.
std::optional<std::string> chooseFile(Platform& platform, const FileOpenRequest& request);

// Opening a password file, starting at `initialFolder`.
FileOpenRequest passwordFileRequest(const std::string& initialFolder);
// Locating the password tool at start-up, starting at `initialFolder`.
FileOpenRequest toolFileRequest(const std::string& initialFolder);

}  // namespace kw
