// SPDX-License-Identifier: Apache-2.0
// Remembered passwords under the account's own keys, which the system's secret
// store keeps (the Secret Service on Linux, DPAPI on Windows): their owner sees
// them, a data.ini copied to another home shows none, entries written under the
// built-in keys still read and are written anew under the account's, and
// without a store the built-in keys serve, as the status line says.

#include "app/form_fixture.h"
#include "protect/remembered_password.h"
#include "support/named_text.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// Whether the system's store answers here; the test session of CI requires it.
bool secretStoreAnswers()
{
    static const bool answers = [] {
        TempFolder probe;
        fs::create_directories(probe / "data");
        return sys::accountSecret(probe / "data", kAccountSecretBytes).has_value();
    }();
    return answers;
}

bool secretStoreRequired()
{
    const char* required = std::getenv("KEYWARDEN_TEST_SECRET_SERVICE");
    return required && std::string(required) == "required";
}

// A second home: its own data folder, a window of its own, the same password files.
struct Home {
    TempFolder root;
    ScriptedPlatform platform{root.path()};
    std::unique_ptr<Form1> form;

    fs::path dataIni() const { return root / "data" / "data.ini"; }
};

class AccountKeysTest : public FormFixture {
protected:
    void SetUp() override
    {
        if (!secretStoreAnswers()) {
            if (secretStoreRequired())
                FAIL() << "the secret store of the test session does not answer";
            GTEST_SKIP() << "no secret store answers here (the test session provides one)";
        }
    }

    // A window on this home's data folder, with or without the system's store.
    void startHere(bool withStore)
    {
        platform.systemSecretStore = withStore;
        start();
        fs::create_directories(site());
    }

    // Alice and bob in the site's file, alice's password remembered.
    void rememberAlice(bool withStore)
    {
        startHere(withStore);
        makeFile(siteFile(), {{"bob", "pw-b"}});
        openFile(siteFile());
        submit("alice", "alice's-secret");
        ASSERT_EQ(form->txt3.text(), hashIn(siteFile(), "alice"));
    }

    // What the window shows as `user`'s password once the file is open and the user selected.
    static std::string shownFor(Form1& window, ScriptedPlatform& at, const fs::path& file, const std::string& user)
    {
        at.fileAnswers.push_back(file.string());
        window.btn2.click();
        const auto& items = window.List1.items();
        const auto it = std::find(items.begin(), items.end(), user);
        if (it == items.end())
            return "<not listed>";
        window.List1.setListIndex(static_cast<int>(it - items.begin()));
        return window.txt2.text();
    }

    // A new start in this home.
    std::string shownAfterRestart(bool withStore, const std::string& user)
    {
        platform.systemSecretStore = withStore;
        startAsIs();
        return shownFor(*form, platform, siteFile(), user);
    }

    // data.ini copied into another home (a backup, a copied profile), read there.
    std::string shownInAnotherHome(bool withStore, const std::string& user)
    {
        Home other;
        fs::create_directories(other.root / "data");
        fs::copy_file(dataIni(), other.dataIni());
        other.platform.systemSecretStore = withStore;
        other.form = std::make_unique<Form1>(other.platform);
        other.form->Form_Load();
        return shownFor(*other.form, other.platform, siteFile(), user);
    }
};

struct Row {
    const char* name;
    bool storedWithStore;  // a store kept the account's keys when the password was remembered
    bool readWithStore;    // and when it is read
    bool anotherHome;      // read from a copy of data.ini in another home
    const char* shown;
    friend void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
};

const Row kRows[] = {
    {"OwnerSeesThePassword", true, true, false, "alice's-secret"},
    {"CopiedDataIniShowsNothing", true, true, true, "no_data_found"},
    {"CopiedDataIniWithoutAStoreShowsNothing", true, false, true, "no_data_found"},
    {"EntryUnderTheBuiltInKeysStillReads", false, true, false, "alice's-secret"},
    // Without a store the built-in keys only obscure: a copy gives the password away.
    {"NoStoreBuiltInKeysServe", false, false, true, "alice's-secret"},
};

class AccountKeysRowTest : public AccountKeysTest, public ::testing::WithParamInterface<Row> { };

TEST_P(AccountKeysRowTest, ShowsTheRememberedPasswordToItsOwnerAlone)
{
    const Row& row = GetParam();
    rememberAlice(row.storedWithStore);
    const std::string shown = row.anotherHome ? shownInAnotherHome(row.readWithStore, "alice")
                                              : shownAfterRestart(row.readWithStore, "alice");
    EXPECT_EQ(shown, row.shown);
    EXPECT_TRUE(passwordMatches(siteFile(), "alice", "alice's-secret"));
}

INSTANTIATE_TEST_SUITE_P(Rows, AccountKeysRowTest, ::testing::ValuesIn(kRows), CaseName{});

// The status line says it at start-up when remembered passwords are only obscured.
TEST_F(AccountKeysTest, StatusLineSaysWhenOnlyTheBuiltInKeysServe)
{
    startHere(false);
    EXPECT_EQ(form->status.outcome(), Form1::kOnlyObscured);
    EXPECT_FALSE(form->keys.earlier);
    startHere(true);
    EXPECT_NE(form->status.outcome(), Form1::kOnlyObscured);
    ASSERT_TRUE(form->keys.earlier);
    EXPECT_NE(form->keys.xeskey, form->keys.earlier->xeskey);
    // The same keys at every start of this home.
    const Module1 first = form->keys;
    startHere(true);
    EXPECT_EQ(form->keys.xorkey, first.xorkey);
    EXPECT_EQ(form->keys.xeskey, first.xeskey);
}

// An entry written under the built-in keys reads, and the next store of that
// user's password writes it under the account's keys: a copy then gives nothing.
TEST_F(AccountKeysTest, EntryUnderTheBuiltInKeysIsWrittenAnewUnderTheAccounts)
{
    rememberAlice(false);
    EXPECT_EQ(shownAfterRestart(true, "alice"), "alice's-secret");
    form->Command1.click();  // the password shown, stored again
    const std::string hash = hashIn(siteFile(), "alice");
    ASSERT_EQ(form->txt3.text(), hash);
    const Module1 builtInOnly{form->keys.earlier->xorkey, form->keys.earlier->xeskey, std::nullopt};
    XES xes;
    EXPECT_EQ(recallRemembered(form->ini, xes, builtInOnly, hash), "");
    EXPECT_EQ(shownAfterRestart(true, "alice"), "alice's-secret");
    EXPECT_EQ(shownInAnotherHome(true, "alice"), "no_data_found");
}

}  // namespace
}  // namespace kw::test
