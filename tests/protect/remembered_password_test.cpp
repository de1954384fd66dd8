// SPDX-License-Identifier: Apache-2.0
#include "protect/remembered_password.h"
#include "protect/xor_layer.h"
#include "settings/ini.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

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
#ifdef _WIN32
        // Texts are UTF-8 here (forty bytes); the cipher sees one ANSI byte per "é".
        {"a forty character password, \xc3\xa9t\xc3\xa9 includ", 432},
#else
        {"a forty character password, \xe9t\xe9 included", 432},
#endif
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

TEST_F(RememberedPasswordTest, UndecodableValueRaisesTheLayerError)
{
    ini.iniwrite("{SHA}bad=", "pass", "12x456789");
    EXPECT_THROW(recall("{SHA}bad="), XorLayerError);
}

}  // namespace
}  // namespace kw
