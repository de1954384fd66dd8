// SPDX-License-Identifier: Apache-2.0
// Bad input through the window, with the real htpasswd: for each case the
// message the program gives, that nothing is lost (the password file and
// data.ini stay as they were unless the operation succeeded), and that the
// program goes on working afterwards.

#include "app/form_fixture.h"
#include "platform/rollback_record.h"
#include "support/file_size_limit.h"
#include "support/named_text.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::test {
namespace {

namespace fs = std::filesystem;
using Users = std::vector<std::string>;

const std::string kNotCreated = ".htpasswd not created!   ";
const std::string kSomethingWrong = "Something wrong...   ";
const std::string kAreYouSure = "Are you shure?   ";
// The password the fault rows type; it must never show in any process's arguments.
const std::string kSecret = "s3cret-typed";
const std::string kUnchanged = "The password file was not changed.";
const std::string kTimedOut = "htpasswd did not finish in time and was stopped.\r\n" + kUnchanged;
const std::string kStopped = "htpasswd was stopped before it finished.\r\n" + kUnchanged;
const std::string kChangedMeanwhile
    = "Another program changed the password file meanwhile.\r\n" + kUnchanged + " Check it and try again.";
const std::string kCannotWrite = "The password file cannot be written here";
const std::string kMayNot = "You may not change this password file";
const std::string kUnexpected = "htpasswd left an unexpected result.\r\n" + kUnchanged;
const std::string kNotVerified = "htpasswd did not store a hash of the password typed.\r\n" + kUnchanged;
const std::string kTooOld = "This htpasswd is too old to take the password on its standard input (option -i):\r\n"
                            "the htpasswd of Apache httpd 2.4 or later is needed.\r\n"
    + kUnchanged;

std::string notListedAfterTheChange(const std::string& user)
{
    return "The password was changed, but " + user
        + " is no longer in the password file:\r\nanother program changed it since. Check it and try again.";
}
const std::string kNotRemembered
    = "The password was changed, but data.ini could not be written:\r\nit is not remembered.";

// "{file}" stands for the row's password file.
std::string linkRefused(const std::string& why)
{
    return "Keywarden does not follow the link {file}: " + why + ".";
}

std::string toolFailed(const std::string& line)
{
    return "htpasswd failed:\r\n" + line + "\r\n" + kUnchanged;
}

const std::string kLatin1Name = "J\xE9r\xF4me";       // Jérôme in Latin-1
const std::string kInvalidUtf8Name = "\xC3\x41\xFF";  // a cut sequence and a byte UTF-8 never uses

// An unprivileged account for the cases whose point is a permission: root
// writes into read-only folders and files.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// Another account still, the one that plants files and links for the user to meet.
constexpr uid_t kAttacker = 64999;

enum class After { Kept, Changed };

class BadInputTest;

struct Row {
    const char* name;
    bool needsPermissions;                       // a read-only folder must really refuse writes
    std::function<void(BadInputTest&)> arrange;  // the bad input, the window ready for the operation
    std::function<void(BadInputTest&)> act;      // the operation under test
    std::vector<std::string> messages;           // the texts act shows, in order
    After file;                                  // the password file under test
    After ini;                                   // data.ini
    bool ends;                                   // the program ends, by design
    std::function<void(BadInputTest&)> check;    // what a change must hold, and the rest of the row
    std::function<void(BadInputTest&)> recover;  // takes the bad condition away again
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

std::optional<std::string> snapshot(const fs::path& file)
{
    std::error_code ec;
    if (!fs::exists(file, ec))
        return std::nullopt;
    if (!fs::is_regular_file(file, ec))
        return "<not a regular file>";
    return readFile(file);
}

class BadInputTest : public FormFixture, public ::testing::WithParamInterface<Row> {
public:
    // What the rows of the table use.
    using FormFixture::dataFolder;
    using FormFixture::dataIni;
    using FormFixture::form;
    using FormFixture::hashIn;
    using FormFixture::iniValue;
    using FormFixture::makeFile;
    using FormFixture::makeInFolder;
    using FormFixture::openFile;
    using FormFixture::passwordMatches;
    using FormFixture::platform;
    using FormFixture::root;
    using FormFixture::start;
    using FormFixture::startAsIs;
    using FormFixture::submit;
    using FormFixture::tmpDat;
    using FormFixture::usersIn;

    fs::path file;     // the password file the row works on
    std::string kept;  // bytes a row expects to survive at the start of data.ini

    fs::path folder(const std::string& name)
    {
        const fs::path f = root / name;
        fs::create_directories(f);
        return f;
    }
    fs::path site() { return folder("site"); }

    void useTool(const fs::path& tool) { Ini(dataIni()).iniwrite(keys::kLinks, keys::kHtpasswd, tool.string()); }

    // Stores `f` as the last file opened, so that opening it again leaves data.ini as it was.
    void knownFile(const fs::path& f) { Ini(dataIni()).iniwrite(keys::kLinks, keys::kUrl2, f.string()); }
    void openKnown(const fs::path& f)
    {
        knownFile(f);
        openFile(f);
    }

    void selectUser(const std::string& name)
    {
        const auto& items = form->List1.items();
        const auto it = std::find(items.begin(), items.end(), name);
        ASSERT_NE(it, items.end()) << "not listed: " << name;
        form->List1.setListIndex(-1);
        form->List1.setListIndex(static_cast<int>(it - items.begin()));
    }

    // A script standing in for the tool, under `name` in the tools folder.
    fs::path standIn(const std::string& name, const std::string& body)
    {
        const fs::path script = folder("tools") / name;
        writeFile(script, "#!/bin/sh\n" + body);
        fs::permissions(script,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                | fs::perms::others_exec);
        return script;
    }
    // It starts, does nothing and fails.
    fs::path failingTool() { return standIn("failing-htpasswd", "exit 3\n"); }
    // It cuts the file it was given (after "-mi") halfway through a line, and dies.
    fs::path dyingTool() { return standIn("dying-htpasswd", "printf 'alice:$apr1$cut' > \"$2\"\nkill -9 $$\n"); }
    // It never ends.
    fs::path endlessTool() { return standIn("endless-htpasswd", "exec sleep 600\n"); }
    // The real tool on a disk that is full after `blocks` blocks of 512 bytes.
    fs::path fullDiskTool(int blocks)
    {
        return standIn("full-disk-htpasswd",
            "trap '' XFSZ\nulimit -f " + std::to_string(blocks) + "\nexec " + htpasswdPath().string() + " \"$@\"\n");
    }
    // Another program adds a line to the file while the real tool works on its copy.
    fs::path meddlingTool()
    {
        return standIn("meddling-htpasswd",
            "echo 'mallory:x' >> " + (root / "site/.htpasswd").string() + "\nexec " + htpasswdPath().string()
                + " \"$@\"\n");
    }
    // A tool that lies: in its check mode (-vi) the real tool answers, else `body` runs.
    fs::path lyingTool(const std::string& name, const std::string& body)
    {
        return standIn(name, "case \"$1\" in -vi) exec " + htpasswdPath().string() + " \"$@\";; esac\n" + body);
    }

