// SPDX-License-Identifier: Apache-2.0
// The Windows half of the platform, under Wine against the real htpasswd.exe:
// command lines that split back into their arguments, the tool's input through
// its pipe in the ANSI code page, the requests the window hands the system,
// and a change that leaves the password file's access list as it was.

#include "app/form1.h"
#include "platform/win/process.h"
#include "platform/win/text.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "tool/password_file_change.h"
#include "view/win32/main_window.h"
#include "view/win32/win_platform.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>
#include <shellapi.h>

namespace kw::win {
namespace {

using Argv = std::vector<std::string>;

// CommandLineToArgvW is Windows' own way of splitting a command line, so a round trip through it
// shows how the started program sees its arguments. The array it returns is freed with LocalFree.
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
    // The cases cover spaces in paths, an empty argument, quotes, backslashes at the end and
    // before quotes, shell characters that must stay literal, and a UTF-8 accented character.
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

    // The tool's path is put in front as argv[0], and every run is given 60 s.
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
        // -c creates the file, and -i takes the password from standard input.
        EXPECT_EQ(run({"-c", "-i", file, "alice"}, password).exitCode, 0);
        // -vb checks the password given on the command line against the stored one; exit code 0
        // means it matched.
        EXPECT_EQ(run({"-vb", file, "alice", password}).exitCode, 0);
        EXPECT_NE(run({"-vb", file, "alice", "other"}).exitCode, 0);
    }
}

TEST_F(WinToolTest, WhatTheToolSaysOnStandardErrorComesBack)
{
    // An option the tool refuses: it must still end as Exited, with a nonzero code and its own
    // message on standard error.
    const sys::ToolResult result = run({"-Q"});
    EXPECT_EQ(result.ending, sys::ToolResult::Ending::Exited);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.errorOutput.find("htpasswd"), std::string::npos);
}

TEST_F(WinToolTest, AProgramThatIsNotThereCannotStart)
{
    // A program that cannot be started throws ToolStartError rather than returning a result.
    EXPECT_THROW(sys::runTool({{sys::fromPath(folder / "missing.exe")}, {}, {}}), ToolStartError);
}

TEST(WinPlatformTest, MessageBoxStylesFollowTheRequest)
{
    // Each row pairs a request with the message-box flags it must give: a default button of 2 adds
    // MB_DEFBUTTON2, one of 1 adds nothing, and MsgIcon::None adds no icon.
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
    // The expected text holds nuls, so the length 56 is given: the four parts take 29, 6, 16 and 4
    // characters with their nuls, and the closing nul makes 56.
    EXPECT_EQ(text, std::wstring(L"Htpasswd binary file (*.exe)\0*.exe\0All Files (*.*)\0*.*\0\0", 56));
}

}  // namespace
}  // namespace kw::win

namespace kw::win {
namespace {

// The same three parts are read from the file and turned into text, so the comparison covers
// owner, group and access list.
constexpr SECURITY_INFORMATION kOwnerGroupAccess
    = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

// Owner, group and access list as SDDL ("D:P" where the list is protected).
std::string sddlOf(const std::filesystem::path& file)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // A file whose security cannot be read gives "unreadable", so a comparison fails on it rather
    // than the test crashing.
    if (::GetNamedSecurityInfoW(
            file.c_str(), SE_FILE_OBJECT, kOwnerGroupAccess, nullptr, nullptr, nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return "unreadable";
    LPWSTR text = nullptr;
    ::ConvertSecurityDescriptorToStringSecurityDescriptorW(
        descriptor, SDDL_REVISION_1, kOwnerGroupAccess, &text, nullptr);
    const std::string sddl = text ? narrow(text) : "unconvertible";
    ::LocalFree(text);
    ::LocalFree(descriptor);
    return sddl;
}

// Gives the file a protected access list of its own: the owner, the system and
// the administrators in full, the users reading only.
void protectWithOwnAccessList(const std::filesystem::path& file)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;FA;;;OW)(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;BU)", SDDL_REVISION_1, &descriptor, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    // PROTECTED_DACL_SECURITY_INFORMATION stops the folder's entries from being inherited, so the
    // list is the file's own and its SDDL starts with "D:P".
    const DWORD error = ::SetNamedSecurityInfoW(const_cast<wchar_t*>(file.c_str()), SE_FILE_OBJECT,
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl, nullptr);
    ::LocalFree(descriptor);
    ASSERT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));
}

TEST(WinPasswordFileTest, AChangeKeepsTheFilesOwnAccessList)
{
    test::TempFolder folder;
    const std::filesystem::path file = folder / ".htpasswd";
    const std::string tool = sys::fromPath(test::htpasswdPath());
    // The tool creates the file with alice's MD5 line before the access list is set.
    ASSERT_EQ(sys::runTool({{tool, "-cbm", sys::fromPath(file), "alice", "pw1"}, {}, std::chrono::milliseconds(60000)})
                  .exitCode,
        0);
    const std::string before = test::readFile(file);
    protectWithOwnAccessList(file);
    const std::string acl = sddlOf(file);
    // Where the system keeps no such list for the file, nothing here could show that it survives,
    // so the test is skipped.
    if (acl.find("D:P") == std::string::npos)
        GTEST_SKIP() << "the system keeps no access list of a file's own (Wine derives one from the POSIX mode): "
                     << acl;

    std::filesystem::create_directories(folder / "work");
    test::ScriptedPlatform platform(folder / "root");
    PasswordFileChange change;
    change.toolPath = tool;
    change.target = file;
    change.user = "bob";
    change.password = "pw2";
    change.workFolder = folder / "work";
    // The change adds bob through the whole change path, with its own work folder.
    const ChangeOutcome outcome = changePasswordFile(platform, change);

    ASSERT_EQ(outcome.status, ChangeOutcome::Status::Done) << outcome.error.message();
    // The access list after the change must be the same, byte for byte, as the one set before it.
    EXPECT_EQ(sddlOf(file), acl);
    const std::string after = test::readFile(file);
    // The old bytes stay as they were at the start of the file.
    EXPECT_EQ(after.substr(0, before.size()), before);
    // bob's line begins right where the old bytes end.
    EXPECT_EQ(after.find("bob:", before.size()), before.size());
    // The tool itself must accept bob's new password.
    EXPECT_EQ(
        sys::runTool({{tool, "-vb", sys::fromPath(file), "bob", "pw2"}, {}, std::chrono::milliseconds(60000)}).exitCode,
        0);
}

}  // namespace
}  // namespace kw::win
