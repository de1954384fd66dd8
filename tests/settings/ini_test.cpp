// SPDX-License-Identifier: Apache-2.0
#include "platform/system.h"
#include "settings/ini.h"

#include "support/temp_folder.h"
#ifndef _WIN32
#include "support/file_size_limit.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif
#include <vector>

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// The one Ini call that a table row makes before its read-back.
enum class Op { Read, Write, KillKey, KillSection };

// One row of the table: the starting file, one operation, and the read and file contents expected
// after it.
struct IniCase {
    const char* what;
    std::optional<std::string> before;  // the file beforehand; nullopt: no file
    Op op;
    std::string section;
    std::string key;
    std::string value;                 // for Write
    std::string read;                  // what iniread(section, key) gives afterwards
    std::optional<std::string> after;  // the file afterwards (nullopt: no file); reads must leave it as it was
};

// Section names shaped like password-file hashes. They contain characters such as '$', '/', '{',
// '}' and '=', which the parser must treat as plain name text.
const std::string kApr = "$apr1$Jr8F/0Qw$c0Xn.Ne3hRXYbNA/HnQXy.";
const std::string kSha = "{SHA}qUqP5cyxm6YcTAhz05Hph5gvu9M=";
const std::string kBcrypt = "$2y$05$Zk3.QOpZ/x0c8Vt5GmFhX.j6CqkqC6i9Q0yx3Zl2Tz8Hd.W/Rkf9e";

// Repeating '0' to '9', so digits(12) is "012345678901". It makes long values: 300 characters to
// read back whole, and 5000 to overrun the file-size limit.
std::string digits(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>('0' + i % 10);
    return s;
}

