// SPDX-License-Identifier: Apache-2.0
// The command lines: their text exactly as built, and the arguments that are started.

#include "platform/system.h"
#include "support/run_program.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"
#include "tool/command_line.h"
#include "tool/shellwait.h"

#include <gtest/gtest.h>

namespace kw::test {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, CreateUpdateAndDeleteAreBuiltPieceByPiece)
{
    // Both paths hold a space, to show where quoting happens. In the text only the file is quoted
    // and the tool path is left bare, while argv keeps each path as one argument.
    const std::string tool = "/opt/Web Server/bin/htpasswd";
    const std::string file = "/srv/my site/.htpasswd";

    // The password is in neither form: the tool reads it from its standard input.
    const CommandLine create = createCommandLine(tool, 'm', file, "alice");
    // The hash letter and i are joined into one flag, -mi. For a new file, -c comes before it.
    EXPECT_EQ(create.text, "/opt/Web Server/bin/htpasswd -c -mi \"/srv/my site/.htpasswd\" alice");
    EXPECT_EQ(create.argv, (Args{tool, "-c", "-mi", file, "alice"}));

    // An update has no -c, so the tool changes or adds the user in a file that must already exist.
    const CommandLine update = updateCommandLine(tool, 's', file, "bob");
    EXPECT_EQ(update.text, "/opt/Web Server/bin/htpasswd -si \"/srv/my site/.htpasswd\" bob");
    EXPECT_EQ(update.argv, (Args{tool, "-si", file, "bob"}));

    // Deleting takes no hash letter and no password, so nothing goes to the tool's input.
    const CommandLine remove = deleteCommandLine(tool, file, "alice");
    EXPECT_EQ(remove.text, "/opt/Web Server/bin/htpasswd -D \"/srv/my site/.htpasswd\" alice");
    EXPECT_EQ(remove.argv, (Args{tool, "-D", file, "alice"}));
}

// bcrypt's cost follows the hash flags; other methods and no cost leave the tool's default.
TEST(CommandLine, BcryptCostIsGivenOnlyForBcrypt)
{
    const std::string tool = "/usr/bin/htpasswd";
    const std::string file = "/srv/.htpasswd";
    // Each row holds create or update, the hash letter, the bcrypt cost and the exact argv
    // expected.
    struct Case {
        bool create;
        HashLetter letter;
        int cost;
        Args argv;
    };
    // -C is given only for 'B' with a nonzero cost, placed after the hash flag and before the
    // file. A cost of 0 and a cost with 'm' both leave it out.
    const Case cases[] = {
        {true, 'B', 12, {tool, "-c", "-Bi", "-C", "12", file, "u"}},
        {false, 'B', 17, {tool, "-Bi", "-C", "17", file, "u"}},
        {false, 'B', 0, {tool, "-Bi", file, "u"}},
        {false, 'm', 12, {tool, "-mi", file, "u"}},
    };
    for (const Case& c : cases) {
        const CommandLine line = c.create ? createCommandLine(tool, c.letter, file, "u", c.cost)
                                          : updateCommandLine(tool, c.letter, file, "u", c.cost);
        EXPECT_EQ(line.argv, c.argv) << line.text;
    }
    // In the text the cost also sits between the flags and the quoted file, in argv's order.
    EXPECT_EQ(createCommandLine(tool, 'B', file, "u", 12).text, "/usr/bin/htpasswd -c -Bi -C 12 \"/srv/.htpasswd\" u");
}

TEST(Shellwait, RunsTheRealToolWithBlanksInBothPathsAndWaits)
{
    TempFolder tmp;
    // The real tool is copied into a folder with a blank in its name, so both the program path and
    // the file path really started carry blanks.
    const auto toolFolder = tmp / "Web Server";
    std::filesystem::create_directories(toolFolder);
    std::filesystem::copy_file(htpasswdPath(), toolFolder / "htpasswd");
    std::filesystem::create_directories(tmp / "my site");
    const std::string file = (tmp / "my site/.htpasswd").string();

    ScriptedPlatform platform(tmp.path());
    const auto tool = (toolFolder / "htpasswd").string();
    // Zero stands for no time limit, so these runs wait until htpasswd ends.
    const std::chrono::milliseconds noLimit{0};
    // The password goes in on standard input, which the i in the flags tells htpasswd to read.
    EXPECT_EQ(shellwait(platform, createCommandLine(tool, 'm', file, "alice"), "pw-a", noLimit).exitCode, 0);
    EXPECT_EQ(shellwait(platform, updateCommandLine(tool, 's', file, "bob"), "pw-b", noLimit).exitCode, 0);
    const std::string content = readFile(file);
    // -m gives an APR1 MD5 hash. rfind at 0 checks that alice's line is the first one.
    EXPECT_EQ(content.rfind("alice:$apr1$", 0), 0u) << content;
    // -s gives a {SHA} hash, and bob is added as a later line.
    EXPECT_NE(content.find("\nbob:{SHA}"), std::string::npos) << content;
    // -vb verifies with the password on its command line. Status 0 means the stored hash matches
    // pw-b.
    EXPECT_EQ(runForExitStatus({tool, "-vb", file, "bob", "pw-b"}), 0);

    shellwait(platform, deleteCommandLine(tool, file, "alice"), {}, noLimit);
    // With alice deleted, bob's line is now the first.
    EXPECT_EQ(readFile(file).rfind("bob:", 0), 0u);
}

