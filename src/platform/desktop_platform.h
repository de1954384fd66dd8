// SPDX-License-Identifier: Apache-2.0
#pragma once
// What every desktop front end's platform answers alike: the program's
// folders and the search path are the system's own, whichever window system
// shows the dialogs.

#include "platform/platform.h"

namespace kw {

class DesktopPlatform : public Platform {
public:
    std::filesystem::path dataFolder() override { return sys::dataFolder(); }
    std::filesystem::path executableFolder() override { return sys::executableFolder(); }
    std::filesystem::path homeFolder() override { return sys::homeFolder(); }
    std::optional<std::string> accountSecret(std::size_t bytes) override
    {
        return sys::accountSecret(dataFolder(), bytes);
    }
    std::optional<std::filesystem::path> findOnPath(const std::string& program) override
    {
        return sys::findOnPath(program);
    }
};

}  // namespace kw
