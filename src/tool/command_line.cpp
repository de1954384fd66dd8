// SPDX-License-Identifier: Apache-2.0
#include "tool/command_line.h"

namespace kw {

namespace {

std::string quoted(const std::string& path)
{
    return '"' + path + '"';
}

// The hash letter, then "i": the password comes on standard input, never in
// the argument vector that other users can read in the process list.
std::string hashFlags(HashLetter letter)
{
    return std::string("-") + letter + "i";
}

// "-C cost" for bcrypt at a cost of the user's choice; none leaves the tool's default.
void addCost(CommandLine& line, HashLetter letter, int bcryptCost)
{
    if (letter != 'B' || bcryptCost == 0)
        return;
    line.text += " -C " + std::to_string(bcryptCost);
    line.argv.insert(line.argv.end(), {"-C", std::to_string(bcryptCost)});
}

void addFileAndUser(CommandLine& line, const std::string& filePath, const std::string& user)
{
    line.text += " " + quoted(filePath) + " " + user;
    line.argv.insert(line.argv.end(), {filePath, user});
}

}  // namespace

CommandLine createCommandLine(const std::string& toolPath, HashLetter letter, const std::string& filePath,
    const std::string& user, int bcryptCost)
{
    CommandLine line{toolPath + " -c " + hashFlags(letter), {toolPath, "-c", hashFlags(letter)}};
    addCost(line, letter, bcryptCost);
    addFileAndUser(line, filePath, user);
    return line;
}

CommandLine updateCommandLine(const std::string& toolPath, HashLetter letter, const std::string& filePath,
    const std::string& user, int bcryptCost)
{
    CommandLine line{toolPath + " " + hashFlags(letter), {toolPath, hashFlags(letter)}};
    addCost(line, letter, bcryptCost);
    addFileAndUser(line, filePath, user);
    return line;
}

CommandLine deleteCommandLine(const std::string& toolPath, const std::string& filePath, const std::string& user)
{
    return {toolPath + " -D " + quoted(filePath) + " " + user, {toolPath, "-D", filePath, user}};
}

CommandLine verifyCommandLine(const std::string& toolPath, const std::string& filePath, const std::string& user)
{
    return {toolPath + " -vi " + quoted(filePath) + " " + user, {toolPath, "-vi", filePath, user}};
}

}  // namespace kw