// The rows pin down the format. Names match in any letter case, blanks around names and values are
// trimmed, one matching pair of quotes comes off, and the first section and the first key win.
// Writes keep every other byte and each line's own ending. Removals never create the file.
const std::vector<IniCase>& iniCases()
{
    // Built once; the row below copies it as both the value to write and the value to read back.
    static const std::string v300 = digits(300);
    static const std::vector<IniCase> cases = {
        // Reading.
        {"names match in any letter case", "[Links]\nURL1=C:\\data\n", Op::Read, "links", "Url1", "", "C:\\data", {}},
        {"blanks and tabs around names and values", " \t[ links ]\t \n  url1 \t= \t C:\\my data \t\n", Op::Read,
            "links", "url1", "", "C:\\my data", {}},
        {"double quotes come off", "[links]\nurl1=\"C:\\a b\"\n", Op::Read, "links", "url1", "", "C:\\a b", {}},
        {"single quotes come off, the blanks inside stay", "[links]\nurl1=' x '\n", Op::Read, "links", "url1", "",
            " x ", {}},
        {"unbalanced quotes stay", "[links]\nurl1=\"abc'\n", Op::Read, "links", "url1", "", "\"abc'", {}},
        {"a lone quote stays", "[links]\nurl1=\"\n", Op::Read, "links", "url1", "", "\"", {}},
        {"the value is all after the first =", "[h]\npass = =12=\n", Op::Read, "h", "pass", "", "=12=", {}},
        {"CRLF line ends", "[links]\r\nurl1=a\r\nurl2=b\r\n", Op::Read, "links", "url1", "", "a", {}},
        {"of two sections only the first counts", "[h]\npass=1\n[H]\npass=2\nurl1=3\n", Op::Read, "h", "url1", "", "",
            {}},
        {"the first section's value wins", "[h]\npass=1\n[H]\npass=2\n", Op::Read, "h", "pass", "", "1", {}},
        {"of two keys the first counts", "[h]\npass=1\nPASS=2\n", Op::Read, "h", "pass", "", "1", {}},
        {"a line without = is a key with an empty value", "[h]\npass\npass=1\n", Op::Read, "h", "pass", "", "", {}},
        {"lines before the first section belong to none", "pass=1\n[h]\n", Op::Read, "h", "pass", "", "", {}},
        {"comment lines are no keys", "[h]\n;pass=1\n", Op::Read, "h", ";pass", "", "", {}},
        {"an $apr1$ hash names a section", "[" + kApr + "]\npass=123\n", Op::Read, kApr, "pass", "", "123", {}},
        {"a {SHA} hash names a section", "[" + kSha + "]\npass=9\n", Op::Read, kSha, "pass", "", "9", {}},
        {"a bcrypt hash names a section", "[" + kApr + "]\npass=1\n[" + kBcrypt + "]\npass=2\n", Op::Read, kBcrypt,
            "pass", "", "2", {}},
        {"a header reaches to its last ]", "[a]b]\npass=1\n", Op::Read, "a]b", "pass", "", "1", {}},
        {"a [ line without ] is no header", "[h]\n[broken\npass=1\n", Op::Read, "h", "pass", "", "1", {}},
        {"8-bit bytes come back unchanged", "[h]\npass=\xe9\xff\x01\n", Op::Read, "h", "pass", "", "\xe9\xff\x01", {}},
        {"missing file", std::nullopt, Op::Read, "links", "url1", "", "", {}},
        {"missing section", "[links]\nurl1=a\n", Op::Read, "other", "url1", "", "", {}},
        {"missing key", "[links]\nurl1=a\n", Op::Read, "links", "url2", "", "", {}},

        // Writing.
        {"a write creates the file", std::nullopt, Op::Write, "links", "url1", "C:", "C:", "[links]\nurl1=C:\n"},
        {"a key is replaced in place under the file's spelling", "[Links]\n  URL1 = old\nurl2=x\n", Op::Write, "links",
            "url1", "new", "new", "[Links]\nURL1=new\nurl2=x\n"},
        {"writing a key twice keeps one key", "[links]\nhtpasswd=/a\n", Op::Write, "links", "htpasswd", "/b", "/b",
            "[links]\nhtpasswd=/b\n"},
        {"a new key goes after the last key of its section", "[links]\nurl1=a\n\n; hashes\n[h]\npass=1\n", Op::Write,
            "links", "htpasswd", "/usr/bin/htpasswd", "/usr/bin/htpasswd",
            "[links]\nurl1=a\nhtpasswd=/usr/bin/htpasswd\n\n; hashes\n[h]\npass=1\n"},
        {"a first key goes right after its header", "[h]\n; none yet\n[x]\n", Op::Write, "h", "pass", "1", "1",
            "[h]\npass=1\n; none yet\n[x]\n"},
        {"a missing section is added at the end after a blank line", "[links]\nurl1=a\n", Op::Write, kApr, "pass",
            "123", "123", "[links]\nurl1=a\n\n[" + kApr + "]\npass=123\n"},
        {"a bcrypt section is added whole", "[links]\nurl1=a\n", Op::Write, kBcrypt, "pass", "7", "7",
            "[links]\nurl1=a\n\n[" + kBcrypt + "]\npass=7\n"},
        {"CRLF stays CRLF", "[links]\r\nurl1=a\r\n", Op::Write, kSha, "pass", "9", "9",
            "[links]\r\nurl1=a\r\n\r\n[" + kSha + "]\r\npass=9\r\n"},
        {"mixed line ends are kept line by line", "[a]\r\nk=1\nj=2\r\n", Op::Write, "a", "k", "3", "3",
            "[a]\r\nk=3\nj=2\r\n"},
        {"comments, stray lines and lines before the first section are kept",
            "; top\nstray\n[links]\n; c\n  url1 = a  \n[broken\n", Op::Write, "links", "url2", "b", "b",
            "; top\nstray\n[links]\n; c\n  url1 = a  \nurl2=b\n[broken\n"},
        {"a file without a final line end", "[links]\r\nurl1=a", Op::Write, "links", "url2", "b", "b",
            "[links]\r\nurl1=a\r\nurl2=b\r\n"},
        {"a write goes to the first of two sections", "[h]\npass=1\n[H]\npass=2\n", Op::Write, "h", "pass", "3", "3",
            "[h]\npass=3\n[H]\npass=2\n"},
        {"a 300-character value reads back whole", std::nullopt, Op::Write, "h", "pass", v300, v300,
            "[h]\npass=" + v300 + "\n"},

        // Removing a key.
        {"removing a key leaves everything else", "; top\n[links]\nurl1=a\nHTPASSWD = /x\nurl2=b\n\n[h]\nhtpasswd=1\n",
            Op::KillKey, "links", "htpasswd", "", "", "; top\n[links]\nurl1=a\nurl2=b\n\n[h]\nhtpasswd=1\n"},
        {"removing a doubled key leaves no copy behind", "[links]\nurl1=a\nurl1=b\n", Op::KillKey, "links", "url1", "",
            "", "[links]\n"},
        {"removing the last line keeps the line end before it", "[a]\nk=1\nj=2", Op::KillKey, "a", "j", "", "",
            "[a]\nk=1\n"},
        {"removing a missing key changes no byte", "[links]\r\nurl1=a", Op::KillKey, "links", "url2", "", "",
            "[links]\r\nurl1=a"},
        {"removing a key does not create the file", std::nullopt, Op::KillKey, "links", "url1", "", "", std::nullopt},

        // Removing a section.
        {"removing a section takes its lines up to the next header",
            "; top\n[links]\nurl1=a\n\n[" + kSha + "]\npass=1\n; note\n\n[" + kApr + "]\npass=2\n", Op::KillSection,
            kSha, "pass", "", "", "; top\n[links]\nurl1=a\n\n[" + kApr + "]\npass=2\n"},
        {"removing a bcrypt section leaves its neighbours",
            "[" + kApr + "]\npass=1\n[" + kBcrypt + "]\npass=2\n[" + kSha + "]\npass=3\n", Op::KillSection, kBcrypt,
            "pass", "", "", "[" + kApr + "]\npass=1\n[" + kSha + "]\npass=3\n"},
        {"removing a section takes every copy of it", "[h]\npass=1\n[x]\n[ H ]\npass=2\n", Op::KillSection, "h", "pass",
            "", "", "[x]\n"},
        {"removing the last section of a CRLF file", "[a]\r\nk=1\r\n[b]\r\nk=2", Op::KillSection, "b", "k", "", "",
            "[a]\r\nk=1\r\n"},
        {"removing a section does not create the file", std::nullopt, Op::KillSection, "h", "pass", "", "",
            std::nullopt},
    };
    return cases;
}

