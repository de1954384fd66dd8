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

}  // namespace

CommandLine createCommandLine(
    const std::string& toolPath, HashLetter letter, const std::string& filePath, const std::string& user)
{
    return {toolPath + " -c " + hashFlags(letter) + " " + quoted(filePath) + " " + user,
        {toolPath, "-c", hashFlags(letter), filePath, user}};
}

CommandLine updateCommandLine(
    const std::string& toolPath, HashLetter letter, const std::string& filePath, const std::string& user)
{
    return {toolPath + " " + hashFlags(letter) + " " + quoted(filePath) + " " + user,
        {toolPath, hashFlags(letter), filePath, user}};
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