    // Another file of the user's, which no change may touch: its bytes and mode are checked after every row.
    fs::path victim;
    std::string victimBytes;
    void plantVictim(const std::string& bytes = "victim:$apr1$own$file0000000000000000\n")
    {
        victim = folder("victim") / "own-file";
        victimBytes = bytes;
        writeFile(victim, bytes);
        fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    }
    void victimUntouched() const
    {
        if (victim.empty())
            return;
        EXPECT_FALSE(fs::is_symlink(victim));
        EXPECT_EQ(readFile(victim), victimBytes) << "the victim's file changed";
        EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }

    // Acts once, at one step of the next change (a test's stand-in for another account or program).
    void atStep(sys::ChangeStep step, std::function<void()> act)
    {
        // Each change gets its own copy of the hook: `done` is shared by them all.
        platform.stepHook = [step, act = std::move(act), done = std::make_shared<bool>(false)](sys::ChangeStep now) {
            if (now == step && !*done) {
                *done = true;
                act();
            }
        };
    }
    // The one file in `where` named like a working copy of `.htpasswd`.
    static fs::path workingFileIn(const fs::path& where)
    {
        for (const auto& entry : fs::directory_iterator(where))
            if (entry.path().filename().string().starts_with(".htpasswd.keywarden-"))
                return entry.path();
        ADD_FAILURE() << "no working file in " << where;
        return {};
    }

    // The arguments of every run so far, in one text.
    std::string allArguments() const
    {
        std::string all;
        for (const auto& run : platform.runs)
            for (const auto& arg : run)
                all += arg + "\n";
        return all;
    }

    static void makeReadOnly(const fs::path& f)
    {
        fs::permissions(f, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    }
    static void makeWritable(const fs::path& f) { fs::permissions(f, fs::perms::owner_all, fs::perm_options::replace); }

    // Whether a file can be created in `f`, tried for real.
    static bool canCreateIn(const fs::path& f)
    {
        const fs::path probe = f / ".probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }

    // Root ignores permissions: run the case as an ordinary user instead,
    // returning to root when the test ends.
    // What is in `others` stays whose it is.
    bool dropPrivileges(const std::vector<fs::path>& others = {})
    {
        if (::geteuid() != 0)
            return true;
        std::error_code ec;
        ::lchown(root.path().c_str(), kNobody, kNoGroup);
        for (auto it = fs::recursive_directory_iterator(root.path(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (std::ranges::find(others, it->path()) == others.end())
                ::lchown(it->path().c_str(), kNobody, kNoGroup);
        if (::seteuid(kNobody) != 0)
            return false;
        dropped_ = true;
        return true;
    }

    void TearDown() override
    {
        if (dropped_ && ::seteuid(0) != 0)
            ADD_FAILURE() << "could not return to root";
        ::umask(umask_);
    }

    mode_t umask_ = ::umask(022);

    // The texts of the messages shown after the first `count`.
    std::vector<std::string> shownSince(size_t count) const
    {
        const auto texts = platform.messageTexts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(count), texts.end()};
    }

    // A fresh file, opened and updated through the window, with a remembered password.
    void goesOnWorking()
    {
        if (platform.ended || form->ended()) {
            // The program has ended: a new start, which asks for the tool when no path is stored.
            platform.ended = false;
            if (iniValue(keys::kLinks, keys::kHtpasswd).empty())
                platform.fileAnswers.push_back(htpasswdPath().string());
            startAsIs();
            ASSERT_FALSE(platform.ended);
        }
        const fs::path good = folder("after") / ".htpasswd";
        makeFile(good, {{"alice", "pw-a"}});
        const size_t shown = platform.messages.size();
        openFile(good);
        submit("carol", "pw-c");
        EXPECT_EQ(shownSince(shown), std::vector<std::string>{});
        EXPECT_EQ(usersIn(good), (Users{"alice", "carol"}));
        EXPECT_TRUE(passwordMatches(good, "carol", "pw-c"));
        EXPECT_EQ(form->List1.items(), (Users{"alice", "carol"}));
        selectUser("carol");
        EXPECT_EQ(form->txt2.text(), "pw-c");
        EXPECT_FALSE(platform.ended);
    }

private:
    bool dropped_ = false;
};

TEST_P(BadInputTest, GivesItsMessageLosesNothingAndGoesOn)
{
    const Row& row = GetParam();
    if (row.needsPermissions && !dropPrivileges())
        GTEST_SKIP() << "running as root without the right to act as another user: root writes into "
                        "read-only folders, so this case cannot be made here";

    row.arrange(*this);
    if (IsSkipped())
        return;
    ASSERT_FALSE(platform.ended);
    const auto fileBefore = snapshot(file);
    const auto iniBefore = snapshot(dataIni());
    const size_t shown = platform.messages.size();

    row.act(*this);

    std::vector<std::string> expected = row.messages;
    for (std::string& text : expected)
        for (const auto& [name, value] : {std::pair<std::string, std::string>{"{file}", file.string()},
                 {"{tool}", htpasswdPath().string()}, {"{data}", dataFolder().string()}})
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
                text.replace(at, name.size(), value);
    EXPECT_EQ(shownSince(shown), expected);
    if (row.file == After::Kept)
        EXPECT_TRUE(snapshot(file) == fileBefore) << "the password file changed: " << file;
    else
        EXPECT_FALSE(snapshot(file) == fileBefore) << "the password file did not change: " << file;
    if (row.ini == After::Kept)
        EXPECT_TRUE(snapshot(dataIni()) == iniBefore) << "data.ini changed:\n" << snapshot(dataIni()).value_or("");
    else
        EXPECT_FALSE(snapshot(dataIni()) == iniBefore) << "data.ini did not change";
    EXPECT_EQ(platform.ended, row.ends);
    EXPECT_EQ(allArguments().find(kSecret), std::string::npos) << "a password in an argument vector";
    victimUntouched();
    if (row.check)
        row.check(*this);
    if (row.recover)
        row.recover(*this);

    goesOnWorking();
}

// ---------------------------------------------------------------------------

std::string binaryContent()
{
    static const char bytes[] = "\x00\x01\x02\xFF\xFE\x89PNG\r\n\x1A\n\x00\x00:\x7F\x80\n";
    return "alice:$apr1$8wE2a7Xz$Lr3bQ9pZg0Lc2Kq8sWfU0.\n" + std::string(bytes, sizeof bytes - 1);
}

constexpr size_t kTenMegabytes = 10u * 1024 * 1024;

// What htpasswd says when its temporary file cannot be written.
const std::string kFullDiskMessage = toolFailed("Updating Error writing temp file: File too large");

// The file every fault row starts from: three users, alice's password remembered.
void threeUsersAliceRemembered(BadInputTest& t)
{
    t.start();
    t.file = t.site() / ".htpasswd";
    t.makeFile(t.file, {{"bob", "pw-b"}, {"carol", "pw-c"}});
    t.openKnown(t.file);
    t.submit("alice", "pw-a");
    ASSERT_EQ(t.form->txt3.text(), t.hashIn(t.file, "alice"));
}

// alice keeps her old password, remembered as before, and the lists show the file.
void aliceAsBefore(BadInputTest& t)
{
    EXPECT_TRUE(t.passwordMatches(t.file, "alice", "pw-a"));
    EXPECT_EQ(t.form->List1.items(), (Users{"bob", "carol", "alice"}));
    t.selectUser("alice");
    EXPECT_EQ(t.form->txt2.text(), "pw-a");
    EXPECT_FALSE(fs::exists(t.tmpDat()));
    for (const auto& entry : fs::directory_iterator(t.file.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".keywarden-"), std::string::npos) << entry.path();
}

// A stand-in put in the tool's place for an update of alice: it fails in its
// own way, the one message says so, and everything stays as it was.
struct SwappedTool {
    const char* name;
    std::function<fs::path(BadInputTest&)> tool;  // written when the row is arranged
    std::string message;
};

Row swappedTool(SwappedTool swapped)
{
    return {.name = swapped.name,
        .needsPermissions = false,
        .arrange =
            [tool = std::move(swapped.tool)](BadInputTest& t) {
                threeUsersAliceRemembered(t);
                t.useTool(tool(t));
            },
        .act = [](BadInputTest& t) { t.submit("alice", kSecret); },
        .messages = {std::move(swapped.message)},
        .file = After::Kept,
        .ini = After::Kept,
        .ends = false,
        .check = aliceAsBefore,
        .recover = [](BadInputTest& t) { t.useTool(htpasswdPath()); }};
}

// A tool that writes alice's line as "alice:<hash of another password><separator>:<hash of the typed one>"
// (`separator` as sed's replacement reads it).
fs::path hidingTool(BadInputTest& t, const std::string& separator)
{
    const std::string tool = htpasswdPath().string();
    return t.lyingTool("hiding-htpasswd",
        "typed=$(cat | " + tool + " -nim \"$3\" | sed -n 's/^[^:]*://p')\n" + tool
            + " -mb \"$2\" \"$3\" other || exit 1\nother=$(sed -n \"s/^$3://p\" \"$2\")\n"
              "sed -i \"s|^$3:.*|$3:$other"
            + separator + ":$typed|\" \"$2\"\n");
}

// Bytes of every kind, with lines the profile form does not know, a key
// outside any section and a long line; nothing that reads as [links].
std::string garbageIni()
{
    static const char head[] = "\x00\x01garbage\xFF\xFE\n";
    std::string g(head, sizeof head - 1);
    g += "htpasswd=/nowhere/outside/any/section\n";
    g += "[unclosed section\n=\n==\n[\n]\n;comment=1\r\r\rcr only\n";
    g += std::string(100000, '\xAA') + "\n";
    g += "\t[ spaced ] trailing\nkey without value\n[\xE9t\xE9]\npass=12a!\x01\n";
    return g;
}

const Row kRows[] = {
    {"BinaryPasswordFile", false,
        [](BadInputTest& t) {
            t.file = t.site() / ".htpasswd";
            writeFile(t.file, binaryContent());
            t.start();
            t.knownFile(t.file);
        },
        [](BadInputTest& t) { t.openFile(t.file); }, {kNotCreated}, After::Kept, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_EQ(t.form->txtold.text(), t.file.string());
            EXPECT_TRUE(t.form->List1.items().empty());
            EXPECT_EQ(t.form->lstuser.items(), Users{"alice"});  // the records before the bad line
        },
        {}},

    {"TenMegabyteLine", false,
        [](BadInputTest& t) {
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}});
            writeFile(t.file, readFile(t.file) + "bigname:" + std::string(kTenMegabytes, 'x') + "\n");
            t.start();
            t.knownFile(t.file);
        },
        // Read, then updated: the tool refuses a file with a line beyond its limit and changes nothing.
        [](BadInputTest& t) {
            t.openFile(t.file);
            t.submit("bob", "pw-b");
        },
        {toolFailed("{tool}: The file {file} does not appear to be a valid htpasswd file.")}, After::Kept, After::Kept,
        false,
        [](BadInputTest& t) {
            EXPECT_EQ(t.form->List1.items(), (Users{"alice", "bigname"}));
            ASSERT_EQ(t.form->lstpass.listCount(), 2);
            EXPECT_EQ(t.form->lstpass.item(1), std::string(kTenMegabytes, 'x'));
            EXPECT_EQ(t.form->txt3.text(), "");
        },
        {}},

