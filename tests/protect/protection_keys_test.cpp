// SPDX-License-Identifier: Apache-2.0
#include "protect/protection_keys.h"
#include "protect/xes.h"

#include "support/hex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

namespace kw {
namespace {

using test::toHex;

// The keys the built-in pairs stand for. Only this test names them: it makes
// the pairs again the way they were made, by enciphering the xor key and then
// the xes key on one new XES object.
const std::string kChosenXorKey = "Kq7#vR2m";
const std::string kChosenXesKey = "w9Z$e4Tn!x6Pb3L";

TEST(ProtectionKeysTest, BuiltInPairsAreTheChosenKeysEnciphered)
{
    const KeyPairs pairs = builtInKeyPairs();
    // The chosen keys are read back against these sizes: 12 for the xor pair's key and 15 for the
    // xes pair's key.
    EXPECT_EQ(pairs.xorPair.key.size(), 12u);
    EXPECT_EQ(pairs.xesPair.key.size(), 15u);

    // One object makes both pairs. The xes pair's cipher depends on the key sum left by the xor
    // call, so swapping the next two lines would change the second result.
    XES maker;
    EXPECT_EQ(toHex(maker.Encrypt(kChosenXorKey, pairs.xorPair.key)), toHex(pairs.xorPair.cipher));
    EXPECT_EQ(toHex(maker.Encrypt(kChosenXesKey, pairs.xesPair.key)), toHex(pairs.xesPair.cipher));

    int events = 0;
    // Two events are expected. Both chosen keys are shorter than 16 characters, so each pair's
    // cipher is a single block.
    const Module1 keys = prepareKeys(pairs, [&events] { ++events; });
    EXPECT_EQ(keys.xorkey, kChosenXorKey);
    EXPECT_EQ(keys.xeskey, kChosenXesKey);
    EXPECT_EQ(events, 2);
}

// The map stands in for the stored setting: read() hands prepareKeys-ready pairs built from
// whatever names the map holds.
class KeySettingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pairs for other keys, made the same way, stored as the setting holds them.
        XES maker;
        // Both pairs are made on one maker, xor first, as the built-in pairs are. Their keys have
        // the built-in lengths, 12 and 15.
        setting["xorkey_cipher"] = toHex(maker.Encrypt("other xor", "twelve chars"));
        setting["xorkey_key"] = toHex("twelve chars");
        setting["xeskey_cipher"] = toHex(maker.Encrypt("other xes key", "a fifteen chars"));
        setting["xeskey_key"] = toHex("a fifteen chars");
    }

    KeyPairs read() const
    {
        // A name the map lacks reads as an empty string, the same as an empty stored value.
        return keyPairsFromSetting([this](const std::string& name) {
            const auto it = setting.find(name);
            return it == setting.end() ? std::string() : it->second;
        });
    }

    std::map<std::string, std::string> setting;
};

TEST_F(KeySettingTest, ValidSettingReplacesBothPairs)
{
    // Upper-casing the hex of the xes cipher checks that hex digits are accepted in either case.
    for (auto& [name, value] : setting)
        if (name == "xeskey_cipher")
            for (char& ch : value)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const Module1 keys = prepareKeys(read());
    EXPECT_EQ(keys.xorkey, "other xor");
    EXPECT_EQ(keys.xeskey, "other xes key");
}

TEST_F(KeySettingTest, UnusableValueFallsBackToTheBuiltInPair)
{
    const KeyPairs builtIn = builtInKeyPairs();
    // Each case spoils one value: empty, an odd or wrong count of hex digits for the 16-byte
    // cipher, a character outside hex, a trailing space, or a "0x" prefix.
    const struct {
        const char* name;
        std::string value;
    } cases[] = {
        {"xorkey_cipher", ""},
        {"xorkey_key", ""},
        {"xorkey_cipher", std::string(31, 'a')},
        {"xorkey_cipher", std::string(30, 'a')},
        {"xorkey_cipher", std::string(34, 'a')},
        {"xorkey_key", "abc"},
        {"xorkey_key", "zz"},
        {"xeskey_cipher", std::string(30, 'a') + "g0"},
        {"xeskey_cipher", std::string(32, 'a') + " "},
        {"xeskey_key", ""},
        {"xeskey_key", "0x41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // The spoiled value is put back after each read, so every case starts from the valid
        // setting.
        const std::string saved = setting[c.name];
        setting[c.name] = c.value;
        const KeyPairs pairs = read();
        setting[c.name] = saved;

        const bool xorBroken = std::string(c.name).rfind("xorkey", 0) == 0;
        const KeyPair& broken = xorBroken ? pairs.xorPair : pairs.xesPair;
        const KeyPair& intact = xorBroken ? pairs.xesPair : pairs.xorPair;
        const KeyPair& fallback = xorBroken ? builtIn.xorPair : builtIn.xesPair;
        EXPECT_EQ(broken.cipher, fallback.cipher);
        EXPECT_EQ(broken.key, fallback.key);
        // The unspoiled pair still comes from the setting, so one bad value replaces only its own
        // pair.
        EXPECT_NE(intact.key, (xorBroken ? builtIn.xesPair.key : builtIn.xorPair.key));
    }
}

TEST_F(KeySettingTest, NoSettingIsTheBuiltInKeys)
{
    // With an empty map, every lookup is empty and both pairs fall back to the built-in ones.
    setting.clear();
    const Module1 keys = prepareKeys(read());
    EXPECT_EQ(keys.xorkey, kChosenXorKey);
    EXPECT_EQ(keys.xeskey, kChosenXesKey);
}

}  // namespace
}  // namespace kw
