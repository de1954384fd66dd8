// SPDX-License-Identifier: Apache-2.0
#include "protect/xor_layer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kw {
namespace {

TEST(XorLayerTest, RoundTripAtSeveralWidths)
{
    // A fixed seed makes every run draw the same texts and keys, so a failing case can be
    // reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> code(0, 255);
    // Texts have 1 to 48 characters and are never empty; the empty text has its own test further
    // down.
    std::uniform_int_distribution<std::size_t> length(1, 48);
    for (int width : {3, 4, 6}) {
        for (int i = 0; i < 100; ++i) {
            std::string text;
            for (std::size_t n = length(rng); n > 0; --n)
                text += static_cast<char>(code(rng));
            const std::string key(1, static_cast<char>(code(rng)));
            const std::string encoded = xorencode(text, key, width);
            // Each input character becomes width times width digits. With width 4, a 10-character
            // text encodes to 160 digits.
            ASSERT_EQ(encoded.size(), text.size() * width * width);
            ASSERT_EQ(encoded.find_first_not_of("0123456789"), std::string::npos);
            // The width is streamed into the failure message because the three widths share one
            // loop.
            ASSERT_EQ(xordecode(encoded, key, width), text) << "width " << width;
        }
    }
}

TEST(XorLayerTest, KnownShapes)
{
    // 'K' XOR 'K' is 0, so the first pass gives "000"; '0' XOR 'K' is 123.
    EXPECT_EQ(xorencode("K", "K", 3), "123123123");
    // Only the key's first character counts.
    EXPECT_EQ(xorencode("same", "Kx", 3), xorencode("same", "Kyz", 3));
    // 'a' XOR 'b' = 3 -> "00003"; '0' XOR 'b' = 82, '3' XOR 'b' = 81.
    EXPECT_EQ(xorencode("a", "b", 5), "0008200082000820008200081");
    // The length is linear in the text with no rounding: 16 characters at width 3 give 16 * 3 * 3
    // = 144 digits, and doubling the text gives 288.
    EXPECT_EQ(xorencode(std::string(16, 'z'), "k", 3).size(), 144u);
    EXPECT_EQ(xorencode(std::string(32, 'z'), "k", 3).size(), 288u);
}

TEST(XorLayerTest, EmptyTextNeedsNoKey)
{
    EXPECT_EQ(xorencode("", "", 3), "");
    EXPECT_EQ(xordecode("", "", 3), "");
}

TEST(XorLayerTest, WhatCannotBeDecoded)
{
    // Each row is expected to throw XorLayerError and names its reason for SCOPED_TRACE. For
    // example, "000" with key 'K' reads as the group value 0, and 0 XOR 'K' is 'K' itself, which
    // is not a digit, so the first pass fails.
    const struct {
        const char* why;
        std::string text;
        std::string key;
        int width;
    } cases[] = {
        {"empty key", "123123123", "", 3},
        {"letter in a group", "12a123123", "K", 3},
        {"blank in a group", " 12123123", "K", 3},
        {"sign in a group", "-01123123", "K", 3},
        {"value above 255", "999", "K", 3},
        {"first pass gives no digit", "000", "K", 3},
        // '9' is 57 = 9 XOR '0': the first pass gives "999".
        {"second pass above 255", "009009009", "0", 3},
        {"no digits per group", "123", "K", 0},
        {"code zero in the text", std::string("12\0", 3), "K", 3},
        {"high byte in the text", "12\xe9", "K", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // EXPECT_THROW names the exact type, so a different exception, or none at all, fails the
        // row.
        EXPECT_THROW(xordecode(c.text, c.key, c.width), XorLayerError);
    }
    EXPECT_THROW(xorencode("abc", "", 3), XorLayerError);
}

// Arbitrary bytes and cut encodings either decode or raise the layer's own error.
TEST(XorLayerTest, ArbitraryInputRaisesOnlyItsOwnError)
{
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> code(0, 255);
    std::uniform_int_distribution<int> digit('0', '9');
    // The 21-character text encodes at width 3 to 21 * 9 = 189 digits, which is the base for the
    // cut prefixes below.
    const std::string valid = xorencode("a remembered password", "K", 3);
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        // Every third round feeds a prefix of the valid encoding. Because i and 189 are both
        // multiples of 3, the cut lengths are 0, 3, ..., 186; for example, i = 192 gives a length
        // of 3. The other rounds feed digits only (i % 3 == 1) or any bytes (i % 3 == 2), with
        // lengths 0 to 39.
        if (i % 3 == 0) {
            text = valid.substr(0, static_cast<std::size_t>(i) % valid.size());
        } else {
            for (int n = i % 40; n > 0; --n)
                text += static_cast<char>(i % 3 == 1 ? digit(rng) : code(rng));
        }
        const std::string key(1, static_cast<char>(code(rng)));
        try {
            // Widths 1 to 5 are tried and the result is thrown away. Only XorLayerError is caught,
            // so any other exception fails the test.
            xordecode(text, key, 1 + i % 5);
        } catch (const XorLayerError&) {
        }
    }
}

}  // namespace
}  // namespace kw