    {"Latin1AndInvalidUtf8Names", false,
        [](BadInputTest& t) {
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}, {kLatin1Name, "pw-j"}, {kInvalidUtf8Name, "pw-x"}});
            t.start();
            t.openKnown(t.file);
        },
        [](BadInputTest& t) {
            t.selectUser(kLatin1Name);
            t.submit(kLatin1Name, "pw-new");
        },
        {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_TRUE(t.passwordMatches(t.file, kLatin1Name, "pw-new"));
            EXPECT_EQ(t.form->List1.items(), (Users{"alice", kLatin1Name, kInvalidUtf8Name}));
            t.selectUser(kInvalidUtf8Name);
            EXPECT_EQ(t.form->txt1.text(), kInvalidUtf8Name);
            EXPECT_EQ(t.form->txt2.text(), "no_data_found");
            t.selectUser(kLatin1Name);
            EXPECT_EQ(t.form->txt1.text(), kLatin1Name);
            EXPECT_EQ(t.form->txt2.text(), "pw-new");
        },
        {}},

    {"GarbageDataIni", false,
        [](BadInputTest& t) {
            t.kept = garbageIni();
            writeFile(t.dataIni(), t.kept);
            t.start();
            t.file = t.site() / ".htpasswd";
        },
        [](BadInputTest& t) { t.makeInFolder(t.site(), "alice", "pw-a"); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_TRUE(readFile(t.dataIni()).starts_with(t.kept)) << "the lines already there were not kept";
            EXPECT_EQ(t.usersIn(t.file), Users{"alice"});
            t.selectUser("alice");
            EXPECT_EQ(t.form->txt2.text(), "pw-a");
            // A stored value that is garbage recalls nothing, quietly.
            Ini(t.dataIni()).iniwrite(t.hashIn(t.file, "alice"), keys::kPass, "12a!\x01" + std::string(300, '9'));
            t.selectUser("alice");
            EXPECT_EQ(t.form->txt2.text(), "no_data_found");
        },
        {}},

    {"ReadOnlyDataFolder", true,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}});
            t.openKnown(t.file);
            t.makeReadOnly(t.dataFolder());
            ASSERT_FALSE(t.canCreateIn(t.dataFolder()));
        },
        // The tool works only in a folder no one else can enter, and this one
        // takes no copy: nothing is changed, and the reason is said, once
        // (the read-back of the lists needs tmp.dat there and fails too).
        [](BadInputTest& t) { t.submit("bob", "pw-b"); },
        {kCannotWrite + ": Permission denied.\r\n" + kUnchanged}, After::Kept, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_EQ(t.usersIn(t.file), (Users{"alice"}));
            EXPECT_EQ(t.form->txt3.text(), "");
        },
        [](BadInputTest& t) { t.makeWritable(t.dataFolder()); }},

    {"PasswordFileInReadOnlyFolder", true,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}});
            t.openKnown(t.file);
            t.makeReadOnly(t.site());
            ASSERT_FALSE(t.canCreateIn(t.site()));
        },
        // The tool rewrites the file in place, which a read-only folder allows.
        [](BadInputTest& t) { t.submit("bob", "pw-b"); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_EQ(t.usersIn(t.file), (Users{"alice", "bob"}));
            EXPECT_TRUE(t.passwordMatches(t.file, "bob", "pw-b"));
            EXPECT_EQ(t.form->txt3.text(), t.hashIn(t.file, "bob"));
            t.selectUser("bob");
            EXPECT_EQ(t.form->txt2.text(), "pw-b");
        },
        [](BadInputTest& t) { t.makeWritable(t.site()); }},

    {"MissingToolOnUpdate", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}});
            t.openKnown(t.file);
            t.useTool(t.root / "gone/htpasswd");
        },
        [](BadInputTest& t) { t.submit("bob", "pw-b"); }, {kSomethingWrong}, After::Kept, After::Changed, true,
        [](BadInputTest& t) {
            // Only the stored tool path goes, so that the next start asks for the tool.
            EXPECT_EQ(t.iniValue(keys::kLinks, keys::kHtpasswd), "");
            EXPECT_EQ(t.iniValue(keys::kLinks, keys::kUrl2), t.file.string());
            EXPECT_FALSE(fs::exists(t.tmpDat()));
        },
        {}},

    {"MissingToolOnDelete", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}, {"bob", "pw-b"}});
            t.openKnown(t.file);
            t.useTool(t.root / "gone/htpasswd");
            t.selectUser("alice");
        },
        [](BadInputTest& t) { t.form->btndel.click(); }, {kAreYouSure, kSomethingWrong}, After::Kept, After::Kept,
        false,
        [](BadInputTest& t) {
            EXPECT_EQ(t.form->List1.items(), (Users{"alice", "bob"}));
        },
        [](BadInputTest& t) { t.useTool(htpasswdPath()); }},

    {"FailingToolOnNewFile", false,
        [](BadInputTest& t) {
            t.start();
            t.useTool(t.failingTool());
            t.file = t.site() / ".htpasswd";
            Ini(t.dataIni()).iniwrite(keys::kLinks, keys::kUrl1, t.site().string());
        },
        [](BadInputTest& t) { t.makeInFolder(t.site(), "alice", "pw-a"); }, {toolFailed("exit status 3")}, After::Kept,
        After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_EQ(t.platform.runs.size(), 1u);
            EXPECT_EQ(t.form->txt3.text(), "");
        },
        [](BadInputTest& t) { t.useTool(htpasswdPath()); }},

    // The tool fails and the file keeps alice's old hash: the password typed
    // must not replace the one remembered for that hash, which is still hers.
    {"FailingToolOnUpdateOfARememberedUser", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"bob", "pw-b"}});
            t.openKnown(t.file);
            t.submit("alice", "pw-a");
            ASSERT_EQ(t.form->txt3.text(), t.hashIn(t.file, "alice"));
            t.useTool(t.failingTool());
        },
        [](BadInputTest& t) { t.submit("alice", "pw-new"); }, {toolFailed("exit status 3")}, After::Kept, After::Kept,
        false,
        [](BadInputTest& t) {
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", "pw-a"));
            t.selectUser("alice");
            EXPECT_EQ(t.form->txt2.text(), "pw-a");
        },
        [](BadInputTest& t) { t.useTool(htpasswdPath()); }},

    // The same in the "New .htpasswd file" mode: the file made earlier keeps alice.
    {"FailingToolRecreatingTheFileOfARememberedUser", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeInFolder(t.site(), "alice", "pw-a");
            ASSERT_EQ(t.form->txt3.text(), t.hashIn(t.file, "alice"));
            t.useTool(t.failingTool());
        },
        [](BadInputTest& t) {
            t.form->txt2.setText("pw-new");
            t.form->Command1.click();
        },
        {toolFailed("exit status 3")}, After::Kept, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", "pw-a"));
            t.useTool(htpasswdPath());
            t.openKnown(t.file);
            t.selectUser("alice");
            EXPECT_EQ(t.form->txt2.text(), "pw-a");
        },
        [](BadInputTest& t) { t.useTool(htpasswdPath()); }},

    {"BlanksAndQuotesInToolAndFilePaths", false,
        [](BadInputTest& t) {
            const fs::path tool = t.folder("my tools/it's \"the\" tool") / "htpasswd";
            fs::create_symlink(htpasswdPath(), tool);
            t.file = t.folder("site with blanks \"and\" 'quotes'") / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}, {"bob", "pw-b"}});
            t.start();
            t.useTool(tool);
            t.openKnown(t.file);
        },
        [](BadInputTest& t) {
            t.submit("carol", "pw-c");
            t.selectUser("alice");
            t.form->btndel.click();
        },
        {kAreYouSure}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_EQ(t.usersIn(t.file), (Users{"bob", "carol"}));
            EXPECT_TRUE(t.passwordMatches(t.file, "carol", "pw-c"));
            EXPECT_EQ(t.form->List1.items(), (Users{"bob", "carol"}));
            ASSERT_FALSE(t.platform.runs.empty());
            EXPECT_EQ(t.platform.runs.back().front(), (t.root / "my tools/it's \"the\" tool/htpasswd").string());
        },
        {}},
    // --- faults of the tool, of the disk and of other programs ---------------------

    swappedTool({.name = "ToolDiesHalfwayThroughTheFile",
        .tool = [](BadInputTest& t) { return t.dyingTool(); },
        .message = kStopped}),

    {"ToolRefusesWithItsOwnMessage", false, threeUsersAliceRemembered,
        [](BadInputTest& t) { t.submit("alice", std::string(300, 'p')); },
        {toolFailed("{tool}: password too long (>256)")}, After::Kept, After::Kept, false, aliceAsBefore, {}},

    {"ToolNeverEnds", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.useTool(t.endlessTool());
            t.form->toolTimeout = std::chrono::milliseconds(300);
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {kTimedOut}, After::Kept, After::Kept, false,
        aliceAsBefore,
        [](BadInputTest& t) {
            t.useTool(htpasswdPath());
            t.form->toolTimeout = std::chrono::seconds(60);
        }},

    {"DeleteThatTheToolRefuses", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.useTool(t.failingTool());
            t.selectUser("alice");
        },
        [](BadInputTest& t) { t.form->btndel.click(); }, {kAreYouSure, toolFailed("exit status 3")}, After::Kept,
        After::Kept, false, aliceAsBefore, [](BadInputTest& t) { t.useTool(htpasswdPath()); }},

    {"FullDiskUnderTheTool", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            // Enough users that the tool's copy of the file outgrows the disk.
            std::string lines;
            for (int i = 0; i < 100; ++i)
                lines += "filler" + std::to_string(i) + ":" + t.hashIn(t.file, "bob") + "\n";
            writeFile(t.file, readFile(t.file) + lines);
            t.openKnown(t.file);
            t.useTool(t.fullDiskTool(4));
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {kFullDiskMessage}, After::Kept, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", "pw-a"));
            t.selectUser("alice");
            EXPECT_EQ(t.form->txt2.text(), "pw-a");
        },
        [](BadInputTest& t) { t.useTool(htpasswdPath()); }},

    {"AnotherProgramChangesTheFileMeanwhile", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.useTool(t.meddlingTool());
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {kChangedMeanwhile}, After::Changed, After::Kept, false,
        [](BadInputTest& t) {
            // Its change stands; ours was not made over it.
            EXPECT_EQ(t.usersIn(t.file), (Users{"bob", "carol", "alice", "mallory"}));
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", "pw-a"));
            t.selectUser("alice");
            EXPECT_EQ(t.form->txt2.text(), "pw-a");
        },
        [](BadInputTest& t) { t.useTool(htpasswdPath()); }},

    {"DataIniOnAFullDisk", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            Ini(t.dataIni()).iniwrite("padding", "pass", std::string(200, '7'));
            writeFile(t.dataIni(), readFile(t.dataIni()) + "; " + std::string(6000, 'x') + "\n");
        },
        [](BadInputTest& t) {
            FileSizeLimit full(4096);
            t.submit("alice", kSecret);
        },
        {kNotRemembered}, After::Changed, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", kSecret));
            EXPECT_EQ(t.form->txt3.text(), t.hashIn(t.file, "alice"));
        },
        {}},

    {"FifoAsPasswordFile", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            ASSERT_EQ(::mkfifo(t.file.c_str(), 0600), 0);
            t.knownFile(t.file);
        },
        [](BadInputTest& t) {
            t.openFile(t.file);
            t.submit("alice", kSecret);
        },
        {kNotCreated, kNotCreated}, After::Kept, After::Kept, false,
        [](BadInputTest& t) { EXPECT_TRUE(fs::is_fifo(t.file)); }, {}},

    {"SymlinkToDevZeroAsPasswordFile", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            fs::create_symlink("/dev/zero", t.file);
            t.knownFile(t.file);
        },
        [](BadInputTest& t) {
            t.openFile(t.file);
            t.submit("alice", kSecret);
        },
        {linkRefused("the link does not lead to a password file of its own name"),
            linkRefused("the link does not lead to a password file of its own name") + "\r\n" + kUnchanged},
        After::Kept, After::Kept, false, [](BadInputTest& t) { EXPECT_EQ(fs::read_symlink(t.file), "/dev/zero"); },
        {}},

    // The link stays; the file it leads to is replaced, keeping its mode.
    {"SymlinkedPasswordFile", false,
        [](BadInputTest& t) {
            t.start();
            const fs::path real = t.folder("real") / ".htpasswd";
            t.makeFile(real, {{"bob", "pw-b"}});
            fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                fs::perm_options::replace);
            t.file = t.site() / ".htpasswd";
            fs::create_symlink("../real/.htpasswd", t.file);
            t.openKnown(t.file);
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_EQ(fs::read_symlink(t.file), "../real/.htpasswd");
            const fs::path real = t.root / "real/.htpasswd";
            EXPECT_EQ(t.usersIn(real), (Users{"bob", "alice"}));
            EXPECT_TRUE(t.passwordMatches(real, "alice", kSecret));
            EXPECT_EQ(
                fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        },
        {}},

    // The web server reads the file through its owner or group: both stay.
    {"PasswordFileOfAnotherOwner", false,
        [](BadInputTest& t) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "only root can give the file to another user";
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"bob", "pw-b"}});
            ASSERT_EQ(::chown(t.file.c_str(), kNobody, kNoGroup), 0);
            ASSERT_EQ(::chmod(t.file.c_str(), 0640), 0);
            t.openKnown(t.file);
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            struct stat st { };
            ASSERT_EQ(::stat(t.file.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, kNobody);
            EXPECT_EQ(st.st_gid, kNoGroup);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", kSecret));
        },
        {}},

    {"Umask000", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            ::umask(0);
        },
        [](BadInputTest& t) { t.makeInFolder(t.site(), "alice", kSecret); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_EQ(fs::status(t.file).permissions(),
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
            EXPECT_EQ(fs::status(t.dataIni()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
            // A data folder made now: it and every parent made on the way are owner-only.
            ::setenv("XDG_CONFIG_HOME", (t.root / "xdg/config").c_str(), 1);
            const fs::path made = sys::dataFolder();
            ::unsetenv("XDG_CONFIG_HOME");
            EXPECT_EQ(made, t.root / "xdg/config/keywarden");
            for (const fs::path& f : {t.root / "xdg", t.root / "xdg/config", made})
                EXPECT_EQ(fs::status(f).permissions(), fs::perms::owner_all) << f;
        },
        [](BadInputTest&) { ::umask(022); }},

    // What others may have put in it (a tool path in data.ini) is not taken, and its mode is left alone.
    {"GroupWritableDataFolder", false,
        [](BadInputTest& t) {
            t.useTool(htpasswdPath());
            fs::permissions(t.dataFolder(),
                fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec,
                fs::perm_options::replace);
        },
        [](BadInputTest& t) { t.startAsIs(); },
        {"Other users may change what the folder {data} holds.\r\nKeywarden will not use it."}, After::Kept,
        After::Kept, true,
        [](BadInputTest& t) {
            EXPECT_EQ(fs::status(t.dataFolder()).permissions(),
                fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read | fs::perms::others_exec);
        },
        [](BadInputTest& t) { fs::permissions(t.dataFolder(), fs::perms::owner_all, fs::perm_options::replace); }},

    // A group member's link as the data folder: the folder it leads to keeps
    // its mode and every file, and nothing is written there.
    {"DataFolderALinkToAnotherFolder", false,
        [](BadInputTest& t) {
            t.useTool(htpasswdPath());
            t.plantVictim();
            writeFile(t.victim.parent_path() / "tmp.dat", "victim's own\n");
            fs::permissions(t.victim.parent_path(), fs::perms::owner_all | fs::perms::group_all,
                fs::perm_options::replace);
            fs::rename(t.dataFolder(), t.root / "data-moved");
            fs::create_directory_symlink(t.victim.parent_path(), t.dataFolder());
        },
        [](BadInputTest& t) { t.startAsIs(); },
        {"The folder {data} is a link to another folder.\r\nKeywarden will not use it."}, After::Kept, After::Kept,
        true,
        [](BadInputTest& t) {
            const fs::path other = t.victim.parent_path();
            EXPECT_EQ(fs::status(other).permissions(), fs::perms::owner_all | fs::perms::group_all);
            EXPECT_EQ(readFile(other / "tmp.dat"), "victim's own\n");
            EXPECT_FALSE(fs::exists(other / "data.ini"));
        },
        [](BadInputTest& t) {
            fs::remove(t.dataFolder());
            fs::rename(t.root / "data-moved", t.dataFolder());
        }},

    {"ForeignDataFolder", false,
        [](BadInputTest& t) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "only root can give the folder to another user";
            t.useTool(htpasswdPath());
            ASSERT_EQ(::lchown(t.dataFolder().c_str(), kNobody, kNoGroup), 0);
        },
        [](BadInputTest& t) { t.startAsIs(); },
        {"The folder {data} belongs to another user.\r\nKeywarden will not use it."}, After::Kept, After::Kept, true,
        {}, [](BadInputTest& t) { ASSERT_EQ(::lchown(t.dataFolder().c_str(), 0, 0), 0); }},

    // An in-place write was cut short, and another program (htpasswd itself)
    // wrote the file since: the start leaves its write as it is and says so.
    {"RollBackOverAnotherProgramsWrite", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}});
            const std::string original = readFile(t.file);
            const sys::FileIdentity id = sys::identityOf(t.file);
            const std::string cut = original + "bob:$apr1$cut$short000000000000000000\n";
            const std::string written = cut + "carol:$apr1$cut$short00000000000000000\n";
            writeFile(t.dataFolder() / sys::kRollbackRecordName,
                sys::formatRollbackRecord(sys::recordWrite(t.file.string(), id.device, id.inode, written, original)));
            writeFile(t.file, cut);
            test::runAndWait({htpasswdPath().string(), "-bm", t.file.string(), "dave", "pw-d"});
            ASSERT_EQ(sys::identityOf(t.file).inode, id.inode);
        },
        [](BadInputTest& t) { t.startAsIs(); }, {}, After::Kept, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_TRUE(t.passwordMatches(t.file, "dave", "pw-d"));
            EXPECT_EQ(t.form->status.outcome(),
                t.file.string() + " was being written when Keywarden stopped, and was changed since: it is left as it is");
            EXPECT_FALSE(fs::exists(t.dataFolder() / sys::kRollbackRecordName));
        },
        {}},

    // The same with nothing written since: the original is back, and the start says nothing.
    {"RollBackOfACutShortWrite", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}});
            const std::string original = readFile(t.file);
            const sys::FileIdentity id = sys::identityOf(t.file);
            writeFile(t.dataFolder() / sys::kRollbackRecordName,
                sys::formatRollbackRecord(sys::recordWrite(t.file.string(), id.device, id.inode, "bob:H\n", original)));
            writeFile(t.file, "");
        },
        [](BadInputTest& t) { t.startAsIs(); }, {}, After::Changed, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_EQ(t.usersIn(t.file), Users{"alice"});
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", "pw-a"));
            EXPECT_EQ(t.form->status.outcome().find("changed since"), std::string::npos);
            EXPECT_FALSE(fs::exists(t.dataFolder() / sys::kRollbackRecordName));
        },
        {}},

    {"LeftoversOfAKilledRun", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}});
            t.knownFile(t.file);
            writeFile(t.site() / ".htpasswd.keywarden-Ab12Cd", readFile(t.file));
            writeFile(t.dataFolder() / "data.ini.keywarden-Xy34Zw", readFile(t.dataIni()));
            writeFile(t.tmpDat(), readFile(t.file));
        },
        [](BadInputTest& t) { t.startAsIs(); }, {}, After::Kept, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_FALSE(fs::exists(t.site() / ".htpasswd.keywarden-Ab12Cd"));
            EXPECT_FALSE(fs::exists(t.dataFolder() / "data.ini.keywarden-Xy34Zw"));
            EXPECT_FALSE(fs::exists(t.tmpDat()));
        },
        {}},

    // --- another account, another program, a lying tool: nothing but the target changes ---------

    // Another account swaps the file for a link to the user's other file while the tool works:
    // the change sees a file that is not the version it copied, and writes nothing through the link.
    {"LinkSwappedInForTheFileWhileTheToolRuns", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.plantVictim();
            t.atStep(sys::ChangeStep::ToolEnded, [&t] {
                fs::remove(t.file);
                fs::create_symlink(t.victim, t.file);
            });
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); },
        {linkRefused("the link does not lead to a password file of its own name") + "\r\n" + kUnchanged},
        After::Changed, After::Kept, false, [](BadInputTest& t) { EXPECT_EQ(fs::read_symlink(t.file), t.victim); },
        [](BadInputTest& t) { fs::remove(t.file); }},

    // The same with the checked new version, just before it is swapped in: the
    // swap is undone, and the file keeps its bytes.
    {"LinkSwappedInForTheNewVersionBeforeItsSwap", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.plantVictim();
            t.atStep(sys::ChangeStep::Remembered, [&t] {
                const fs::path next = BadInputTest::workingFileIn(t.site());
                fs::rename(next, t.root / "moved-away");
                fs::create_symlink(t.victim, next);
            });
        },
        // The new password was remembered first, under its own hash: that section is extra, and harmless.
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {kChangedMeanwhile}, After::Kept, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", "pw-a"));
            t.selectUser("alice");
            EXPECT_EQ(t.form->txt2.text(), "pw-a");
        },
        {}},

    // Whatever rewrites the tool's copy once it has been checked, the bytes
    // that take the file's place are the ones checked.
    {"LateWriterAfterTheCheck", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.atStep(sys::ChangeStep::Checked,
                [&t] { writeFile(BadInputTest::workingFileIn(t.dataFolder()), "mallory:x\n"); });
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_EQ(t.usersIn(t.file), (Users{"bob", "carol", "alice"}));
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", kSecret));
            EXPECT_TRUE(t.passwordMatches(t.file, "bob", "pw-b"));
        },
        {}},

    // A process the tool leaves behind holds its error output open: it ends
    // with the tool, and the change goes through without waiting for it.
    {"ToolLeavesAProcessHoldingItsErrorOutput", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.useTool(t.standIn("lingering-htpasswd", "sleep 600 &\nexec " + htpasswdPath().string() + " \"$@\"\n"));
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", kSecret));
            t.selectUser("alice");
            EXPECT_EQ(t.form->txt2.text(), kSecret);
        },
        [](BadInputTest& t) { t.useTool(htpasswdPath()); }},

    swappedTool({.name = "ToolReportsSuccessAndChangesNothing",
        .tool = [](BadInputTest& t) { return t.lyingTool("idle-htpasswd", "cat > /dev/null\nexit 0\n"); },
        .message = kNotVerified}),

    swappedTool({.name = "ToolStoresTheHashOfAnotherPassword",
        .tool =
            [](BadInputTest& t) {
                return t.lyingTool("other-htpasswd", "exec " + htpasswdPath().string() + " -mb \"$2\" \"$3\" other\n");
            },
        .message = kNotVerified}),

    // The tool stores the hash of another password where the server reads
    // one (after the first ":"), and the typed one's after it, behind a
    // second ":" (or a tab, or a lone CR, and that ":"): the server would
    // take the first, so the change is refused, whatever -v says of the second.
    swappedTool({.name = "ToolHidesAnotherHashBeforeAColon",
        .tool = [](BadInputTest& t) { return hidingTool(t, ""); },
        .message = kUnexpected}),
    swappedTool({.name = "ToolHidesAnotherHashBeforeATab",
        .tool = [](BadInputTest& t) { return hidingTool(t, "\\t"); },
        .message = kUnexpected}),
    swappedTool({.name = "ToolHidesAnotherHashBeforeALoneCr",
        .tool = [](BadInputTest& t) { return hidingTool(t, "\\r"); },
        .message = kUnexpected}),

    swappedTool({.name = "ToolNeverReadsItsInput",
        .tool =
            [](BadInputTest& t) {
                return t.lyingTool("deaf-htpasswd", "exec " + htpasswdPath().string() + " -mb \"$2\" \"$3\" ''\n");
            },
        .message = kNotVerified}),

    // An htpasswd of Apache 2.2 knows no -i: its usage text says so, and the
    // password is not put on its command line instead.
    swappedTool({.name = "ToolTooOldForThePasswordOnItsInput",
        .tool =
            [](BadInputTest& t) {
                return t.standIn("old-htpasswd",
                    "echo \"$0: illegal option -- i\" >&2\n"
                    "printf 'Usage:\\n\\thtpasswd [-cmdpsD] passwordfile username\\n"
                    " -c  Create a new file.\\n -b  Use the password from the command line.\\n' >&2\nexit 1\n");
            },
        .message = kTooOld}),

    swappedTool({.name = "ToolWritesBinaryOnItsErrorOutput",
        .tool =
            [](BadInputTest& t) {
                return t.standIn("binary-htpasswd", "printf 'bad\\001\\033[31m\\377\\376 %0400d\\n' 0 >&2\nexit 2\n");
            },
        .message = toolFailed("bad??[31m?? " + std::string(300 - 12, '0') + "...")}),

    // As the tool would: a file the user may not write is refused, though its folder would take a new one.
    {"ReadOnlyPasswordFile", true,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}});
            fs::permissions(t.file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                fs::perm_options::replace);
            t.openKnown(t.file);
        },
        [](BadInputTest& t) { t.submit("bob", kSecret); }, {kMayNot + ": Permission denied.\r\n" + kUnchanged},
        After::Kept, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_EQ(fs::status(t.file).permissions(),
                fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        },
        {}},

    // A link planted by another account in a sticky world-writable folder is
    // not followed (as the kernel's protected-symlinks rule has it).
    {"LinkOfAnotherAccountInAStickyFolder", false,
        [](BadInputTest& t) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "only root can plant a link owned by another account";
            t.start();
            const fs::path shared = t.folder("shared");
            fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit, fs::perm_options::replace);
            t.plantVictim();
            t.file = shared / ".htpasswd";
            fs::create_symlink(t.victim, t.file);
            ASSERT_EQ(::lchown(t.file.c_str(), kNobody, kNoGroup), 0);
            t.openKnown(t.file);
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); },
        {linkRefused("the link belongs to another account") + "\r\n" + kUnchanged}, After::Kept, After::Kept, false,
        [](BadInputTest& t) { EXPECT_EQ(fs::read_symlink(t.file), t.victim); }, {}},

    // The attack of a group member on a shared web folder (2775): after the
    // open, the file is swapped for a link to another file of the user's.
    // Neither the open, nor the change, nor one-user-only follows it.
    {"GroupMembersLinkSwappedInAfterTheOpen", false,
        [](BadInputTest& t) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "only root can plant a link owned by another account";
            threeUsersAliceRemembered(t);
            ASSERT_EQ(::chmod(t.site().c_str(), 02775), 0);
            t.plantVictim();
            const fs::path lnk = t.site() / ".lnk";
            fs::create_symlink(t.victim, lnk);
            ASSERT_EQ(::lchown(lnk.c_str(), kNobody, kNoGroup), 0);
            fs::rename(lnk, t.file);
        },
        [](BadInputTest& t) {
            t.submit("alice", kSecret);
            t.openFile(t.file);
        },
        {linkRefused("the link belongs to another account") + "\r\n" + kUnchanged,
            linkRefused("the link belongs to another account")},
        After::Kept, After::Kept, false, {}, [](BadInputTest& t) { fs::remove(t.file); }},

    // The user's own link is not followed either where others may write:
    // one of them could have put it there.
    {"OwnLinkInAGroupWritableFolder", false,
        [](BadInputTest& t) {
            t.start();
            const fs::path real = t.folder("real") / ".htpasswd";
            t.makeFile(real, {{"bob", "pw-b"}});
            ASSERT_EQ(::chmod(t.site().c_str(), 02775), 0);
            t.file = t.site() / ".htpasswd";
            fs::create_symlink(real, t.file);
            t.knownFile(t.file);
        },
        [](BadInputTest& t) {
            t.openFile(t.file);
            t.submit("alice", kSecret);
        },
        {linkRefused("other accounts may change the folder that holds the link"),
            linkRefused("other accounts may change the folder that holds the link") + "\r\n" + kUnchanged},
        After::Kept, After::Kept, false, {}, [](BadInputTest& t) { ::chmod(t.site().c_str(), 0755); }},

    // A link may stand for a password file only: one to a file of another name is named and refused.
    {"LinkToAFileOfAnotherName", false,
        [](BadInputTest& t) {
            t.start();
            t.plantVictim("host:5432:*:victim:pgpass-secret\n");
            t.file = t.site() / ".htpasswd";
            fs::create_symlink(t.victim, t.file);
            t.knownFile(t.file);
        },
        [](BadInputTest& t) {
            t.openFile(t.file);
            t.submit("bob", kSecret);
        },
        {linkRefused("the link does not lead to a password file of its own name"),
            linkRefused("the link does not lead to a password file of its own name") + "\r\n" + kUnchanged},
        After::Kept, After::Kept, false, {}, {}},

    // An empty file another account left in a sticky world-writable folder
    // stays theirs: the user's file is never written into it.
    {"FilePlantedInAStickyFolder", false,
        [](BadInputTest& t) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "only root can plant a file of another account";
            const fs::path shared = t.folder("shared");
            ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
            t.file = shared / ".htpasswd";
            writeFile(t.file, "");
            ASSERT_EQ(::chown(t.file.c_str(), kAttacker, kAttacker), 0);
            ASSERT_EQ(::chmod(t.file.c_str(), 0666), 0);
            ASSERT_TRUE(t.dropPrivileges({shared, t.file}));
            t.start();
        },
        [](BadInputTest& t) { t.makeInFolder(t.file.parent_path(), "alice", kSecret); },
        {"The password file belongs to the account " + std::to_string(kAttacker)
            + ", and its folder does not let you put a file of your own in its place.\r\n" + kUnchanged},
        After::Kept, After::Changed, false,
        [](BadInputTest& t) {
            struct stat st { };
            ASSERT_EQ(::stat(t.file.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, kAttacker);
            EXPECT_EQ(st.st_mode & 07777, 0666u);
        },
        {}},

    // Where the folder lets the user replace another account's file, the
    // new version is the user's own, writable by no one else.
    {"FileOfAnotherAccountInAnOwnFolder", false,
        [](BadInputTest& t) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "only root can plant a file of another account";
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"bob", "pw-b"}});
            ASSERT_EQ(::chown(t.file.c_str(), kAttacker, kAttacker), 0);
            ASSERT_EQ(::chmod(t.file.c_str(), 0666), 0);
            ASSERT_TRUE(t.dropPrivileges({t.file}));
            t.start();
            t.openKnown(t.file);
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            struct stat st { };
            ASSERT_EQ(::stat(t.file.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, kNobody);
            EXPECT_EQ(st.st_mode & 07777, 0644u);
            EXPECT_EQ(t.usersIn(t.file), (Users{"bob", "alice"}));
        },
        {}},

    // A link to a file that does not exist is never created through.
    {"LinkToNothingAsANewFile", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            fs::create_symlink(t.root / "victim/never-made", t.file);
            Ini(t.dataIni()).iniwrite(keys::kLinks, keys::kUrl1, t.site().string());
        },
        [](BadInputTest& t) { t.makeInFolder(t.site(), "alice", kSecret); }, {kNotCreated}, After::Kept, After::Kept,
        false,
        [](BadInputTest& t) {
            EXPECT_FALSE(fs::exists(t.root / "victim/never-made"));
            EXPECT_TRUE(fs::is_symlink(t.file));
        },
        {}},

    // SHA has no salt: two users of two files with one password share one
    // section, which an update of either keeps.
    {"SectionSharedByTwoFiles", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            const fs::path other = t.folder("other") / ".htpasswd";
            t.form->sha.setValue(true);
            t.makeInFolder(t.site(), "alice", "same-pw");
            t.makeInFolder(other.parent_path(), "bob", "same-pw");
            ASSERT_EQ(t.hashIn(t.file, "alice"), t.hashIn(other, "bob"));
            t.openKnown(t.file);
            t.selectUser("alice");
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            t.openKnown(t.root / "other/.htpasswd");
            t.selectUser("bob");
            EXPECT_EQ(t.form->txt2.text(), "same-pw");
        },
        {}},

    // [links] is the settings' own section, whatever a file's hash reads.
    {"DeletedUserWhoseHashReadsLinks", false,
        [](BadInputTest& t) {
            t.start();
            t.file = t.site() / ".htpasswd";
            t.makeFile(t.file, {{"alice", "pw-a"}});
            writeFile(t.file, readFile(t.file) + "mallory:LiNkS\n");
            t.openKnown(t.file);
            t.selectUser("mallory");
        },
        [](BadInputTest& t) { t.form->btndel.click(); }, {kAreYouSure}, After::Changed, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_EQ(t.usersIn(t.file), Users{"alice"});
            EXPECT_EQ(t.iniValue(keys::kLinks, keys::kHtpasswd), htpasswdPath().string());
        },
        {}},

    // Another program replaces the file right after the change: the user just
    // written is missing from the read-back, and the window says so.
    {"FileReplacedRightAfterTheChange", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.atStep(sys::ChangeStep::Renamed, [&t] {
                const std::string without = "bob:" + t.hashIn(t.file, "bob") + "\n";
                const fs::path other = t.root / "other-program";
                writeFile(other, without);
                fs::rename(other, t.file);
            });
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {notListedAfterTheChange("alice")}, After::Changed,
        After::Changed, false, [](BadInputTest& t) { EXPECT_EQ(t.form->List1.items(), Users{"bob"}); }, {}},

    // Another program moves the file's folder while the change runs: the new
    // version is in the moved folder (the one the user opened), nothing
    // appears at the old path, and the status line names where the file is now.
    {"FolderMovedWhileTheToolRuns", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.atStep(sys::ChangeStep::ToolEnded, [&t] { fs::rename(t.site(), t.root / "moved"); });
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            const fs::path moved = t.root / "moved" / ".htpasswd";
            EXPECT_FALSE(fs::exists(t.file.parent_path()));
            EXPECT_EQ(t.usersIn(moved), (Users{"bob", "carol", "alice"}));
            EXPECT_TRUE(t.passwordMatches(moved, "alice", kSecret));
            EXPECT_TRUE(t.passwordMatches(moved, "bob", "pw-b"));
            EXPECT_EQ(t.form->status.outcome(),
                "alice updated in " + moved.string() + " (its folder was moved there from "
                    + t.file.parent_path().string() + " meanwhile)");
            // Nothing is at the path chosen, which the window keeps: the lists show no one.
            EXPECT_EQ(t.form->txtold.text(), t.file.string());
            EXPECT_TRUE(t.form->List1.items().empty());
        },
        [](BadInputTest& t) { fs::rename(t.root / "moved", t.file.parent_path()); }},
    {"FolderMovedOnADeleteAfterTheCheck", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.selectUser("bob");
            t.atStep(sys::ChangeStep::Checked, [&t] { fs::rename(t.site(), t.root / "moved"); });
        },
        [](BadInputTest& t) { t.form->btndel.click(); }, {kAreYouSure}, After::Changed, After::Kept, false,
        [](BadInputTest& t) {
            const fs::path moved = t.root / "moved" / ".htpasswd";
            EXPECT_FALSE(fs::exists(t.file.parent_path()));
            EXPECT_EQ(t.usersIn(moved), (Users{"carol", "alice"}));
            EXPECT_TRUE(t.passwordMatches(moved, "alice", "pw-a"));
            EXPECT_EQ(t.form->status.outcome(),
                "bob deleted from " + moved.string() + " (its folder was moved there from "
                    + t.file.parent_path().string() + " meanwhile)");
            // Nothing is at the path chosen, which the window keeps: the lists show no one.
            EXPECT_EQ(t.form->txtold.text(), t.file.string());
            EXPECT_TRUE(t.form->List1.items().empty());
        },
        [](BadInputTest& t) { fs::rename(t.root / "moved", t.file.parent_path()); }},

    // Moved and then removed right after the change: where the file went
    // cannot be told, and the line says that rather than name the old path as its place.
    {"FolderMovedAndRemovedRightAfterTheChange", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            t.atStep(sys::ChangeStep::Renamed, [&t] {
                fs::rename(t.site(), t.root / "moved");
                fs::remove_all(t.root / "moved");
            });
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_FALSE(fs::exists(t.file.parent_path()));
            EXPECT_EQ(t.form->status.outcome(),
                "alice updated in " + t.file.string()
                    + " (but its folder was moved or removed meanwhile, and the system does not tell where it is: "
                      "the file is no longer at this path)");
        },
        [](BadInputTest& t) { t.site(); }},

    // A folder reached through a link is where it was: no move is told.
    {"FolderReachedThroughALinkIsNotTakenForMoved", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            fs::create_directory_symlink(t.site(), t.root / "site-link");
            t.file = t.root / "site-link" / ".htpasswd";
            t.openKnown(t.file);
        },
        [](BadInputTest& t) { t.submit("alice", kSecret); }, {}, After::Changed, After::Changed, false,
        [](BadInputTest& t) {
            EXPECT_TRUE(t.passwordMatches(t.site() / ".htpasswd", "alice", kSecret));
            EXPECT_EQ(t.form->status.outcome(), "alice updated with MD5 in " + t.file.string());
        },
        {}},

    // The data folder is full: the tool's copy cannot be made there, and
    // nothing changes (nor is the remembered password lost).
    {"FullDataFolder", false,
        [](BadInputTest& t) {
            threeUsersAliceRemembered(t);
            std::string lines;
            for (int i = 0; i < 100; ++i)
                lines += "filler" + std::to_string(i) + ":" + t.hashIn(t.file, "bob") + "\n";
            writeFile(t.file, readFile(t.file) + lines);
            t.openKnown(t.file);
        },
        [](BadInputTest& t) {
            FileSizeLimit full(2048);
            t.submit("alice", kSecret);
        },
        // The lists are read anew through tmp.dat in that folder, which fails
        // too: one message says what happened.
        {kCannotWrite + ": File too large.\r\n" + kUnchanged}, After::Kept, After::Kept, false,
        [](BadInputTest& t) {
            EXPECT_TRUE(t.passwordMatches(t.file, "alice", "pw-a"));
            t.openKnown(t.file);
            t.selectUser("alice");
            EXPECT_EQ(t.form->txt2.text(), "pw-a");
        },
        {}},

    // A data folder that takes no file stops the start with one message that says why.
    {"UnusableDataFolderAtStart", true,
        [](BadInputTest& t) {
            t.useTool(htpasswdPath());
            t.makeReadOnly(t.dataFolder());
        },
        [](BadInputTest& t) { t.startAsIs(); },
        {"Keywarden cannot keep its settings in the folder {data}: Permission denied."}, After::Kept, After::Kept, true,
        {}, [](BadInputTest& t) { t.makeWritable(t.dataFolder()); }},
};
INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::ValuesIn(kRows), CaseName{});

}  // namespace
}  // namespace kw::test
