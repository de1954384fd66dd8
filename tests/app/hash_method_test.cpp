// SPDX-License-Identifier: Apache-2.0
// bcrypt beside MD5 and SHA: made, updated, remembered and kept; a selected user
// brings their method; a weaker method for a listed user is asked first.

#include "form_fixture.h"
#include "passfile/hash_method.h"
#include "support/named_text.h"
#include "support/run_program.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class HashMethodTest : public FormFixture {
protected:
    // Adds `user` to `file` with the tool itself, hashed by `flag` ("-B", "-m", "-s", "-d", "-p").
    static void addWithTool(
        const fs::path& file, const std::string& flag, const std::string& user, const std::string& password)
    {
        std::vector<std::string> argv{htpasswdPath().string()};
        if (!fs::exists(file))
            argv.push_back("-c");
        argv.insert(argv.end(), {flag + "b", file.string(), user, password});
        ASSERT_EQ(runForExitStatus(argv), 0);
    }
    void restart()
    {
        form.reset();
        startAsIs();
    }
    std::string chosenMethod() const
    {
        for (const OptionButton* option : {&form->md5, &form->sha, &form->bcrypt})
            if (option->value())
                return option->caption();
        return "none";
    }
};

TEST_F(HashMethodTest, BcryptIsMadeUpdatedCheckedRememberedAndOfferedAgain)
{
    startWithSite();
    form->bcrypt.setValue(true);
    makeInFolder(site(), "alice", "Alice-pw1");
    ASSERT_TRUE(platform.messages.empty()) << platform.messageTexts().front();
    const std::string made = hashIn(siteFile(), "alice");
    EXPECT_EQ(hashMethodOf(made), HashMethod::Bcrypt) << made;
    EXPECT_TRUE(passwordMatches(siteFile(), "alice", "Alice-pw1"));
    EXPECT_EQ(runsMeant().back()[2], "-Bi");
    // Remembered under the bcrypt hash, whose "$", "/" and "." name a section.
    EXPECT_FALSE(iniValue(made, keys::kPass).empty());
    EXPECT_EQ(iniValue(keys::kLinks, keys::kBcrypt), "1");

    // The next start offers bcrypt again, and recalls the password.
    restart();
    EXPECT_EQ(chosenMethod(), "bcrypt");
    openFile(siteFile());
    form->md5.setValue(true);
    form->List1.setListIndex(0);
    EXPECT_EQ(form->txt2.text(), "Alice-pw1");
    EXPECT_EQ(chosenMethod(), "bcrypt");

    // An update keeps bcrypt; the new hash's entry comes, the old one's stays
    // (no one file can tell that another does not hold that hash).
    submit("alice", "Alice-pw2");
    const std::string updated = hashIn(siteFile(), "alice");
    EXPECT_EQ(hashMethodOf(updated), HashMethod::Bcrypt);
    EXPECT_NE(updated, made);
    EXPECT_TRUE(passwordMatches(siteFile(), "alice", "Alice-pw2"));
    EXPECT_FALSE(iniValue(made, keys::kPass).empty());
    form->List1.setListIndex(-1);
    form->List1.setListIndex(0);
    EXPECT_EQ(form->txt2.text(), "Alice-pw2");
    EXPECT_TRUE(platform.messages.empty()) << platform.messageTexts().front();

    form->btncheck.click();
    EXPECT_EQ(form->status.outcome(), "check: alice's password is right");

    // A change with MD5 gives up the kept choice: the classic start again.
    form->md5.setValue(true);
    submit("bob", "Bob-pw1");
    EXPECT_EQ(iniValue(keys::kLinks, keys::kBcrypt), "");
    restart();
    EXPECT_EQ(chosenMethod(), "MD5");
}

TEST_F(HashMethodTest, BcryptCostIsCheckedGivenKeptAndTakenFromAListedUser)
{
    startWithSite();
    form->bcrypt.setValue(true);
    // The box keeps two digits; a cost the tool would refuse is said before anything runs.
    form->txtcost.setText("1x7");
    EXPECT_EQ(form->txtcost.text(), "1");
    for (const char* wrong : {"3", "18", "0"}) {
        form->txtcost.setText(wrong);
        makeInFolder(site(), "alice", "Alice-pw1");
        EXPECT_EQ(platform.messageTexts().back(),
            "The bcrypt cost is a number from 4 to 17 (empty: the tool's default).")
            << wrong;
        EXPECT_EQ(form->focused(), &form->txtcost);
    }
    EXPECT_TRUE(platform.runs.empty());
    EXPECT_FALSE(fs::exists(siteFile()));
    platform.messages.clear();

    form->txtcost.setText("6");
    makeInFolder(site(), "alice", "Alice-pw1");
    ASSERT_TRUE(platform.messages.empty()) << platform.messageTexts().front();
    EXPECT_TRUE(hashIn(siteFile(), "alice").starts_with("$2y$06$")) << hashIn(siteFile(), "alice");
    EXPECT_EQ(iniValue(keys::kLinks, keys::kBcryptCost), "6");
    restart();
    EXPECT_EQ(form->txtcost.text(), "6");

    // A user made at another cost brings it, as they bring their method.
    ASSERT_EQ(test::runForExitStatus({htpasswdPath().string(), "-bB", "-C", "9", siteFile().string(), "carol", "pw"}), 0);
    openFile(siteFile());
    form->md5.setValue(true);
    form->List1.setListIndex(form->List1.findExact("carol"));
    EXPECT_EQ(chosenMethod(), "bcrypt");
    EXPECT_EQ(form->txtcost.text(), "9");
}

