// SPDX-License-Identifier: Apache-2.0
#include "dialogs/open_folder.h"

#include "common/text.h"

namespace kw::OpenFolder {

std::string browsefolder(Platform& platform, unsigned flags, const std::string& initialFolder,
    const std::string& prompt, const std::string& title)
{
    // The dialog's answer passes through stripnul, so a NUL cuts the path.
    return stripnul(platform.browseForFolder({prompt, title, initialFolder, flags}));
}

std::string stripnul(const std::string& text)
{
    // Text with no NUL is trimmed of blanks. Text that has a NUL is only cut before it, with no
    // trimming.
    const auto nul = text.find('\0');
    if (nul == std::string::npos)
        return std::string(trimmed(text));
    return text.substr(0, nul);
}

}  // namespace kw::OpenFolder