#ifdef _WIN32
// Turns each LF into CR LF, so "a\nb\n" becomes "a\r\nb\r\n". It is applied only to expected files
// that the code creates from nothing.
std::string crlf(const std::string& lf)
{
    std::string out;
    for (const char c : lf)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}
#endif

TEST(IniTest, TableOfCases)
{
    for (const IniCase& c : iniCases()) {
        SCOPED_TRACE(c.what);
#ifdef _WIN32
        // Windows reads such bytes in its code page (see the classic file's test).
        if (std::string_view(c.what) == "8-bit bytes come back unchanged")
            continue;
#endif
        // Each row gets a fresh folder, so no row sees another row's file.
        TempFolder folder;
        const fs::path file = folder / "data.ini";
        if (c.before)
            writeFile(file, *c.before);
        Ini ini(file);

        switch (c.op) {
        case Op::Read:
            break;
        case Op::Write:
            ini.iniwrite(c.section, c.key, c.value);
            break;
        case Op::KillKey:
            ini.inikeykill(c.section, c.key);
            break;
        case Op::KillSection:
            ini.inisectionkill(c.section);
            break;
        }

        // The read-back uses the row's own section and key. Removal rows expect an empty result.
        EXPECT_EQ(ini.iniread(c.section, c.key), c.read);
        // Read rows compare the file with its starting bytes, which proves a read never rewrites
        // the file.
        std::optional<std::string> expected = c.op == Op::Read ? c.before : c.after;
#ifdef _WIN32
        // A file made new has the system's own line ends.
        if (!c.before && expected)
            expected = crlf(*expected);
#endif
        // An expected nullopt means the operation must leave no file behind, as when removing a
        // key from a file that does not exist.
        if (expected)
            EXPECT_EQ(readFile(file), *expected);
        else
            EXPECT_FALSE(fs::exists(file));
    }
}

