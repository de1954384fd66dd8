// SPDX-License-Identifier: Apache-2.0
// A change through the window holds the typed password only in wiping texts:
// on its way to the tool's standard input, the tool's check and the cipher,
// and every one of those blocks reads zero once given up.

#include "app/form_fixture.h"

#include <algorithm>

namespace kw::test {
namespace {

class SecretWipingTest : public FormFixture {
protected:
    void TearDown() override { SecretText::setWipeHook({}); }
};

TEST_F(SecretWipingTest, ThePasswordsBlocksReadZeroAfterAChange)
{
    startWithSite();
    makeFile(siteFile(), {{"bob", "pw-b"}});
    openFile(siteFile());
    const std::string password = "typed-secret-42";
    std::vector<std::string> wiped;
    SecretText::setWipeHook([&](const char* block, std::size_t size) { wiped.emplace_back(block, size); });

    submit("alice", password);
    SecretText::setWipeHook({});

    ASSERT_TRUE(passwordMatches(siteFile(), "alice", password));
    ASSERT_EQ(platform.runInputs, (std::vector<std::string>{password, password}));  // the change, the check
    // The password went through wiping texts, and each of them reads zero now.
    EXPECT_TRUE(std::any_of(wiped.begin(), wiped.end(), [&](const auto& b) { return b.size() == password.size(); }));
    for (const std::string& block : wiped)
        EXPECT_EQ(block.find_first_not_of('\0'), std::string::npos) << "a block kept " << block.size() << " bytes";
}

}  // namespace
}  // namespace kw::test
