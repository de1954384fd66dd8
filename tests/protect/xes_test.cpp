// SPDX-License-Identifier: Apache-2.0
#include "protect/xes.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

namespace kw {
namespace {

// Codes run from lowest to 255. Passing 1 keeps code zero out of texts, because Decrypt gives zero
// back as 255.
std::string randomText(std::mt19937& rng, std::size_t length, int lowest)
{
    std::uniform_int_distribution<int> code(lowest, 255);
    std::string s;
    for (std::size_t i = 0; i < length; ++i)
        s += static_cast<char>(code(rng));
    return s;
}

// The sum of unsigned byte values, the amount KeySum grows by per block. For example, "abc" is
// 97+98+99 = 294.
std::int32_t codeSum(const std::string& key)
{
    std::int32_t sum = 0;
    for (unsigned char ch : key)
        sum += ch;
    return sum;
}

TEST(XesTest, RoundTripOnNewObjectsForAnyTextWithoutCodeZero)
{
    // A fixed seed makes a failing case repeat on every run.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<std::size_t> textLength(0, 70);
    std::uniform_int_distribution<std::size_t> keyLength(1, 20);
    for (int i = 0; i < 400; ++i) {
        const std::string text = randomText(rng, textLength(rng), 1);
        const std::string key = randomText(rng, keyLength(rng), 0);
        const std::string enciphered = XES().Encrypt(text, key);
        // Encrypt always adds one block past the full ones. So 15 characters give 16 and 16
        // characters give 32, and only empty text gives empty output.
        ASSERT_EQ(enciphered.size(), text.empty() ? 0u : 16 * (text.size() / 16 + 1)) << "length " << text.size();
        // Fresh objects on both sides, since a used object's key sum would change the result.
        ASSERT_EQ(XES().Decrypt(enciphered, key), text) << "length " << text.size() << ", key length " << key.size();
    }
}

TEST(XesTest, NewObjectsAgreeButOneObjectChainsKeySum)
{
    XES first;
    XES second;
    const std::string once = first.Encrypt("hello", "key");
    EXPECT_EQ(second.Encrypt("hello", "key"), once);
    EXPECT_EQ(first.KeySum(), codeSum("key"));

    const std::string again = first.Encrypt("hello", "key");
    // The second call differs because the object's key sum has grown to twice the key's code sum.
    EXPECT_NE(again, once);
    EXPECT_EQ(first.KeySum(), 2 * codeSum("key"));
    // Only an object that has come as far deciphers the second result.
    XES replay;
    // Encrypting once brings replay's key sum to where first stood before its second call, so
    // replay can decipher it.
    replay.Encrypt("hello", "key");
    EXPECT_EQ(replay.Decrypt(again, "key"), "hello");
    EXPECT_NE(XES().Decrypt(again, "key"), "hello");
}

// Every processed block adds the key once, and the host gets a turn before it.
TEST(XesTest, KeySumAndEventsPerBlock)
{
    struct Case {
        bool encrypt;
        std::size_t length;
        int blocks;
    };
    // Encrypt of 16 characters is two blocks because of the padding block. Decrypt of 20
    // characters is two because the short trailing block is still counted.
    const Case cases[] = {
        {true, 0, 0},
        {true, 1, 1},
        {true, 15, 1},
        {true, 16, 2},
        {true, 17, 2},
        {true, 32, 3},
        {false, 0, 0},
        {false, 16, 1},
        {false, 32, 2},
        {false, 20, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.encrypt ? "Encrypt of " : "Decrypt of ") + std::to_string(c.length));
        int events = 0;
        XES xes([&events] { ++events; });
        const std::string text(c.length, 'q');
        if (c.encrypt)
            xes.Encrypt(text, "abc");
        else
            xes.Decrypt(text, "abc");
        EXPECT_EQ(xes.KeySum(), c.blocks * codeSum("abc"));
        EXPECT_EQ(events, c.blocks);
    }
}

// A Decrypt that stops at a short block hands back the earlier blocks whole,
// padding and all, which shows what Encrypt padded with.
TEST(XesTest, PaddingSeenThroughAShortTrailingBlock)
{
    struct Case {
        std::string text;
        std::string padded;
    };
    const std::string sixteen = "0123456789abcdef";
    // The last character of the padding is a hex digit n, and 15-n characters of the last block
    // are kept. For "abcde", 'A' is ten, so 15-10 = 5 are kept; a full 16-character text gains a
    // block of 'F', which keeps none.
    const Case cases[] = {
        {"abcde", "abcde" + std::string(11, 'A')},
        {"fifteen chars!!", "fifteen chars!!0"},
        {"x", "x" + std::string(15, 'E')},
        {sixteen, sixteen + std::string(16, 'F')},
        {sixteen + "ab", sixteen + "ab" + std::string(14, 'D')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string enciphered = XES().Encrypt(c.text, "padkey");
        EXPECT_EQ(enciphered.size(), c.padded.size());
        // The appended "tail" is a short trailing block, so nothing is cut and the padding shows.
        EXPECT_EQ(XES().Decrypt(enciphered + "tail", "padkey"), c.padded);
    }
}

TEST(XesTest, DecryptOfTwentyCharactersKeepsTheFirstBlockWhole)
{
    const std::string enciphered = XES().Encrypt("secret", "k3y");
    const std::string twenty = enciphered + "1234";
    ASSERT_EQ(twenty.size(), 20u);
    // Here the padding is ten '9's: 15-9 = 6 keeps "secret", but the 4-character tail stops the
    // cut.
    EXPECT_EQ(XES().Decrypt(twenty, "k3y"), "secret" + std::string(10, '9'));
    // Ten characters make no full block, so nothing comes back.
    EXPECT_EQ(XES().Decrypt(enciphered.substr(0, 10), "k3y"), "");
}

// The 16th character of the last block says how much of it to keep.
TEST(XesTest, LastBlockIsCutByItsSixteenthCharacter)
{
    const std::string head = "ABCDEFGHIJKLMNO";
    const struct {
        char last;
        std::size_t kept;
    } cases[] = {{'0', 15}, {'3', 12}, {'9', 6}, {'C', 3}, {'c', 3}, {'F', 0}, {'f', 0}, {'z', 15}, {'G', 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.last));
        // The first block of a 16-character text is that text, unpadded.
        const std::string block = XES().Encrypt(head + c.last, "cut").substr(0, 16);
        EXPECT_EQ(XES().Decrypt(block, "cut"), head.substr(0, c.kept));
    }
}

TEST(XesTest, CodeZeroComesBackAs255)
{
    const std::string text{'a', '\0', 'b', '\xff', '\x01'};
    const std::string back = XES().Decrypt(XES().Encrypt(text, "zero"), "zero");
    // Code 255 stays 255, and code zero also comes back as 255, so the two cannot be told apart.
    EXPECT_EQ(back, (std::string{'a', '\xff', 'b', '\xff', '\x01'}));
}

TEST(XesTest, EmptyKey)
{
    // The empty key is refused only when there is text to encipher; empty text returns empty
    // before the key matters.
    EXPECT_THROW(XES().Encrypt("abc", ""), std::invalid_argument);
    EXPECT_EQ(XES().Encrypt("", ""), "");
    const std::string enciphered = XES().Encrypt(std::string(40, 'p'), "real");
    // Decrypt with an empty key gives empty output rather than throwing.
    EXPECT_EQ(XES().Decrypt(enciphered, ""), "");
    EXPECT_EQ(XES().Decrypt("", ""), "");
}

}  // namespace
}  // namespace kw