// A file as the classic Windows program leaves it: CR LF, paths in the ANSI
// code page (E9 is "\xc3\xa9" in Windows-1252), beside one path an earlier
// build wrote in UTF-8. Windows reads both as they were meant and writes the
// code page; elsewhere the bytes are taken as they are.
TEST(IniTest, ClassicWindowsFileReadsAndIsWrittenInItsForm)
{
    TempFolder folder;
    const fs::path file = folder / "data.ini";
    // The file mixes the code-page byte in url1 with the UTF-8 pair in url2, both ending in CR LF.
    writeFile(file, "[links]\r\nurl1=C:\\sites\\Dossier \xe9\r\nurl2=C:\\Cl\xc3\xa9\\.htpasswd\r\n");
    Ini ini(file);
#ifdef _WIN32
    EXPECT_EQ(ini.iniread("links", "url1"), "C:\\sites\\Dossier \xc3\xa9");
    EXPECT_EQ(ini.iniread("links", "url2"), "C:\\Cl\xc3\xa9\\.htpasswd");
    // Windows writes the new path in the code page, which is why the expected file below holds the
    // single byte after "Cl".
    ASSERT_TRUE(ini.iniwrite("links", "htpasswd", "C:\\Program Files\\Cl\xc3\xa9\\htpasswd.exe"));
    // A path the code page cannot hold ("\xe2\x82\xac" is; the Greek omega is not) stays UTF-8.
    ASSERT_TRUE(ini.iniwrite("links", "other", "C:\\\xce\xa9"));
    EXPECT_EQ(readFile(file),
        "[links]\r\nurl1=C:\\sites\\Dossier \xe9\r\nurl2=C:\\Cl\xe9\\.htpasswd\r\n"
        "htpasswd=C:\\Program Files\\Cl\xe9\\htpasswd.exe\r\nother=C:\\\xce\xa9\r\n");
    // A value that could not be converted reads back as the same UTF-8 that was written.
    EXPECT_EQ(ini.iniread("links", "other"), "C:\\\xce\xa9");
    EXPECT_EQ(ini.iniread("links", "htpasswd"), "C:\\Program Files\\Cl\xc3\xa9\\htpasswd.exe");
#else
    EXPECT_EQ(ini.iniread("links", "url1"), "C:\\sites\\Dossier \xe9");
    EXPECT_EQ(ini.iniread("links", "url2"), "C:\\Cl\xc3\xa9\\.htpasswd");
    // Off Windows, the new line takes the file's CR LF ending and the bytes are stored as given.
    ASSERT_TRUE(ini.iniwrite("links", "htpasswd", "/usr/bin/htpasswd"));
    EXPECT_EQ(readFile(file),
        "[links]\r\nurl1=C:\\sites\\Dossier \xe9\r\nurl2=C:\\Cl\xc3\xa9\\.htpasswd\r\n"
        "htpasswd=/usr/bin/htpasswd\r\n");
#endif
}

