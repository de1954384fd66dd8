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

}  // namespace
}  // namespace kw
