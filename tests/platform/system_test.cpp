// The operating-system services the core relies on to keep files whole.

#include "platform/system.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Status = sys::FileRead::Status;

TEST(ReadRegularFile, RefusesWhatIsNoPlainFileWithoutBlocking)
{
    TempFolder tmp;
    writeFile(tmp / "plain", "alice:H\n");
    ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", tmp / "zero");
    fs::create_symlink(tmp / "plain", tmp / "link");

    EXPECT_EQ(sys::readRegularFile(tmp / "plain").bytes, "alice:H\n");
    EXPECT_EQ(sys::readRegularFile(tmp / "link").bytes, "alice:H\n");
    EXPECT_EQ(sys::readRegularFile(tmp / "fifo").status, Status::NotRegular);
    EXPECT_EQ(sys::readRegularFile(tmp / "zero").status, Status::NotRegular);
    EXPECT_EQ(sys::readRegularFile(tmp.path()).status, Status::NotRegular);
    EXPECT_EQ(sys::readRegularFile(tmp / "missing").status, Status::Missing);
    EXPECT_EQ(sys::readRegularFile(tmp / "plain", 4).status, Status::TooLarge);
}

TEST(AdvisoryLock, KeepsASecondHolderOutUntilReleased)
{
    TempFolder tmp;
    auto first = sys::AdvisoryLock::acquire(tmp.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(first);
    EXPECT_FALSE(sys::AdvisoryLock::acquire(tmp.path(), std::chrono::milliseconds(50)));
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        first.reset();
    });
    EXPECT_TRUE(sys::AdvisoryLock::acquire(tmp.path(), std::chrono::seconds(10)));
    release.join();
    EXPECT_FALSE(sys::AdvisoryLock::acquire(tmp / "missing", std::chrono::milliseconds(0)));
    EXPECT_FALSE(fs::exists(tmp / "missing"));
}

TEST(PrivateCopy, IsOwnerOnlyAndGoesAwayUnlessCommitted)
{
    TempFolder tmp;
    fs::path path;
    {
        auto copy = sys::PrivateCopy::create(tmp.path(), ".htpasswd", "alice:H\n");
        ASSERT_TRUE(copy);
        path = copy->path();
        EXPECT_EQ(path.parent_path(), tmp.path());
        EXPECT_TRUE(path.filename().string().starts_with(".htpasswd.keywarden-"));
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readFile(path), "alice:H\n");
    }
    EXPECT_FALSE(fs::exists(path));

    const fs::path target = tmp / ".htpasswd";
    writeFile(target, "old\n");
    fs::permissions(
        target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, fs::perm_options::replace);
    const sys::FileRead before = sys::readRegularFile(target);
    auto copy = sys::PrivateCopy::create(tmp.path(), ".htpasswd", "new\n");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->renameOver(target, before.identity), sys::PrivateCopy::Commit::Done);
    EXPECT_EQ(readFile(target), "new\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A version other than the one read is never replaced.
    auto late = sys::PrivateCopy::create(tmp.path(), ".htpasswd", "late\n");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->renameOver(target, before.identity), sys::PrivateCopy::Commit::ChangedMeanwhile);
    EXPECT_EQ(readFile(target), "new\n");
}

TEST(FindOnPath, SkipsEmptyAndRelativeEntries)
{
    TempFolder tmp;
    fs::create_directories(tmp / "bin");
    writeFile(tmp / "bin/tool", "#!/bin/sh\n");
    fs::permissions(tmp / "bin/tool", fs::perms::owner_all);
    const fs::path cwd = fs::current_path();
    fs::current_path(tmp / "bin");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";

    ::setenv("PATH", ":.:bin:/nowhere", 1);
    EXPECT_EQ(sys::findOnPath("tool"), std::nullopt);
    ::setenv("PATH", ("/nowhere::" + (tmp / "bin").string()).c_str(), 1);
    EXPECT_EQ(sys::findOnPath("tool"), tmp / "bin/tool");

    ::setenv("PATH", oldPath.c_str(), 1);
    fs::current_path(cwd);
}

TEST(TrustOwnFolder, NarrowsAnOwnFolderAndRefusesAForeignOne)
{
    TempFolder tmp;
    const fs::path folder = tmp / "data";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(sys::trustOwnFolder(folder), sys::FolderTrust::Trusted);
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_all, fs::perm_options::replace);
    EXPECT_EQ(sys::trustOwnFolder(folder), sys::FolderTrust::Narrowed);
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(sys::trustOwnFolder(tmp / "missing"), sys::FolderTrust::Missing);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(sys::trustOwnFolder(folder), sys::FolderTrust::Foreign);
    }
}

}  // namespace
}  // namespace kw::test
