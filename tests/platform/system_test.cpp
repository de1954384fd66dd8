// SPDX-License-Identifier: Apache-2.0
// The operating-system services the core relies on to keep files whole.

#include "platform/system.h"
#include "support/named_text.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Status = sys::FileRead::Status;

TEST(ReadRegularFile, RefusesWhatIsNoPlainFileWithoutBlocking)
{
    TempFolder tmp;
    // The file holds 8 bytes; the limit of 4 further down is set below that.
    writeFile(tmp / "plain", "alice:H\n");
#ifdef _WIN32
    // A device reads for ever, or waits; no FIFO or symbolic link here.
    EXPECT_EQ(sys::readRegularFile("NUL").status, Status::NotRegular);
#else
    // Opening a FIFO for reading waits for a writer, so the check must refuse it as NotRegular
    // without hanging the test.
    ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
    // /dev/zero is a device that never ends. Reached through a link, it must still be refused,
    // while the link to the plain file is followed and read.
    fs::create_symlink("/dev/zero", tmp / "zero");
    fs::create_symlink(tmp / "plain", tmp / "link");
    EXPECT_EQ(sys::readRegularFile(tmp / "link").bytes, "alice:H\n");
    EXPECT_EQ(sys::readRegularFile(tmp / "fifo").status, Status::NotRegular);
    EXPECT_EQ(sys::readRegularFile(tmp / "zero").status, Status::NotRegular);
#endif

    EXPECT_EQ(sys::readRegularFile(tmp / "plain").bytes, "alice:H\n");
    // The folder itself is NotRegular; a name that does not exist is Missing.
    EXPECT_EQ(sys::readRegularFile(tmp.path()).status, Status::NotRegular);
    EXPECT_EQ(sys::readRegularFile(tmp / "missing").status, Status::Missing);
    // A limit of 4 against the 8-byte file gives TooLarge rather than the first 4 bytes.
    EXPECT_EQ(sys::readRegularFile(tmp / "plain", 4).status, Status::TooLarge);
}

// Everything a reader gives, piece after piece, until its end or a failure.
std::optional<std::string> readPieces(sys::FileReader& reader, size_t piece)
{
    // One buffer of piece bytes is reused on every round, and only the count that read reports is
    // appended.
    std::string all, buffer(piece, '\0');
    // read gives nullopt on failure, which ends the loop with nullopt. A count of 0 marks the end
    // of the file.
    while (const auto got = reader.read(buffer.data(), piece)) {
        if (*got == 0)
            return all;
        all.append(buffer, 0, *got);
    }
    return std::nullopt;
}

TEST(FileReader, ReadsAPlainFileInPiecesWithinItsLimit)
{
    TempFolder tmp;
    writeFile(tmp / "plain", "alice:H\nbob:I\n");
    sys::FileReader reader = sys::FileReader::open(tmp / "plain");
    ASSERT_EQ(reader.status(), Status::Read);
    EXPECT_EQ(reader.identity(), sys::readRegularFile(tmp / "plain").identity);
    // Pieces of 3 take the 14 bytes as 3, 3, 3, 3 and 2, then 0, so the joined pieces must equal
    // the whole file.
    EXPECT_EQ(readPieces(reader, 3), "alice:H\nbob:I\n");
    // Seeking to 8 skips "alice:H\n", which is 8 bytes, leaving "bob:I\n" to read.
    ASSERT_TRUE(reader.seek(8));
    EXPECT_EQ(readPieces(reader, 64), "bob:I\n");

    EXPECT_EQ(sys::FileReader::open(tmp / "missing").status(), Status::Missing);
    EXPECT_EQ(sys::FileReader::open(tmp.path()).status(), Status::NotRegular);
    EXPECT_EQ(sys::FileReader::open(tmp / "plain", 4).status(), Status::TooLarge);
#ifdef _WIN32
    EXPECT_EQ(sys::FileReader::open("NUL").status(), Status::NotRegular);
#else
    ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(sys::FileReader::open(tmp / "fifo").status(), Status::NotRegular);
#endif

    // A file that grows past the limit after it was opened fails the read.
    sys::FileReader growing = sys::FileReader::open(tmp / "plain", 20);
    // The file holds 14 bytes here, under the limit of 20.
    ASSERT_EQ(growing.status(), Status::Read);
    writeFile(tmp / "plain", std::string(64, 'x'));
    // After the file is rewritten to 64 bytes, the test expects the read to end in nullopt, not in
    // a text cut at the limit.
    EXPECT_EQ(readPieces(growing, 8), std::nullopt);
}

