#include "tool/command_line.h"

namespace kw {

namespace {

std::string quoted(const std::string& path)
{
    return '"' + path + '"';
}

}  // namespace

CommandLine createCommandLine(const std::string& toolPath, HashLetter letter, const std::string& filePath,
    const std::string& user, const std::string& password)
{
    const std::string hashFlags = std::string("-") + letter + "b";
    return {toolPath + " -c " + hashFlags + " " + quoted(filePath) + " " + user + " " + password,
        {toolPath, "-c", hashFlags, filePath, user, password}};
}

CommandLine updateCommandLine(const std::string& toolPath, HashLetter letter, const std::string& filePath,
    const std::string& user, const std::string& password)
{
    const std::string hashFlags = std::string("-") + letter + "b";
    return {toolPath + " " + hashFlags + " " + quoted(filePath) + " " + user + " " + password,
        {toolPath, hashFlags, filePath, user, password}};
}

CommandLine deleteCommandLine(const std::string& toolPath, const std::string& filePath, const std::string& user)
{
    return {toolPath + " -D " + quoted(filePath) + " " + user, {toolPath, "-D", filePath, user}};
}

}  // namespace kw
