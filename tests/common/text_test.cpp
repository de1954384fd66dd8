// SPDX-License-Identifier: Apache-2.0
// The shared text helpers: what counts as a blank, and which texts are hex.

#include "common/text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kw {
namespace {

TEST(TrimmedTest, TakesOnlyTheGivenBlanksAndOnlyAtTheEnds)
{
    EXPECT_EQ(trimmed("  a b  "), "a b");
    EXPECT_EQ(trimmed("\ta\t"), "\ta\t");  // a tab is no blank by default
    EXPECT_EQ(trimmed("\t a\r", " \t\r"), "a");
    EXPECT_EQ(trimmed("   "), "");
    EXPECT_EQ(trimmed(""), "");
}

TEST(HexTest, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int code = 0; code < 256; ++code)
        all += static_cast<char>(code);
    EXPECT_EQ(toHex(std::string("\x00\x7f\xff", 3)), "007fff");
    EXPECT_EQ(fromHex(toHex(all)), all);
}

TEST(HexTest, OnlyPairsOfHexDigitsAreRead)
{
    const struct {
        const char* hex;
        std::optional<std::string> bytes;
    } cases[] = {
        {"", std::string()},
        {"4a6B", std::string("Jk")},
        {"4", std::nullopt},
        {"4g", std::nullopt},
        // Neither a sign, a blank nor a prefix, though strtol would take each.
        {"+4", std::nullopt},
        {"-4", std::nullopt},
        {" 4", std::nullopt},
        {"0x41", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(fromHex(c.hex), c.bytes);
    }
    EXPECT_EQ(hexDigitValue('F'), 15);
    EXPECT_EQ(hexDigitValue('g'), std::nullopt);
}

// What decides whether a remembered password or a data.ini line is UTF-8 or
// a code page's bytes.
TEST(Utf8Test, OnlyWellFormedUtf8Counts)
{
    const struct {
        const char* what;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"ASCII", "plain", true},
        {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x94\x91", true},
        {"Windows-1252 bytes",
            "Gr\xfc\xdf"
            "e\x80",
            false},
        {"a cut sequence", "\xe2\x82", false},
        {"a lone continuation byte", "\x80", false},
        {"an overlong slash", "\xc0\xaf", false},
        {"an overlong three-byte form", "\xe0\x80\xaf", false},
        {"a surrogate", "\xed\xa0\x80", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
        {"the last character", "\xf4\x8f\xbf\xbf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isUtf8(c.bytes), c.utf8);
    }
    EXPECT_TRUE(isAscii("plain"));
    EXPECT_FALSE(isAscii("\xc3\xa9"));
}

}  // namespace
}  // namespace kw