TEST(AdvisoryLock, KeepsASecondHolderOutUntilReleased)
{
    TempFolder tmp;
    // A wait of zero makes a single try.
    auto first = sys::AdvisoryLock::acquire(tmp.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(first);
    // Another thread waiting 50 ms must fail while the first lock is held.
    std::thread([&] { EXPECT_FALSE(sys::AdvisoryLock::acquire(tmp.path(), std::chrono::milliseconds(50))); }).join();
    // Its own holder too is kept out: no handler runs inside another to take it again.
    EXPECT_FALSE(sys::AdvisoryLock::acquire(tmp.path(), std::chrono::milliseconds(0)));
    // The waiter gets 10 s and is started 50 ms before the release, so it is most likely already
    // waiting when the lock is freed. Its success shows that a waiter gets the lock once it is
    // released.
    std::thread waiter([&] { EXPECT_TRUE(sys::AdvisoryLock::acquire(tmp.path(), std::chrono::seconds(10))); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    first.reset();
    waiter.join();
    // Locking a folder that does not exist fails, and the next line checks that the attempt does
    // not create it.
    EXPECT_FALSE(sys::AdvisoryLock::acquire(tmp / "missing", std::chrono::milliseconds(0)));
    EXPECT_FALSE(fs::exists(tmp / "missing"));
}

TEST(PrivateCopy, IsOwnerOnlyAndGoesAway)
{
    TempFolder tmp;
    fs::path path;
    {
        std::error_code ec;
        // The copy is made in the given folder from the given bytes; on failure ec carries the
        // reason, which the assertion prints.
        auto copy = sys::PrivateCopy::create(tmp.path(), ".htpasswd", "alice:H\n", ec);
        ASSERT_TRUE(copy) << ec.message();
        path = copy->path();
        // The copy sits next to the file it stands for, under a name that starts with that file's
        // name.
        EXPECT_EQ(path.parent_path(), tmp.path());
        EXPECT_TRUE(path.filename().string().starts_with(".htpasswd.keywarden-"));
#ifndef _WIN32
        // Mode 0600: only the owner may read or write it.
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif
        EXPECT_EQ(readFile(path), "alice:H\n");
    }
    // Once the copy object leaves its scope, the file is gone.
    EXPECT_FALSE(fs::exists(path));
}

// A new version written through the folder takes the file's place, keeping
// what the user set on the file; a version other than the one read is never replaced.
TEST(PasswordFolder, CommitKeepsTheFilesModeAndRefusesAnotherVersion)
{
    TempFolder tmp;
    const fs::path target = tmp / ".htpasswd";
    writeFile(target, "old\n");
#ifdef _WIN32
    // A mark the user set on the file, checked after the commit to show it survives.
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_HIDDEN));
#else
    fs::permissions(
        target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, fs::perm_options::replace);
#endif
    std::error_code ec;
    auto place = sys::PasswordFolder::open(target, ec);
    ASSERT_TRUE(place) << ec.message();
    // The identity of the version read; commit takes it as the version it may replace.
    const sys::FileIdentity before = place->openFile().identity();
    {
        auto next = place->createNewVersion(ec);
        ASSERT_TRUE(next) << ec.message();
        ASSERT_TRUE(next->append("new\n", ec));
        EXPECT_EQ(place->commit(*next, before, ec), sys::PasswordFolder::Commit::Done) << ec.message();
    }
    EXPECT_EQ(readFile(target), "new\n");
#ifdef _WIN32
    EXPECT_TRUE(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_HIDDEN);
#else
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
    {
        auto late = place->createNewVersion(ec);
        ASSERT_TRUE(late);
        ASSERT_TRUE(late->append("late\n", ec));
        // before still names the version read before the first commit, and the commit is expected
        // to refuse it. The next line checks that the file keeps "new\n".
        EXPECT_EQ(place->commit(*late, before, ec), sys::PasswordFolder::Commit::ChangedMeanwhile);
    }
    EXPECT_EQ(readFile(target), "new\n");
    // After one commit that went through and one that was refused, the folder holds only the
    // password file: no new version is left behind.
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<fs::path>{target});
}

