// SPDX-License-Identifier: Apache-2.0
#include "protect/remembered_password.h"
#include "protect/xor_layer.h"
#include "settings/ini.h"
#include "support/named_text.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kw {
namespace {

class RememberedPasswordTest : public ::testing::Test {
protected:
    std::string recall(const std::string& hash)
    {
        XES xes;
        return recallRemembered(ini, xes, keys, hash);
    }
    void store(const std::string& hash, const std::string& password)
    {
        XES xes;
        storeRemembered(ini, xes, keys, hash, password);
    }

    test::TempFolder folder;
    Ini ini{folder / "data.ini"};
    const Module1 keys = prepareKeys(builtInKeyPairs());
};

TEST_F(RememberedPasswordTest, StoredPasswordsComeBackWhole)
{
    const struct {
        std::string password;
        std::size_t digits;
    } cases[] = {
        {"p", 144},
        {"fifteen-chars!!", 144},
        {"sixteen-chars!!!", 288},
        // Forty bytes of UTF-8; on Windows the cipher sees one ANSI byte per "é".
        {"a forty character password, \xc3\xa9t\xc3\xa9 includ", 432},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        const std::string hash = "$apr1$salt$" + std::to_string(c.password.size());
        store(hash, c.password);
        const std::string value = ini.iniread(hash, "pass");
        EXPECT_EQ(value.size(), c.digits);
        EXPECT_EQ(value.find_first_not_of("0123456789"), std::string::npos);
        EXPECT_EQ(recall(hash), c.password);
    }
    // Each store starts afresh, so the same password gives the same value.
    const std::string before = ini.iniread("$apr1$salt$1", "pass");
    store("$apr1$salt$1", "p");
    EXPECT_EQ(ini.iniread("$apr1$salt$1", "pass"), before);

    // And the file itself holds them, for a later run to read.
    const std::string file = test::readFile(folder / "data.ini");
    EXPECT_NE(file.find("[$apr1$salt$40]"), std::string::npos);
    EXPECT_NE(file.find("pass=" + ini.iniread("$apr1$salt$40", "pass")), std::string::npos);
    const Ini laterRun(folder / "data.ini");
    XES xes;
    EXPECT_EQ(recallRemembered(laterRun, xes, keys, "$apr1$salt$15"), "fifteen-chars!!");
}

TEST_F(RememberedPasswordTest, NothingStoredIsEmpty)
{
    EXPECT_EQ(recall("{SHA}nothing="), "");
    store("{SHA}other=", "secret");
    EXPECT_EQ(recall("{SHA}nothing="), "");
}

TEST_F(RememberedPasswordTest, RemovalTakesTheSection)
{
    store("{SHA}gone=", "secret");
    store("{SHA}kept=", "other");
    removeRemembered(ini, "{SHA}gone=");
    EXPECT_EQ(recall("{SHA}gone="), "");
    EXPECT_EQ(recall("{SHA}kept="), "other");
    EXPECT_EQ(test::readFile(folder / "data.ini").find("{SHA}gone="), std::string::npos);
}

// What no key gives back is no password: never shown as it deciphers.
TEST_F(RememberedPasswordTest, ValueThatFitsNoKeyIsNoPassword)
{
    const std::pair<const char*, std::string> cases[] = {
        {"not digits", "12x456789"},
        {"a group past 255", std::string(144, '9')},
        {"cut short",
            [this] {
                store("{SHA}long=", "sixteen-chars!!!");
                return ini.iniread("{SHA}long=", "pass").substr(0, 254);
            }()},
        {"a digit changed",
            [this] {
                store("{SHA}edited=", "secret");
                std::string value = ini.iniread("{SHA}edited=", "pass");
                value[100] = value[100] == '0' ? '1' : '0';
                return value;
            }()},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        ini.iniwrite("{SHA}bad=", "pass", value);
        EXPECT_EQ(recall("{SHA}bad="), "");
    }
}

// --- the account's own keys ---------------------------------------------------------

std::string secretOf(char seed)
{
    std::string secret(kAccountSecretBytes, '\0');
    for (std::size_t i = 0; i < secret.size(); ++i)
        secret[i] = static_cast<char>(seed * 31 + static_cast<char>(i * 7));
    return secret;
}

class AccountKeysTest : public RememberedPasswordTest {
protected:
    std::string recallUnder(const Module1& under, const std::string& hash)
    {
        XES xes;
        return recallRemembered(ini, xes, under, hash);
    }
    void storeUnder(const Module1& under, const std::string& hash, const std::string& password)
    {
        XES xes;
        storeRemembered(ini, xes, under, hash, password);
    }
    const Module1 owners = *accountKeys(secretOf(1), keys);
    const Module1 anothers = *accountKeys(secretOf(2), keys);
};

TEST_F(AccountKeysTest, AreMadeOfTheSecretAndKeepTheBuiltInOnes)
{
    EXPECT_EQ(owners.xorkey, secretOf(1).substr(0, kAccountKeyBytes));
    EXPECT_EQ(owners.xeskey, secretOf(1).substr(kAccountKeyBytes));
    ASSERT_TRUE(owners.earlier);
    EXPECT_EQ(owners.earlier->xorkey, keys.xorkey);
    EXPECT_EQ(owners.earlier->xeskey, keys.xeskey);
    EXPECT_FALSE(accountKeys("short", keys));
}

// Who reads what: the owner what was stored under the account's keys and
// under the built-in ones; another account only what the built-in ones protect.
TEST_F(AccountKeysTest, ReadOnlyWhatTheyOrTheBuiltInKeysStored)
{
    storeUnder(owners, "$apr1$a$own", "owner's-secret");
    storeUnder(keys, "$apr1$a$old", "from-before");
    storeUnder(owners, "$apr1$a$long", "a password of thirty-three bytes");
    EXPECT_EQ(recallUnder(owners, "$apr1$a$own"), "owner's-secret");
    EXPECT_EQ(recallUnder(owners, "$apr1$a$old"), "from-before");
    EXPECT_EQ(recallUnder(owners, "$apr1$a$long"), "a password of thirty-three bytes");
    EXPECT_EQ(recallUnder(anothers, "$apr1$a$own"), "");
    EXPECT_EQ(recallUnder(anothers, "$apr1$a$long"), "");
    EXPECT_EQ(recallUnder(anothers, "$apr1$a$old"), "from-before");
    EXPECT_EQ(recall("$apr1$a$own"), "");  // the built-in keys alone
}

// A wrong key is told apart by what it deciphers, not by luck: passwords of
// every length under many accounts' keys, read under the owner's, never show.
TEST_F(AccountKeysTest, NoOtherAccountsKeysGiveAnyText)
{
    const std::string password = "pw-0123456789abcdefghijklmnopqrstuvwxyz";
    for (char seed = 3; seed < 103; ++seed) {
        const Module1 other = *accountKeys(secretOf(seed), keys);
        const std::string hash = "{SHA}" + std::to_string(seed);
        storeUnder(other, hash, password.substr(0, static_cast<std::size_t>(seed) % password.size() + 1));
        EXPECT_EQ(recallUnder(owners, hash), "") << "keys of seed " << int(seed);
    }
}

// --- one data.ini on both systems ---------------------------------------------------

// The password "Grüße€" as each build enciphers it: the Windows build the
// bytes of the ANSI code page (Windows-1252 here), the Linux build UTF-8.
const std::string kGreeting = "Gr\xc3\xbc\xc3\x9f"
                              "e\xe2\x82\xac";
const std::string kGreetingWindows = "Gr\xfc\xdf"
                                     "e\x80";

struct CrossCase {
    const char* name;
    std::string enciphered;  // the bytes some build gave the cipher
    std::string codePage;    // links/remembered_codepage, empty: none
    std::string shown;       // what a recall here gives
    friend void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }
};

