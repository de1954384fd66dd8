// SPDX-License-Identifier: Apache-2.0
// Two windows of one user at work at the same time on one password file and
// one data.ini: neither loses the other's users or remembered passwords.

#include "app/form_fixture.h"

#include <thread>

namespace kw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kUsersPerWindow = 12;

std::string userOf(int window, int i)
{
    return "w" + std::to_string(window) + "-u" + std::to_string(i);
}
std::string passwordOf(int window, int i)
{
    return "pw-" + std::to_string(window) + "-" + std::to_string(i);
}

class TwoWindowsTest : public FormFixture { };

TEST_F(TwoWindowsTest, LoseNoUserAndNoRememberedPassword)
{
    start();
    fs::create_directories(site());
    makeFile(siteFile(), {{"seed", "pw-seed"}});

    // Each window on its own platform over the same folders, in its own thread.
    const auto work = [&](int window) {
        ScriptedPlatform screen{root.path()};
        Form1 form{screen};
        form.Form_Load();
        screen.fileAnswers.push_back(siteFile().string());
        form.btn2.click();
        for (int i = 0; i < kUsersPerWindow; ++i) {
            form.txt1.setText(userOf(window, i));
            form.txt2.setText(passwordOf(window, i));
            form.Command1.click();
            // Every other user gets a second password, so hashes change under the other window.
            if (i % 2 == 1) {
                form.txt2.setText(passwordOf(window, i) + "-2");
                form.Command1.click();
            }
        }
        EXPECT_EQ(screen.messageTexts(), std::vector<std::string>{}) << "window " << window;
    };
    std::thread first(work, 1), second(work, 2);
    first.join();
    second.join();

    openFile(siteFile());
    EXPECT_EQ(form->List1.listCount(), 1 + 2 * kUsersPerWindow);
    for (int window : {1, 2})
        for (int i = 0; i < kUsersPerWindow; ++i) {
            const std::string password = passwordOf(window, i) + (i % 2 == 1 ? "-2" : "");
            const auto& items = form->List1.items();
            const auto at = std::find(items.begin(), items.end(), userOf(window, i));
            ASSERT_NE(at, items.end()) << userOf(window, i);
            form->List1.setListIndex(static_cast<int>(at - items.begin()));
            EXPECT_EQ(form->txt2.text(), password) << userOf(window, i);
        }
    EXPECT_TRUE(passwordMatches(siteFile(), "seed", "pw-seed"));
    EXPECT_TRUE(passwordMatches(siteFile(), userOf(2, 1), passwordOf(2, 1) + "-2"));
    // Every hash written has its section, the first ones of the users updated
    // twice too: no window's write lost another's.
    const std::string ini = readFile(dataIni());
    size_t sections = 0;
    for (size_t at = ini.find("\n["); at != std::string::npos; at = ini.find("\n[", at + 1))
        ++sections;
    EXPECT_EQ(sections, 2u * (kUsersPerWindow + kUsersPerWindow / 2)) << ini;  // after [links]
}

}  // namespace
}  // namespace kw::test
