// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a password is the one a password file holds for a user, as the tool
// itself judges it: the hash is never computed here, and the file is only read.

#include "platform/platform.h"

#include <chrono>
#include <string>

namespace kw {

struct PasswordVerification {
    enum class Verdict {
        Right,        // the password matches the user's hash
        Wrong,        // the user is there with another password
        UnknownUser,  // the file holds no such user
        Failed,       // the tool could not tell (see toolError)
    };
    Verdict verdict = Verdict::Failed;
    std::string toolError;  // the tool's own last error line (or how it ended), when Failed
};

// Runs the tool's verify mode with the password on its standard input. Throws
// ToolStartError when the tool cannot be started.
PasswordVerification verifyPassword(Platform& platform, const std::string& toolPath, const std::string& filePath,
    const std::string& user, const SecretText& password, std::chrono::milliseconds timeout);

}  // namespace kw