// The tool's own words and status come back; a tool that does not end is stopped.
TEST(Shellwait, ReportsHowTheToolEnded)
{
    TempFolder tmp;
    ScriptedPlatform platform(tmp.path());
    const std::string file = (tmp / ".htpasswd").string();
    const auto tool = htpasswdPath().string();

    // The command line has no -c and the file does not exist yet, so htpasswd refuses with a
    // nonzero status.
    const sys::ToolResult refused
        = shellwait(platform, updateCommandLine(tool, 'm', file, "alice"), "pw", std::chrono::milliseconds{0});
    EXPECT_EQ(refused.ending, sys::ToolResult::Ending::Exited);
    EXPECT_NE(refused.exitCode, 0);
    // htpasswd names itself by argv[0]: "htpasswd: ", or the full path of htpasswd.exe.
    EXPECT_NE(refused.errorOutput.find(": cannot modify file"), std::string::npos) << refused.errorOutput;

    // A 300-character password is refused by htpasswd itself, and its reason comes back in
    // errorOutput.
    const auto tooLong = shellwait(
        platform, createCommandLine(tool, 'm', file, "alice"), std::string(300, 'p'), std::chrono::milliseconds{0});
    EXPECT_NE(tooLong.exitCode, 0);
    EXPECT_NE(tooLong.errorOutput.find("password too long"), std::string::npos) << tooLong.errorOutput;

#ifdef _WIN32
    // A program of the tests' own that sleeps for ten minutes; Windows has no
    // signals, so "killed" is a POSIX ending only.
    const auto neverEnds = sys::fromPath(sys::executableFolder() / "never_ends.exe");
    const auto stopped
        = shellwait(platform, deleteCommandLine(neverEnds, file, "a"), {}, std::chrono::milliseconds{200});
    EXPECT_EQ(stopped.ending, sys::ToolResult::Ending::TimedOut);
#else
    const auto script = tmp / "never-ends";
    // exec makes sleep the process itself, so the 200 ms limit stops the very process that was
    // started.
    writeFile(script, "#!/bin/sh\nexec sleep 600\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const auto stopped
        = shellwait(platform, deleteCommandLine(script.string(), file, "a"), {}, std::chrono::milliseconds{200});
    EXPECT_EQ(stopped.ending, sys::ToolResult::Ending::TimedOut);

    // The script sends SIGKILL to itself, so it ends by a signal instead of exiting, which is
    // reported as Killed.
    writeFile(script, "#!/bin/sh\nkill -9 $$\n");
    const auto killed
        = shellwait(platform, deleteCommandLine(script.string(), file, "a"), {}, std::chrono::milliseconds{0});
    EXPECT_EQ(killed.ending, sys::ToolResult::Ending::Killed);
#endif
}

TEST(Shellwait, AToolThatCannotStartIsAnError)
{
    TempFolder tmp;
    ScriptedPlatform platform(tmp.path());
    writeFile(tmp / "not-a-program", "hello");
    const std::chrono::milliseconds noLimit{0};
    // There are three starts that fail: a path with no file, a plain text file without execute
    // permission, and an empty program path. Each throws ToolStartError instead of giving a
    // result.
    EXPECT_THROW(
        shellwait(platform, deleteCommandLine((tmp / "missing").string(), "/x", "a"), {}, noLimit), ToolStartError);
    EXPECT_THROW(shellwait(platform, deleteCommandLine((tmp / "not-a-program").string(), "/x", "a"), {}, noLimit),
        ToolStartError);
    EXPECT_THROW(shellwait(platform, deleteCommandLine("", "/x", "a"), {}, noLimit), ToolStartError);
}

}  // namespace
}  // namespace kw::test