class CrossSystemRecallTest : public RememberedPasswordTest, public ::testing::WithParamInterface<CrossCase> {
protected:
    // The entry exactly as a build with those bytes writes it.
    void storeBytes(const std::string& hash, const std::string& bytes)
    {
        XES xes;
        ini.iniwrite(hash, "pass", xorencode(xes.Encrypt(bytes, keys.xeskey), keys.xorkey, 3));
    }
    std::string storedBytes(const std::string& hash)
    {
        XES xes;
        return xes.Decrypt(xordecode(ini.iniread(hash, "pass"), keys.xorkey, 3), keys.xeskey);
    }
};

TEST_P(CrossSystemRecallTest, ReadsWhatEitherBuildWrote)
{
    const CrossCase& c = GetParam();
    if (!c.codePage.empty())
        ini.iniwrite("links", "remembered_codepage", c.codePage);
    storeBytes("$apr1$x$y", c.enciphered);
    EXPECT_EQ(recall("$apr1$x$y"), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Builds, CrossSystemRecallTest,
    ::testing::Values(CrossCase{"ByTheWindowsBuild", kGreetingWindows, "", kGreeting},
        CrossCase{"ByTheLinuxBuild", kGreeting, "", kGreeting}, CrossCase{"Ascii", "plain-pw1", "", "plain-pw1"},
        CrossCase{"InTheCodePageDataIniNames", "\xcf\xf0\xe8", "1251", "\xd0\x9f\xd1\x80\xd0\xb8"},
        CrossCase{"UnusableCodePageName", kGreetingWindows, "cp1252", kGreeting},
        // A lone lead byte is no character of Shift-JIS: nothing to show.
        CrossCase{"NoTextInThatCodePage", "ab\x81", "932", ""}),
    test::CaseName{});

// What this build writes for a password beyond ASCII: the classic program's
// bytes on Windows, UTF-8 elsewhere; either way it reads back as typed.
TEST_F(CrossSystemRecallTest, EachBuildStoresItsOwnBytes)
{
    store("$apr1$x$y", kGreeting);
#ifdef _WIN32
    EXPECT_EQ(storedBytes("$apr1$x$y"), kGreetingWindows);
    // The code page lacks the omega: its UTF-8 is kept rather than a "?".
    store("$apr1$x$z", "\xce\xa9mega");
    EXPECT_EQ(storedBytes("$apr1$x$z"), "\xce\xa9mega");
    EXPECT_EQ(recall("$apr1$x$z"), "\xce\xa9mega");
#else
    EXPECT_EQ(storedBytes("$apr1$x$y"), kGreeting);
#endif
    EXPECT_EQ(recall("$apr1$x$y"), kGreeting);
}

}  // namespace
}  // namespace kw
