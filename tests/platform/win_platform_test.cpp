// SPDX-License-Identifier: Apache-2.0
// The Windows half of the platform, under Wine against the real htpasswd.exe:
// command lines that split back into their arguments, the tool's input through
// its pipe in the ANSI code page, and the requests the window hands the system.

#include "app/form1.h"
#include "platform/win/process.h"
#include "platform/win/text.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "win/main_window.h"
#include "win/win_platform.h"

#include <gtest/gtest.h>

#include <shellapi.h>

namespace kw::win {
namespace {

using Argv = std::vector<std::string>;

Argv splitBack(const std::wstring& line)
{
    int count = 0;
    LPWSTR* parts = ::CommandLineToArgvW(line.c_str(), &count);
    Argv argv;
    for (int i = 0; i < count; ++i)
        argv.push_back(narrow(parts[i]));
    ::LocalFree(parts);
    return argv;
}

TEST(WinProcessTest, CommandLinesSplitBackIntoExactlyTheirArguments)
{
    const Argv cases[] = {
        {"C:\\Program Files\\Web Server\\bin\\htpasswd.exe", "-c", "-mb", "C:\\my site\\.htpasswd", "alice", "pw"},
        {"C:\\x.exe", "", "a b", "\"quoted\"", "back\\slash", "ends\\", "ends\\\\", "\\\"mixed\\\""},
        {"C:\\x.exe", "tab\there", "a&b|c>d", "%PATH%", "$(id)", "caf\xc3\xa9"},
    };
    for (const Argv& argv : cases)
        EXPECT_EQ(splitBack(quoteCommandLine(argv)), argv);
}

class WinToolTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    std::string tool = sys::fromPath(test::htpasswdPath());
    std::string file = sys::fromPath(folder / ".htpasswd");

    sys::ToolResult run(Argv args, std::string input = {})
    {
        args.insert(args.begin(), tool);
        return sys::runTool({args, std::move(input), std::chrono::milliseconds(60000)});
    }
};

TEST_F(WinToolTest, APasswordOnStandardInputMatchesTheSameOnTheCommandLine)
{
    // Both reach the tool as UTF-8, so the accented one matches too.
    for (const std::string password : {"plain-pw", "\xc3\xa9t\xc3\xa9-pw"}) {
        SCOPED_TRACE(password);
        EXPECT_EQ(run({"-c", "-i", file, "alice"}, password).exitCode, 0);
        EXPECT_EQ(run({"-vb", file, "alice", password}).exitCode, 0);
        EXPECT_NE(run({"-vb", file, "alice", "other"}).exitCode, 0);
    }
}

TEST_F(WinToolTest, WhatTheToolSaysOnStandardErrorComesBack)
{
    const sys::ToolResult result = run({"-Q"});
    EXPECT_EQ(result.ending, sys::ToolResult::Ending::Exited);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.errorOutput.find("htpasswd"), std::string::npos);
}

TEST_F(WinToolTest, AProgramThatIsNotThereCannotStart)
{
    EXPECT_THROW(sys::runTool({{sys::fromPath(folder / "missing.exe")}, {}, {}}), ToolStartError);
}

TEST(WinPlatformTest, MessageBoxStylesFollowTheRequest)
{
    const struct {
        MessageBoxRequest request;
        UINT style;
    } cases[] = {
        {{"x", MsgIcon::Critical, MsgButtons::Ok, 1, ""}, MB_OK | MB_ICONHAND},
        {{"x", MsgIcon::Information, MsgButtons::OkCancel, 2, "Delete user"},
            MB_OKCANCEL | MB_ICONASTERISK | MB_DEFBUTTON2},
        {{"x", MsgIcon::Exclamation, MsgButtons::OkCancel, 1, "New file"}, MB_OKCANCEL | MB_ICONEXCLAMATION},
        {{"x", MsgIcon::None, MsgButtons::Ok, 1, ""}, MB_OK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageBoxStyle(c.request), c.style) << c.request.title;
}

TEST(WinPlatformTest, FileFiltersArePairsEndedByTwoNuls)
{
    const std::wstring text = fileFilterText({{"Htpasswd binary file (*.exe)", "*.exe"}, {"All Files (*.*)", "*.*"}});
    EXPECT_EQ(text, std::wstring(L"Htpasswd binary file (*.exe)\0*.exe\0All Files (*.*)\0*.*\0\0", 56));
}

}  // namespace
}  // namespace kw::win