// A file the user may not write is refused as the tool would refuse it; its
// mode (on Windows its read-only attribute) is left as it is.
TEST(PasswordFolder, AReadOnlyFileIsRefusedAndKeepsItsMode)
{
    TempFolder tmp;
    const fs::path target = tmp / ".htpasswd";
    writeFile(target, "alice:H1\n");
#ifdef _WIN32
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    ASSERT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
#else
    // Mode 0440: nobody may write, so only the mode stands in the way.
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
    // Root may write any file: the refusal is seen as an ordinary account.
    constexpr uid_t kNobody = 65534;
    const bool asRoot = ::geteuid() == 0;
    // As root, the folder and the file are given to the account kNobody and the test acts as that
    // account. If any step fails, the test is skipped.
    if (asRoot
        && (::chown(tmp.path().c_str(), kNobody, kNobody) != 0 || ::chown(target.c_str(), kNobody, kNobody) != 0
            || ::seteuid(kNobody) != 0))
        GTEST_SKIP() << "running as root without the right to act as another user";
    // The destructor restores effective uid 0 when the test ends, an ASSERT's early return
    // included, so later tests do not run as kNobody.
    struct BackToRoot {
        bool active;
        ~BackToRoot()
        {
            if (active && ::seteuid(0) != 0)
                ADD_FAILURE() << "could not return to root";
        }
    } backToRoot{asRoot};
#endif
    std::error_code ec;
    auto place = sys::PasswordFolder::open(target, ec);
    ASSERT_TRUE(place);
    // mayWrite reports the refusal as permission_denied and, as the next lines check, changes
    // neither bytes nor mode.
    EXPECT_EQ(place->mayWrite(place->openFile().identity()), std::errc::permission_denied);
    EXPECT_EQ(readFile(target), "alice:H1\n");
#ifdef _WIN32
    EXPECT_EQ(::GetFileAttributesW(target.c_str()), attributes);
    ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::group_read);
#endif
}

// Where the folder takes no new file the new version is written into the
// file itself; killed halfway, the next start puts the original back, but
// only over what that write left, never over another program's later write.
struct CutShortCase {
    const char* name;
    // Run on the file after the killed write and before the rollback, standing in for whatever
    // happened to the file meanwhile.
    std::function<void(const fs::path&)> meanwhile;  // between the kill and the next start
    // Whether the rollback is expected to put the original back (PutBack) or leave the file as it
    // finds it (ChangedSince).
    bool putBack;
    friend void PrintTo(const CutShortCase& c, std::ostream* os) { *os << c.name; }
};

class InPlaceWriteCutShort : public ::testing::TestWithParam<CutShortCase> { };