// Arbitrary bytes, heavy in the characters the parser cares about.
std::string randomBytes(std::mt19937& rng)
{
    // "\n" appears twice, so line ends are drawn twice as often. 'h' and 'H' match the section the
    // test edits.
    static const std::string special = "[]=;\"' \t\r\n\nhH";
    std::uniform_int_distribution<size_t> length(0, 200);
    // One character in four is any byte, 0 to 255; the others come from the special set.
    std::uniform_int_distribution<int> pick(0, 3);
    std::uniform_int_distribution<size_t> fromSpecial(0, special.size() - 1);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string s;
    const size_t n = length(rng);
    for (size_t i = 0; i < n; ++i)
        s += pick(rng) == 0 ? static_cast<char>(anyByte(rng)) : special[fromSpecial(rng)];
    return s;
}

TEST(IniTest, AnyBytesRoundTripAndStayEditable)
{
    std::mt19937 rng(20240612);
    for (int i = 0; i < 2000; ++i) {
        const std::string text = randomBytes(rng);
        SCOPED_TRACE(::testing::PrintToString(text));
        // Parsing and then serializing must reproduce every input byte for byte, however malformed
        // it is.
        ASSERT_EQ(IniDocument::parse(text).serialize(), text);

        IniDocument doc = IniDocument::parse(text);
        // Each check re-parses the serialized text, so it tests what would be written to disk, not
        // the in-memory state.
        doc.set("h", "pass", "123");
        ASSERT_EQ(IniDocument::parse(doc.serialize()).get("h", "pass"), "123");
        doc.removeKey("h", "pass");
        ASSERT_EQ(IniDocument::parse(doc.serialize()).get("h", "pass"), std::nullopt);
        doc.set("h", "pass", "4");
        // The removal is spelled "H" while the key sits under "h", so this checks that section
        // names match in any letter case.
        doc.removeSection("H");
        ASSERT_EQ(IniDocument::parse(doc.serialize()).get("h", "pass"), std::nullopt);
    }
}

