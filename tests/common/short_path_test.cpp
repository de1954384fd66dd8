// SPDX-License-Identifier: Apache-2.0
// Shortened paths: the start goes, the holding folder and the file's name stay.

#include "common/short_path.h"

#include <gtest/gtest.h>

namespace kw {
namespace {

// One path with its abbreviations and every form shortenedPaths must return, in order: the whole
// path, then any abbreviated form, then forms with leading folders dropped, each shorter than the
// one before.
struct ShortCase {
    const char* name;
    std::string path;
    std::vector<PathAbbreviation> abbreviations;
    // firstThatFits takes the first match, so this order is what makes the longest fitting form
    // the one shown.
    std::vector<std::string> forms;
    // Gives gtest the case's name for failure output.
    friend void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.name; }
};

class ShortPath : public testing::TestWithParam<ShortCase> { };

TEST_P(ShortPath, KeepsTheHoldingFolderAndTheName)
{
    EXPECT_EQ(shortenedPaths(GetParam().path, GetParam().abbreviations), GetParam().forms);
}

// Each abbreviation pairs a folder prefix with the text that replaces it.
const std::vector<PathAbbreviation> kLinuxHome{{"/home/ann", "~"}};
// The two folders nest; WindowsAppData expects the longer one to win although it is listed second,
// so list order does not decide.
const std::vector<PathAbbreviation> kWindowsFolders{
    {"C:\\Users\\ann", "%USERPROFILE%"}, {"C:\\Users\\ann\\AppData\\Roaming", "%APPDATA%"}};

INSTANTIATE_TEST_SUITE_P(Paths, ShortPath,
    testing::Values(
        ShortCase{"HomeThenLeadingFolders", "/home/ann/customers/shopfront/.htpasswd", kLinuxHome,
            {"/home/ann/customers/shopfront/.htpasswd", "~/customers/shopfront/.htpasswd",
                "\xE2\x80\xA6/shopfront/.htpasswd"}},
        ShortCase{"OutsideHome", "/srv/www/customers/shopfront/.htpasswd", kLinuxHome,
            {"/srv/www/customers/shopfront/.htpasswd", "\xE2\x80\xA6/www/customers/shopfront/.htpasswd",
                "\xE2\x80\xA6/customers/shopfront/.htpasswd", "\xE2\x80\xA6/shopfront/.htpasswd"}},
        // A home folder that only starts like the path's first folder is no abbreviation.
        ShortCase{"NotAPrefixFolder", "/home/anna/site/.htpasswd", kLinuxHome,
            {"/home/anna/site/.htpasswd", "\xE2\x80\xA6/anna/site/.htpasswd", "\xE2\x80\xA6/site/.htpasswd"}},
        ShortCase{"ShortStaysWhole", "/site/.htpasswd", kLinuxHome, {"/site/.htpasswd"}},
        // The longest folder that holds the path gives its name.
        ShortCase{"WindowsAppData", "C:\\Users\\ann\\AppData\\Roaming\\keywarden\\.htpasswd", kWindowsFolders,
            {"C:\\Users\\ann\\AppData\\Roaming\\keywarden\\.htpasswd", "%APPDATA%\\keywarden\\.htpasswd"}},
        ShortCase{"WindowsDeep", "D:\\web\\customers\\shopfront\\.htpasswd", kWindowsFolders,
            {"D:\\web\\customers\\shopfront\\.htpasswd", "\xE2\x80\xA6\\customers\\shopfront\\.htpasswd",
                "\xE2\x80\xA6\\shopfront\\.htpasswd"}}),
    [](const testing::TestParamInfo<ShortCase>& info) { return std::string(info.param.name); });

TEST(ShortPath, TheFirstFormThatFitsIsShown)
{
    const std::vector<std::string> forms = shortenedPaths("/home/ann/customers/shopfront/.htpasswd", kLinuxHome);
    // The predicate compares size(), which counts bytes and not characters.
    const auto within = [](size_t room) { return [room](const std::string& text) { return text.size() <= room; }; };
    // The whole path is 39 bytes, so 100 takes the first form.
    EXPECT_EQ(firstThatFits(forms, within(100)), forms.front());
    // 32 bytes rejects the 39-byte whole path but takes this 31-byte form, the second in the list.
    EXPECT_EQ(firstThatFits(forms, within(32)), "~/customers/shopfront/.htpasswd");
    // Nothing fits: the shortest still names the holding folder.
    EXPECT_EQ(firstThatFits(forms, within(3)), "\xE2\x80\xA6/shopfront/.htpasswd");
}

}  // namespace
}  // namespace kw
