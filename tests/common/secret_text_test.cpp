// SPDX-License-Identifier: Apache-2.0
// The text that holds a clear password: every block it gives up reads zero.

#include "common/secret_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kw {
namespace {

// What the wiping hook saw: each block's bytes right after its wipe.
class SecretTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SecretText::setWipeHook([this](const char* block, std::size_t size) { wiped.emplace_back(block, size); });
    }
    void TearDown() override { SecretText::setWipeHook({}); }

    static bool allZero(const std::string& bytes) { return bytes.find_first_not_of('\0') == std::string::npos; }

    std::vector<std::string> wiped;
};

TEST_F(SecretTextTest, EveryCopyIsWipedWhenGivenUp)
{
    const std::string password = "s3cret";  // short: a std::string would keep it inside itself
    const struct {
        const char* name;
        void (*act)(const std::string&);
        std::size_t blocks;  // the blocks that held the password
    } cases[] = {
        {"destroyed", [](const std::string& p) { SecretText s(p); }, 1},
        {"copied",
            [](const std::string& p) {
                SecretText s(p);
                SecretText t(s);
            },
            2},
        {"copy-assigned over another",
            [](const std::string& p) {
                SecretText s(p);
                SecretText t("other!");
                t = s;
            },
            3},
        {"moved",
            [](const std::string& p) {
                SecretText s(p);
                SecretText t(std::move(s));
            },
            1},
        {"cleared",
            [](const std::string& p) {
                SecretText s(p);
                s.clear();
                EXPECT_TRUE(s.empty());
            },
            1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wiped.clear();
        c.act(password);
        ASSERT_EQ(wiped.size(), c.blocks);
        for (const std::string& block : wiped) {
            EXPECT_EQ(block.size(), password.size());
            EXPECT_TRUE(allZero(block));
        }
    }
}

TEST_F(SecretTextTest, HoldsTheTextItWasGiven)
{
    SecretText s(std::string("pa\0ss", 5));
    EXPECT_EQ(s.view(), std::string_view("pa\0ss", 5));
    SecretText t;
    t = s;
    EXPECT_EQ(t, s);
    EXPECT_TRUE(SecretText().empty());
}

}  // namespace
}  // namespace kw