// The names come back in directory order, which is unspecified; callers sort them before
// comparing.
std::vector<std::string> folderContent(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A change of a password file kept in the data folder holds that folder's
// lock while it writes the remembered password: data.ini has a lock of its own.
TEST(IniTest, WritesWhileItsFolderIsLocked)
{
    TempFolder folder;
    Ini ini(folder / "data.ini");
    // A zero wait makes acquire fail at once if the lock is taken. With the folder locked, the
    // writes below can pass only if data.ini's lock is separate from the folder's.
    const auto folderLock = sys::AdvisoryLock::acquire(folder.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(folderLock);
    EXPECT_TRUE(ini.iniwrite(kApr, "pass", "123"));
    EXPECT_EQ(ini.iniread(kApr, "pass"), "123");
    EXPECT_TRUE(ini.inisectionkill(kApr));
    EXPECT_EQ(ini.iniread(kApr, "pass"), "");
}

TEST(IniTest, WritesReplaceTheFileAndLeaveNoTemporaryFile)
{
    TempFolder folder;
    Ini ini(folder / "data.ini");
    ini.iniwrite("links", "url1", "/srv");
    ini.iniwrite(kApr, "pass", "123");
    ini.inikeykill("links", "url1");
    ini.inisectionkill(kApr);
    // The lock file stays beside data.ini: it is data.ini's lock for good.
    std::vector<std::string> content = folderContent(folder.path());
    std::ranges::sort(content);
    // Only the ini and its lock are left, which shows every write's temporary copy was removed.
    EXPECT_EQ(content, (std::vector<std::string>{"data.ini", "data.ini.lock"}));
#ifdef _WIN32
    // Trace: "[links]\nurl1=/srv\n" gains "\n[kApr]\npass=123\n". Removing url1 leaves
    // "[links]\n\n[kApr]...", and removing the section takes its header and everything after it,
    // so "[links]\n\n" remains. On Windows the new file uses CR LF.
    EXPECT_EQ(readFile(folder / "data.ini"), "[links]\r\n\r\n");
#else
    EXPECT_EQ(readFile(folder / "data.ini"), "[links]\n\n");
#endif
}

// POSIX only: a file-size limit stands in for a full disk; Windows has none.
#ifndef _WIN32
using test::FileSizeLimit;

TEST(IniTest, AWriteThatFailsHalfwayLeavesTheOldFile)
{
    TempFolder folder;
    const fs::path file = folder / "data.ini";
    const std::string before = "[links]\nurl1=/srv\n";
    writeFile(file, before);
    Ini ini(file);
    {
        // The limit holds only inside this block. The 5000-digit value cannot fit in 1024 bytes,
        // so the write fails partway.
        FileSizeLimit limit(1024);
        EXPECT_NO_THROW(ini.iniwrite(kApr, "pass", digits(5000)));
    }
    // The old bytes survive intact, and the listing below shows no partial copy was left behind.
    EXPECT_EQ(readFile(file), before);
    // The lock file stays beside data.ini: it is data.ini's lock for good.
    std::vector<std::string> content = folderContent(folder.path());
    std::ranges::sort(content);
    EXPECT_EQ(content, (std::vector<std::string>{"data.ini", "data.ini.lock"}));
}

#endif

// Two windows writing one data.ini at once: each read-modify-write holds the
// lock, so no key of either is lost.
TEST(IniTest, WritersAtOnceLoseNoKey)
{
    TempFolder folder;
    const fs::path file = folder / "data.ini";
    constexpr int kKeys = 40;
    // Each thread owns its Ini on the same file, so only the file's lock serializes the threads.
    const auto writer = [&](const std::string& section) {
        Ini ini(file);
        for (int i = 0; i < kKeys; ++i)
            EXPECT_TRUE(ini.iniwrite(section, "pass", std::to_string(i)));
    };
    const auto sectionWriter = [&](const std::string& prefix) {
        Ini ini(file);
        for (int i = 0; i < kKeys; ++i)
            EXPECT_TRUE(ini.iniwrite(prefix + std::to_string(i), "pass", "1"));
    };
    // Two threads add 40 sections each while a third rewrites one key 40 times.
    std::thread a(sectionWriter, "a"), b(sectionWriter, "b"), c(writer, "links");
    a.join(), b.join(), c.join();
    Ini ini(file);
    for (int i = 0; i < kKeys; ++i) {
        EXPECT_EQ(ini.iniread("a" + std::to_string(i), "pass"), "1") << i;
        EXPECT_EQ(ini.iniread("b" + std::to_string(i), "pass"), "1") << i;
    }
    // All 80 sections must be present, and the rewritten key ends at its last value, kKeys - 1 =
    // 39.
    EXPECT_EQ(ini.iniread("links", "pass"), std::to_string(kKeys - 1));
    // The lock file stays beside data.ini: it is data.ini's lock for good.
    std::vector<std::string> content = folderContent(folder.path());
    std::ranges::sort(content);
    EXPECT_EQ(content, (std::vector<std::string>{"data.ini", "data.ini.lock"}));
}

TEST(IniTest, CopiesLeftByKilledWritesAreRemoved)
{
    TempFolder folder;
    const fs::path file = folder / "data.ini";
    writeFile(file, "[links]\n");
    writeFile(folder / "data.ini.keywarden-Ab12Cd", "[x]\npass=123\n");
    writeFile(folder / ".data.ini.Zx98Yw", "[x]\npass=123\n");
    writeFile(folder / "keys.ini", "[protection]\n");
    // The two copies shaped like leftovers from interrupted writes are deleted, and keys.ini, an
    // unrelated name, is kept. data.ini.lock appears in the listing afterwards.
    Ini(file).removeLeftovers();
    std::vector<std::string> content = folderContent(folder.path());
    std::ranges::sort(content);
    EXPECT_EQ(content, (std::vector<std::string>{"data.ini", "data.ini.lock", "keys.ini"}));
}

TEST(IniTest, AWriteThatCannotHappenIsSilent)
{
    TempFolder folder;
    // The parent folder does not exist, so every operation below must fail without throwing.
    const fs::path file = folder / "missing" / "data.ini";
    Ini ini(file);
    EXPECT_NO_THROW(ini.iniwrite("links", "url1", "/srv"));
    // The failure is reported through the return value.
    EXPECT_FALSE(ini.iniwrite("links", "url1", "/srv"));  // reported, for the caller to tell
    EXPECT_NO_THROW(ini.inikeykill("links", "url1"));
    EXPECT_NO_THROW(ini.inisectionkill("links"));
    EXPECT_EQ(ini.iniread("links", "url1"), "");
    // No operation creates the missing folder.
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST(IniTest, ATextWithALineBreakIsNeverWritten)
{
    TempFolder folder;
    Ini ini(folder / "data.ini");
    ini.iniwrite("links", "url1", "/srv");
    const std::string before = readFile(folder / "data.ini");
    // Without this check the LF would add a [links] header and an htpasswd line to the file.
    EXPECT_FALSE(ini.iniwrite("links", "url1", "/srv/x\n[links]\nhtpasswd=/tmp/evil"));
    // The next three calls put a CR in a value, an LF in a section name and an LF in a key; none
    // of them may touch the file.
    ini.iniwrite("links", "url2", "/srv/x\rhtpasswd=/tmp/evil");
    ini.iniwrite("a\nb", "pass", "1");
    ini.iniwrite("links", "k\n", "1");
    EXPECT_EQ(readFile(folder / "data.ini"), before);
    // The htpasswd key the value tried to add is not in the file.
    EXPECT_EQ(ini.iniread("links", "htpasswd"), "");
}

// POSIX only: permission bits and the umask; on Windows the data folder's
// access list keeps the file private.
#ifndef _WIN32
class Umask {
public:
    // Sets the process umask and restores the previous one on destruction, so later tests see the
    // usual mask.
    explicit Umask(mode_t mask)
        : old_(::umask(mask))
    {
    }
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

// Masks out everything but the permission bits, such as the set-id bits, so the comparison checks
// read and write rights only.
fs::perms permsOf(const fs::path& file)
{
    return fs::status(file).permissions() & fs::perms::all;
}

TEST(IniTest, TheFileIsOwnerOnly)
{
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    TempFolder folder;
    // With a zero umask the owner-only mode cannot come from the mask, so it must be set by the
    // ini code itself.
    const Umask openMask(0);

    const fs::path fresh = folder / "data.ini";
    Ini ini(fresh);
    ini.iniwrite(kApr, "pass", "123");
    EXPECT_EQ(permsOf(fresh), ownerOnly);

    // One brought over from elsewhere, open to all, closes on the next write.
    const fs::path old = folder / "old.ini";
    writeFile(old, "[links]\nurl1=/srv\n");
    fs::permissions(
        old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // The fourth argument names the file to write instead of the default data.ini.
    ini.iniwrite(kApr, "pass", "123", old.string());
    EXPECT_EQ(permsOf(old), ownerOnly);
    // The new section is appended after a blank line, as in the table.
    EXPECT_EQ(readFile(old), "[links]\nurl1=/srv\n\n[" + kApr + "]\npass=123\n");
}

#endif

// Operations without a file argument go to data.ini, and those with one go to the named file,
// without mixing the two.
TEST(IniTest, AnEmptyFileArgumentMeansTheDefaultFile)
{
    TempFolder folder;
    const fs::path other = folder / "other.ini";
    Ini ini(folder / "data.ini");
    ini.iniwrite("links", "url1", "default");
    ini.iniwrite("links", "url1", "other", other.string());
    EXPECT_EQ(ini.iniread("links", "url1"), "default");
    EXPECT_EQ(ini.iniread("links", "url1", other.string()), "other");
    // Removing the section from other.ini leaves the default file's copy untouched.
    ini.inisectionkill("links", other.string());
    EXPECT_EQ(ini.iniread("links", "url1"), "default");
    EXPECT_EQ(ini.iniread("links", "url1", other.string()), "");
}

}  // namespace
}  // namespace kw