struct MethodOfHashCase {
    const char* name;
    const char* flag;      // how the tool made the user's hash
    const char* selected;  // the option selecting the user chooses
    friend void PrintTo(const MethodOfHashCase& c, std::ostream* os) { *os << c.name; }
};

class MethodOfListedUser : public HashMethodTest, public testing::WithParamInterface<MethodOfHashCase> { };

// crypt() is not offered by the tool on Windows.
bool toolLacks(const std::string& flag)
{
#ifdef _WIN32
    return flag == "-d";
#else
    (void)flag;
    return false;
#endif
}

TEST_P(MethodOfListedUser, SelectingAUserChoosesTheMethodOfTheirHash)
{
    if (toolLacks(GetParam().flag))
        GTEST_SKIP() << "the tool has no " << GetParam().flag;
    startWithSite();
    addWithTool(siteFile(), GetParam().flag, "alice", "pw-1");
    form->sha.setValue(true);  // a choice that only an MD5 or bcrypt hash changes
    openFile(siteFile());
    form->List1.setListIndex(0);
    EXPECT_EQ(chosenMethod(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(Hashes, MethodOfListedUser,
    testing::Values(MethodOfHashCase{"Md5", "-m", "MD5"}, MethodOfHashCase{"Sha", "-s", "SHA"},
        MethodOfHashCase{"Bcrypt", "-B", "bcrypt"}, MethodOfHashCase{"CryptLeavesTheChoice", "-d", "SHA"},
        MethodOfHashCase{"PlainLeavesTheChoice", "-p", "SHA"}),
    CaseName{});

struct WeakerCase {
    const char* name;
    const char* held;    // the tool's flag for the user's hash in the file
    const char* chosen;  // the option chosen for the update
    bool asks;
    friend void PrintTo(const WeakerCase& c, std::ostream* os) { *os << c.name; }
};

class WeakerMethod : public HashMethodTest, public testing::WithParamInterface<WeakerCase> {
protected:
    void chooseAndSubmit(const std::string& user)
    {
        for (OptionButton* option : {&form->md5, &form->sha, &form->bcrypt})
            if (option->caption() == GetParam().chosen)
                option->setValue(true);
        submit(user, "new-pw");
    }
};

TEST_P(WeakerMethod, AListedUserIsMovedToAWeakerMethodOnlyAfterOk)
{
    if (toolLacks(GetParam().held))
        GTEST_SKIP() << "the tool has no " << GetParam().held;
    startWithSite();
    addWithTool(siteFile(), GetParam().held, "alice", "old-pw");
    openFile(siteFile());
    const std::string fileBefore = readFile(siteFile());
    const std::string iniBefore = readFile(dataIni());

    platform.messageAnswers.push_back(MsgAnswer::Cancel);
    chooseAndSubmit("alice");
    if (GetParam().asks) {
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(box(platform.messages[0]),
            "[alice's password is now stored with " + methodName(hashMethodOf(hashIn(siteFile(), "alice")))
                + ".\r\nStore it with the weaker " + GetParam().chosen + " instead?] icon=exclamation ok/cancel "
                + "default=2 title=[Hash method]");
        EXPECT_EQ(readFile(siteFile()), fileBefore);
        EXPECT_EQ(readFile(dataIni()), iniBefore);
        EXPECT_TRUE(platform.runs.empty());

        platform.messageAnswers.push_back(MsgAnswer::Ok);
        chooseAndSubmit("alice");
    } else {
        EXPECT_TRUE(platform.messages.empty()) << platform.messageTexts().front();
    }
    EXPECT_TRUE(passwordMatches(siteFile(), "alice", "new-pw"));
    EXPECT_EQ(methodName(hashMethodOf(hashIn(siteFile(), "alice"))), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(Methods, WeakerMethod,
    testing::Values(WeakerCase{"BcryptToMd5Asks", "-B", "MD5", true}, WeakerCase{"BcryptToShaAsks", "-B", "SHA", true},
        WeakerCase{"Md5ToShaAsks", "-m", "SHA", true}, WeakerCase{"Md5ToBcryptGoesOn", "-m", "bcrypt", false},
        WeakerCase{"ShaToMd5GoesOn", "-s", "MD5", false}, WeakerCase{"SameMethodGoesOn", "-B", "bcrypt", false},
        WeakerCase{"CryptToShaGoesOn", "-d", "SHA", false}),
    CaseName{});

TEST_F(HashMethodTest, AUserNotInTheFileIsNeverAsked)
{
    startWithSite();
    addWithTool(siteFile(), "-B", "alice", "old-pw");
    openFile(siteFile());
    form->sha.setValue(true);
    submit("bob", "bob-pw");
    EXPECT_TRUE(platform.messages.empty()) << platform.messageTexts().front();
    EXPECT_EQ(hashMethodOf(hashIn(siteFile(), "bob")), HashMethod::Sha);
}

}  // namespace
}  // namespace kw::test
