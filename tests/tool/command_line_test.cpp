// The command lines: their text exactly as built, and the arguments that are started.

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
    const std::string tool = "/opt/Web Server/bin/htpasswd";
    const std::string file = "/srv/my site/.htpasswd";

    const CommandLine create = createCommandLine(tool, 'm', file, "alice", "s3cret");
    EXPECT_EQ(create.text, "/opt/Web Server/bin/htpasswd -c -mb \"/srv/my site/.htpasswd\" alice s3cret");
    EXPECT_EQ(create.argv, (Args{tool, "-c", "-mb", file, "alice", "s3cret"}));

    const CommandLine update = updateCommandLine(tool, 's', file, "bob", "pw");
    EXPECT_EQ(update.text, "/opt/Web Server/bin/htpasswd -sb \"/srv/my site/.htpasswd\" bob pw");
    EXPECT_EQ(update.argv, (Args{tool, "-sb", file, "bob", "pw"}));

    const CommandLine remove = deleteCommandLine(tool, file, "alice");
    EXPECT_EQ(remove.text, "/opt/Web Server/bin/htpasswd -D \"/srv/my site/.htpasswd\" alice");
    EXPECT_EQ(remove.argv, (Args{tool, "-D", file, "alice"}));
}

TEST(Shellwait, RunsTheRealToolWithBlanksInBothPathsAndWaits)
{
    TempFolder tmp;
    const auto toolFolder = tmp / "Web Server";
    std::filesystem::create_directories(toolFolder);
    std::filesystem::copy_file(htpasswdPath(), toolFolder / "htpasswd");
    std::filesystem::create_directories(tmp / "my site");
    const std::string file = (tmp / "my site/.htpasswd").string();

    ScriptedPlatform platform(tmp.path());
    shellwait(platform, createCommandLine((toolFolder / "htpasswd").string(), 'm', file, "alice", "pw"));
    shellwait(platform, updateCommandLine((toolFolder / "htpasswd").string(), 's', file, "bob", "pw"));
    const std::string content = readFile(file);
    EXPECT_EQ(content.rfind("alice:$apr1$", 0), 0u) << content;
    EXPECT_NE(content.find("\nbob:{SHA}"), std::string::npos) << content;

    shellwait(platform, deleteCommandLine((toolFolder / "htpasswd").string(), file, "alice"));
    EXPECT_EQ(readFile(file).rfind("bob:", 0), 0u);
}

TEST(Shellwait, AToolThatCannotStartIsAnError)
{
    TempFolder tmp;
    ScriptedPlatform platform(tmp.path());
    writeFile(tmp / "not-a-program", "hello");
    EXPECT_THROW(shellwait(platform, deleteCommandLine((tmp / "missing").string(), "/x", "a")), ToolStartError);
    EXPECT_THROW(shellwait(platform, deleteCommandLine((tmp / "not-a-program").string(), "/x", "a")), ToolStartError);
    EXPECT_THROW(shellwait(platform, deleteCommandLine("", "/x", "a")), ToolStartError);
}

}  // namespace
}  // namespace kw::test