TEST_P(InPlaceWriteCutShort, IsRolledBackOnlyOverWhatItLeft)
{
    // On Windows the block that reads c is compiled out, hence maybe_unused.
    [[maybe_unused]] const CutShortCase& c = GetParam();
    TempFolder tmp;
    const fs::path target = tmp / ".htpasswd";
    // The data folder where the in-place write keeps its rollback record.
    const fs::path keep = tmp / "data";
    fs::create_directories(keep);
    const std::string original = "alice:H1\nbob:H2\ncarol:H3\n";
    writeFile(target, original);
    std::error_code ec;
    auto place = sys::PasswordFolder::open(target, ec);
    ASSERT_TRUE(place);
#ifndef _WIN32
    const sys::FileIdentity was = place->openFile().identity();
    // The child makes the write and kills itself with SIGKILL at InPlaceUnfinished, so no cleanup
    // of any kind runs. That stands in for a crash halfway through.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const sys::ChangeStepHook killUnfinished = [](sys::ChangeStep step) {
            if (step == sys::ChangeStep::InPlaceUnfinished)
                ::kill(::getpid(), SIGKILL);
        };
        place->writeInPlace("bob:H2\n", original, was, keep, killUnfinished, ec);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died by the signal, which shows that the hook's step was reached.
    ASSERT_TRUE(WIFSIGNALED(status));
    // At that step the file has been emptied and none of the new bytes are in yet.
    EXPECT_EQ(readFile(target), "");  // emptied, the new bytes not yet in
    c.meanwhile(target);
    // Taken after meanwhile, so that a ChangedSince result can be checked to leave these exact
    // bytes.
    const std::string before = readFile(target);
    // Reads the record left in keep and compares the file against what that write could have left.
    const sys::RollBack rolled = sys::rollBackInterruptedWrite(keep);
    EXPECT_EQ(rolled.result, c.putBack ? sys::RollBack::Result::PutBack : sys::RollBack::Result::ChangedSince);
    EXPECT_EQ(rolled.file, target.string());
    EXPECT_EQ(readFile(target), c.putBack ? original : before);
    // The record is removed whichever way the rollback went, so a second call finds nothing to do.
    EXPECT_TRUE(fs::is_empty(keep));
    EXPECT_EQ(sys::rollBackInterruptedWrite(keep).result, sys::RollBack::Result::None);
#endif
    // Run to its end, it leaves the new version and nothing else.
    EXPECT_EQ(place->writeInPlace("bob:H2\n", readFile(target), place->openFile().identity(), keep, {}, ec),
        sys::PasswordFolder::Commit::Done);
    EXPECT_EQ(readFile(target), "bob:H2\n");
    EXPECT_TRUE(fs::is_empty(keep));
    EXPECT_EQ(sys::rollBackInterruptedWrite(keep).result, sys::RollBack::Result::None);
    EXPECT_EQ(readFile(target), "bob:H2\n");
}

// Another program writing the file as htpasswd does, in place.
void writeInto(const fs::path& file, const std::string& bytes)
{
    // Opened with trunc and written through the same name, the file is emptied and refilled in
    // place, the way an in-place writer works, rather than replaced by a new file.
    std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out << bytes;
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, InPlaceWriteCutShort,
    ::testing::Values(CutShortCase{"Nothing", [](const fs::path&) {}, true},
        CutShortCase{"TheWholeNewTextWritten", [](const fs::path& f) { writeInto(f, "bob:H2\n"); }, true},
        CutShortCase{"AnotherProgramsWrite", [](const fs::path& f) { writeInto(f, "bob:H2\ndave:H4\n"); }, false},
        CutShortCase{"AnotherProgramsWriteOfTheOldLength",
            [](const fs::path& f) { writeInto(f, "alice:H1\nbob:H9\ncarol:H3\n"); }, false},
        CutShortCase{"ReplacedByAnotherFile",
            [](const fs::path& f) {
                // Removing the file and writing it again gives a different file in its place,
                // which the rollback must not overwrite.
                fs::remove(f);
                writeFile(f, "dave:H4\n");
            },
            false}),
    CaseName{});

