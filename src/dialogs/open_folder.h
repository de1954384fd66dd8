// SPDX-License-Identifier: Apache-2.0
#pragma once
// The folder browser as the program uses it.

#include "platform/platform.h"

#include <string>

namespace kw::OpenFolder {

// Browse flags: status line, edit box, new-style dialog, files listed too.
inline constexpr unsigned kBrowseFlags = 0x4054;

// Shows the browser on `initialFolder`; the chosen path, or empty text when
// the user cancelled or picked something without a file-system path.
std::string browsefolder(Platform& platform, unsigned flags, const std::string& initialFolder,
    const std::string& prompt, const std::string& title);

// The text before its first NUL; without a NUL, the text trimmed of blanks.
std::string stripnul(const std::string& text);

}  // namespace kw::OpenFolder
