// SPDX-License-Identifier: Apache-2.0
// Every write of data.ini that fails is said, with what it means; the action
// itself goes on.

#include "form_fixture.h"
#include "support/file_size_limit.h"
#include "support/named_text.h"

#include <functional>

namespace kw::test {
namespace {

namespace fs = std::filesystem;

class SettingsWrite;

struct WriteCase {
    const char* name;
    std::function<void(SettingsWrite&, const fs::path&)> act;  // under a full disk
    const char* consequence;                                   // after "data.ini could not be written:\r\n"
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsWrite : public FormFixture, public testing::WithParamInterface<WriteCase> {
public:
    using FormFixture::form;
    using FormFixture::platform;
};

const WriteCase kWriteCases[] = {
    {"FolderOfANewFile",
        [](SettingsWrite& t, const fs::path& site) {
            t.platform.folderAnswers.push_back(site.string());
            t.form->btn1.click();
        },
        "the next folder dialog will not start in this folder."},
    {"FileOpened",
        [](SettingsWrite& t, const fs::path& site) { t.form->openHandedFile((site / ".htpasswd").string()); },
        "the next open dialog will not start at this file."},
};

TEST_P(SettingsWrite, AFailedWriteIsSaid)
{
    startWithSite();
    makeFile(siteFile(), {{"alice", "pw-a"}});
    // data.ini beyond what the "disk" takes: any write of it fails.
    writeFile(dataIni(), readFile(dataIni()) + "; " + std::string(6000, 'x') + "\n");
    const std::string before = readFile(dataIni());
    {
        FileSizeLimit full(4096);
        GetParam().act(*this, site());
    }
    EXPECT_EQ(platform.messageTexts(),
        (std::vector<std::string>{std::string("data.ini could not be written:\r\n") + GetParam().consequence}));
    EXPECT_EQ(readFile(dataIni()), before);
}

INSTANTIATE_TEST_SUITE_P(Writes, SettingsWrite, testing::ValuesIn(kWriteCases), CaseName{});

}  // namespace
}  // namespace kw::test