#ifdef _WIN32
constexpr char kPathSeparator = ';';
const fs::path kNowhere = "C:\\nowhere";
void setPath(const std::string& value)
{
    ::SetEnvironmentVariableW(L"PATH", sys::toPath(value).c_str());
}
std::string currentPath()
{
    // Asked with no buffer, the call returns the size that includes the terminating nul.
    const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring value(size, L'\0');
    // The second call returns the length without the nul, so the resize drops it.
    value.resize(::GetEnvironmentVariableW(L"PATH", value.data(), size));
    return sys::fromPath(value);
}
#else
constexpr char kPathSeparator = ':';
const fs::path kNowhere = "/nowhere";
void setPath(const std::string& value)
{
    ::setenv("PATH", value.c_str(), 1);
}
std::string currentPath()
{
    // An unset PATH is read as empty rather than as a null pointer.
    return std::getenv("PATH") ? std::getenv("PATH") : "";
}
#endif

TEST(FindOnPath, SkipsEmptyAndRelativeEntries)
{
    TempFolder tmp;
    fs::create_directories(tmp / "bin");
    writeFile(tmp / "bin" / "tool", "#!/bin/sh\n");
    fs::permissions(tmp / "bin" / "tool", fs::perms::owner_all);
    const fs::path cwd = fs::current_path();
    // From inside bin, "." would find the tool if relative entries were searched, so refusing them
    // is what makes the lookup fail below.
    fs::current_path(tmp / "bin");
    const std::string oldPath = currentPath();
    const std::string sep(1, kPathSeparator);

    // An empty entry, ".", a relative "bin" and an absolute folder without the tool: none of them
    // may yield the tool.
    setPath(sep + "." + sep + "bin" + sep + sys::fromPath(kNowhere));
    EXPECT_EQ(sys::findOnPath("tool"), std::nullopt);
    // The empty entry between the two absolute ones is skipped, and the search goes on to the
    // folder that holds the tool.
    setPath(sys::fromPath(kNowhere) + sep + sep + sys::fromPath(tmp / "bin"));
    EXPECT_EQ(sys::findOnPath("tool"), tmp / "bin" / "tool");

    // Puts back PATH and the working folder, which are shared by the whole test process.
    setPath(oldPath);
    fs::current_path(cwd);
}

#ifdef _WIN32
// The data folder is taken as it is on Windows (see trustOwnFolder there).
TEST(TrustOwnFolder, TakesAFolderAsItIs)
{
    TempFolder tmp;
    EXPECT_EQ(sys::trustOwnFolder(tmp.path()), sys::FolderTrust::Trusted);
    EXPECT_EQ(sys::trustOwnFolder(tmp / "missing"), sys::FolderTrust::Missing);
}
#else
// Looked at as it is, never changed: a link, another account's folder, or
// one others may write in is not the user's own.
TEST(TrustOwnFolder, TakesOnlyAnOwnFolderNoOneElseMayWrite)
{
    TempFolder tmp;
    const fs::path folder = tmp / "data";
    fs::create_directories(folder);
    // Mode 0700: the folder is the user's own and only its owner may write in it.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(sys::trustOwnFolder(folder), sys::FolderTrust::Trusted);
    fs::create_directory_symlink(folder, tmp / "link");
    EXPECT_EQ(sys::trustOwnFolder(tmp / "link"), sys::FolderTrust::Link);
    for (const fs::perms open : {fs::perms::group_write, fs::perms::others_write}) {
        fs::permissions(folder, fs::perms::owner_all | open, fs::perm_options::replace);
        EXPECT_EQ(sys::trustOwnFolder(folder), sys::FolderTrust::Open);
        // The check only looks at the folder: the mode it judged is still there afterwards.
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all | open);
    }
    EXPECT_EQ(sys::trustOwnFolder(tmp / "missing"), sys::FolderTrust::Missing);
    // Only root can give the folder to another account, so the Foreign case runs only as root.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(sys::trustOwnFolder(folder), sys::FolderTrust::Foreign);
    }
}
#endif

}  // namespace
}  // namespace kw::test
