// SPDX-License-Identifier: Apache-2.0
#pragma once
// Stands in for the person at the screen: message boxes and dialogs take their
// answers from queues, and everything shown or asked is recorded. Programs are
// really run (the real htpasswd), and the folders are temporary ones.

#include "platform/platform.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kw::test {

class ScriptedPlatform : public Platform {
public:
    // All folders of the program live under `root`: data/, bin/ (the executable's folder) and home/.
    explicit ScriptedPlatform(const std::filesystem::path& root);

    // --- answers, used in order; an empty queue answers OK / cancel ---------------
    std::deque<MsgAnswer> messageAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::string> folderAnswers;
    // Runs in place of the program when set (to test what reaches it).
    std::function<sys::ToolResult(const sys::ToolRequest&)> runOverride;
    // Runs at every doEvents (to let a test act in the middle of a cipher call).
    std::function<void()> onDoEvents;
    // Runs while a message box is up (to let a test act while a handler waits).
    std::function<void(const MessageBoxRequest&)> onMessage;
    // What findOnPath answers; nothing by default so that tests choose.
    std::optional<std::filesystem::path> pathTool;
    // Whether the system's secret store keeps the account's keys (the real
    // one, for the data folder); by default there is none, and the built-in keys serve.
    bool systemSecretStore = false;
    // What the window's changes of a password file reach at each step (to
    // stand in for another program, or to kill the change); none by default.
    sys::ChangeStepHook stepHook;

    // --- the record ---------------------------------------------------------------
    std::vector<MessageBoxRequest> messages;
    std::vector<FileOpenRequest> fileDialogs;
    std::vector<FolderBrowseRequest> folderDialogs;
    std::vector<std::vector<std::string>> runs;  // the argument vector of every run
    std::vector<std::string> runInputs;          // and what it got on its standard input
    std::vector<std::string> webPages;
    bool browserWorks = true;  // what openWebPage answers
    int doEventsCount = 0;
    bool ended = false;

    // --- Platform -------------------------------------------------------------------
    MsgAnswer messageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> openFileDialog(const FileOpenRequest& request) override;
    std::string browseForFolder(const FolderBrowseRequest& request) override;
    sys::ToolResult runTool(const sys::ToolRequest& request) override;
    bool openWebPage(const std::string& url) override;
    void doEvents() override;
    void endProgram() override;
    std::filesystem::path dataFolder() override { return data_; }
    std::filesystem::path executableFolder() override { return bin_; }
    std::filesystem::path homeFolder() override { return home_; }
    std::optional<std::string> accountSecret(std::size_t bytes) override
    {
        return systemSecretStore ? sys::accountSecret(data_, bytes) : std::nullopt;
    }
    std::optional<std::filesystem::path> findOnPath(const std::string& program) override;
    sys::ChangeStepHook changeStepHook() override { return stepHook; }

    // The texts of all messages shown, in order.
    std::vector<std::string> messageTexts() const;

private:
    std::filesystem::path data_;
    std::filesystem::path bin_;
    std::filesystem::path home_;
};

}  // namespace kw::test
