// SPDX-License-Identifier: Apache-2.0
#pragma once
// A window on a scripted platform in a temporary folder, with the real htpasswd.

#include "app/form1.h"
#include "platform/system.h"
#include "settings/settings_keys.h"
#include "support/run_program.h"
#include "support/scripted_platform.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <memory>

namespace kw::test {

// Messages that several workflows show.
inline const MessageBoxRequest kSomethingWrong{"Something wrong...   ", MsgIcon::Critical, MsgButtons::Ok, 1, ""};
inline const MessageBoxRequest kNotCreated{".htpasswd not created!   ", MsgIcon::Critical, MsgButtons::Ok, 1, ""};

class FormFixture : public ::testing::Test {
protected:
    TempFolder root;
    ScriptedPlatform platform{root.path()};
    std::unique_ptr<Form1> form;

    std::filesystem::path dataIni() const { return root / "data" / "data.ini"; }
    std::filesystem::path tmpDat() const { return root / "data" / "tmp.dat"; }
    std::filesystem::path dataFolder() const { return root / "data"; }
    std::filesystem::path homeFolder() const { return root / "home"; }
    // A folder of the user's own for password files, and the file in it.
    std::filesystem::path site() const { return root / "site"; }
    std::filesystem::path siteFile() const { return root / "site" / ".htpasswd"; }

    // start(), with the folder for password files made.
    void startWithSite()
    {
        start();
        std::filesystem::create_directories(site());
    }

    // Makes the window and loads it with the real tool stored in data.ini.
    void start()
    {
        Ini(dataIni()).iniwrite(keys::kLinks, keys::kHtpasswd, htpasswdPath().string());
        startAsIs();
    }
    // Makes the window and loads it with data.ini and the folders as the test left them.
    void startAsIs()
    {
        form = std::make_unique<Form1>(platform);
        form->Form_Load();
    }

    std::string iniValue(const std::string& section, const std::string& key) const
    {
        return Ini(dataIni()).iniread(section, key);
    }

    // Creates a password file with the real tool: {user, password} pairs, MD5.
    static void makeFile(
        const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& users)
    {
        bool first = true;
        for (const auto& [user, password] : users) {
            std::vector<std::string> argv{htpasswdPath().string()};
            if (first)
                argv.push_back("-c");
            argv.insert(argv.end(), {"-mb", file.string(), user, password});
            runAndWait(argv);
            first = false;
        }
    }

    // Opens `file` through btn2 (the dialog answers with it).
    void openFile(const std::filesystem::path& file)
    {
        platform.fileAnswers.push_back(file.string());
        form->btn2.click();
    }

    // Makes a new file in `folder` through btn1 and Command1.
    void makeInFolder(const std::filesystem::path& folder, const std::string& user, const std::string& password)
    {
        platform.folderAnswers.push_back(folder.string());
        form->btn1.click();
        form->txt1.setText(user);
        form->txt2.setText(password);
        form->Command1.click();
    }

    // The user names of a password file on disk.
    static std::vector<std::string> usersIn(const std::filesystem::path& file)
    {
        std::vector<std::string> users;
        const std::string content = readFile(file);
        size_t pos = 0;
        while (pos < content.size()) {
            size_t end = content.find('\n', pos);
            if (end == std::string::npos)
                end = content.size();
            const std::string line = content.substr(pos, end - pos);
            if (!line.empty())
                users.push_back(line.substr(0, line.find(':')));
            pos = end + 1;
        }
        return users;
    }

    // Adds or updates a user through the window, in whatever mode it is in.
    void submit(const std::string& user, const std::string& password)
    {
        form->txt1.setText(user);
        form->txt2.setText(password);
        form->Command1.click();
    }

    // The hash text of `user` in a password file on disk, as the file writes it.
    static std::string hashIn(const std::filesystem::path& file, const std::string& user)
    {
        const std::string content = readFile(file);
        const std::string head = user + ":";
        for (size_t pos = 0; pos < content.size();) {
            size_t end = content.find('\n', pos);
            if (end == std::string::npos)
                end = content.size();
            std::string line = content.substr(pos, end - pos);
            // htpasswd.exe ends its lines with CR LF.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.compare(0, head.size(), head) == 0)
                return line.substr(line.rfind(':') + 1);
            pos = end + 1;
        }
        return {};
    }

    // Whether the real tool itself accepts `password` for `user` in `file`.
    static bool passwordMatches(const std::filesystem::path& file, const std::string& user, const std::string& password)
    {
        return runForExitStatus({htpasswdPath().string(), "-vb", file.string(), user, password}) == 0;
    }

    // A run as the window meant it: the tool works on a private copy in the
    // data folder ("<name>.keywarden-XXXXXX"), named here by the file itself.
    static std::vector<std::string> meant(std::vector<std::string> argv, const std::string& file)
    {
        constexpr std::string_view kTail = ".keywarden-";
        for (std::string& arg : argv)
            if (const size_t at = arg.rfind(kTail); at != std::string::npos && arg.size() == at + kTail.size() + 6)
                arg = file;
        return argv;
    }
    // The runs that change the file, as the window meant them; the tool's
    // check of the new hash (on a one-line file of its own) left out.
    std::vector<std::vector<std::string>> runsMeant() const
    {
        std::vector<std::vector<std::string>> all;
        for (const auto& run : platform.runs)
            if (run.size() < 2 || run[1] != "-vi")
                all.push_back(meant(run, form ? form->targetFile() : std::string{}));
        return all;
    }

    // A message box in one line, so that a wrong one shows whole in a failure.
    static std::string box(const MessageBoxRequest& m)
    {
        static const char* const icons[] = {"none", "critical", "exclamation", "information"};
        return "[" + m.text + "] icon=" + icons[static_cast<int>(m.icon)]
            + (m.buttons == MsgButtons::Ok ? " ok" : " ok/cancel") + " default=" + std::to_string(m.defaultButton)
            + " title=[" + m.title + "]";
    }
    std::vector<std::string> boxesShown() const
    {
        std::vector<std::string> shown;
        for (const auto& m : platform.messages)
            shown.push_back(box(m));
        return shown;
    }
};

}  // namespace kw::test
