// SPDX-License-Identifier: Apache-2.0
#include "support/scripted_platform.h"

#include "platform/system.h"

namespace kw::test {

namespace fs = std::filesystem;

ScriptedPlatform::ScriptedPlatform(const fs::path& root)
    : data_(root / "data"),
      bin_(root / "bin"),
      home_(root / "home")
{
    fs::create_directories(data_);
    // The data folder is set to owner-only, replacing whatever mode it was made with, so group and
    // other access are cleared.
    fs::permissions(data_, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(bin_);
    fs::create_directories(home_);
}

MsgAnswer ScriptedPlatform::messageBox(const MessageBoxRequest& request)
{
    // The request is recorded before the hook runs, so onMessage already finds it in messages.
    messages.push_back(request);
    if (onMessage)
        onMessage(request);
    // An empty queue answers Ok, so a test scripts only the answers it cares about.
    if (messageAnswers.empty())
        return MsgAnswer::Ok;
    const MsgAnswer answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPlatform::openFileDialog(const FileOpenRequest& request)
{
    fileDialogs.push_back(request);
    // An empty queue answers as a cancelled dialog. A queued nullopt also cancels, at its own
    // place in the order.
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::string ScriptedPlatform::browseForFolder(const FolderBrowseRequest& request)
{
    folderDialogs.push_back(request);
    // An empty string stands for a cancelled folder browse.
    if (folderAnswers.empty())
        return {};
    std::string answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

sys::ToolResult ScriptedPlatform::runTool(const sys::ToolRequest& request)
{
    runs.push_back(request.argv);
    // The input is recorded even when runOverride takes the place of the real run.
    runInputs.emplace_back(request.input.view());
    if (runOverride)
        return runOverride(request);
    return sys::runTool(request);
}

bool ScriptedPlatform::openWebPage(const std::string& url)
{
    webPages.push_back(url);
    return browserWorks;
}

void ScriptedPlatform::doEvents()
{
    ++doEventsCount;
    // The hook is moved out and cleared before it runs, so a doEvents reached from inside it does
    // not run it again. A hook may set a new onDoEvents, which then waits for the next call.
    if (onDoEvents) {
        // One level only: a handler run from here may cipher again.
        auto hook = std::move(onDoEvents);
        onDoEvents = nullptr;
        hook();
    }
}

void ScriptedPlatform::endProgram()
{
    ended = true;
}

std::optional<fs::path> ScriptedPlatform::findOnPath(const std::string&)
{
    // The program name is ignored: every lookup gets pathTool.
    return pathTool;
}

std::vector<std::string> ScriptedPlatform::messageTexts() const
{
    std::vector<std::string> texts;
    for (const auto& m : messages)
        texts.push_back(m.text);
    return texts;
}

}  // namespace kw::test
