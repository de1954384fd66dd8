// SPDX-License-Identifier: Apache-2.0
#pragma once
// The three command lines of the password tool. Each is kept twice: as the
// text a user would type (for reports), and as the argument vector that is
// actually started, so no piece is ever read by a shell. The password is in
// neither: it reaches the tool on its standard input ("i" in the flags).

#include <string>
#include <vector>

namespace kw {

struct CommandLine {
    std::string text;               // the line as built, pieces joined by blanks
    std::vector<std::string> argv;  // program path first, then one entry per argument
};

// 'm' for MD5, 's' for SHA, 'B' for bcrypt.
using HashLetter = char;

// bcrypt's cost, as the tool takes it with "-C" (a cost of 0: the tool's own default).
inline constexpr int kMinBcryptCost = 4;
inline constexpr int kMaxBcryptCost = 17;

// Creates the file afresh with this one user.
CommandLine createCommandLine(const std::string& toolPath, HashLetter letter, const std::string& filePath,
    const std::string& user, int bcryptCost = 0);
// Adds the user, or replaces that user's password; the other users stay.
CommandLine updateCommandLine(const std::string& toolPath, HashLetter letter, const std::string& filePath,
    const std::string& user, int bcryptCost = 0);
// Removes the user.
CommandLine deleteCommandLine(const std::string& toolPath, const std::string& filePath, const std::string& user);
// Asks whether the password on standard input is the user's; the file is only read.
CommandLine verifyCommandLine(const std::string& toolPath, const std::string& filePath, const std::string& user);

}  // namespace kw
