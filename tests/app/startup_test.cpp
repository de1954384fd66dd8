// SPDX-License-Identifier: Apache-2.0
// Start-up: where the tool is found, what is asked when it is not, and how the program ends.

#include "form_fixture.h"
#include "protect/xes.h"
#include "support/hex.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// The tool's file name, as the program looks for it beside itself.
#ifdef _WIN32
constexpr const char* kToolFile = "htpasswd.exe";
#else
constexpr const char* kToolFile = "htpasswd";
#endif

class StartupTest : public FormFixture {
protected:
    fs::path besideProgram() const { return root / "bin" / kToolFile; }
    void putToolBesideProgram() { fs::copy_file(htpasswdPath(), besideProgram()); }
    void storeTool(const std::string& path) { Ini(dataIni()).iniwrite(keys::kLinks, keys::kHtpasswd, path); }
    // A program that runs and prints a usage text, but not the password tool's.
    fs::path standIn() const
    {
#ifdef _WIN32
        return "C:\\windows\\system32\\hostname.exe";
#else
        const fs::path script = root / "bin" / "notepad";
        writeFile(script, "#!/bin/sh\necho 'Usage: notepad [file]' >&2\nexit 2\n");
        fs::permissions(script, fs::perms::owner_all);
        return script;
#endif
    }
};

TEST_F(StartupTest, ToolBesideTheProgramBeatsTheStoredPath)
{
    putToolBesideProgram();
    platform.pathTool = htpasswdPath();
    storeTool("/somewhere/else/htpasswd");
    startAsIs();
    EXPECT_EQ(iniValue(keys::kLinks, keys::kHtpasswd), besideProgram().string());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.fileDialogs.empty());
    EXPECT_FALSE(form->ended());
}

TEST_F(StartupTest, StoredPathOfAFileIsUsed)
{
    const fs::path elsewhere = root / "elsewhere" / kToolFile;
    fs::create_directories(elsewhere.parent_path());
    fs::copy_file(htpasswdPath(), elsewhere);
    platform.pathTool = htpasswdPath();
    storeTool(elsewhere.string());
    startAsIs();
    EXPECT_EQ(iniValue(keys::kLinks, keys::kHtpasswd), elsewhere.string());
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(form->ended());
}

// A path that names no file (here one from the other system) is looked for
// again, as if none were stored, rather than failing the first change.
TEST_F(StartupTest, StoredPathOfNoFileIsLookedForAgain)
{
#ifdef _WIN32
    const std::string foreign = "/opt/keywarden-nowhere/bin/htpasswd";
#else
    const std::string foreign = "C:\\Apache24\\bin\\htpasswd.exe";
#endif
    platform.pathTool = htpasswdPath();
    storeTool(foreign);
    startAsIs();
    EXPECT_EQ(iniValue(keys::kLinks, keys::kHtpasswd), htpasswdPath().string());
    EXPECT_TRUE(platform.messages.empty());

    form.reset();
    platform.pathTool.reset();
    storeTool(foreign);
    platform.fileAnswers.push_back(htpasswdPath().string());
    startAsIs();
    EXPECT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_EQ(iniValue(keys::kLinks, keys::kHtpasswd), htpasswdPath().string());
    EXPECT_FALSE(form->ended());
}

// A data.ini of the classic program: CR LF lines, paths in the ANSI code page
// (here a byte E9, "é" in Windows-1252). The start goes on, and on Windows
// the folders read as the classic program meant them.
TEST_F(StartupTest, ClassicDataIniWithAnsiPathsStarts)
{
    writeFile(dataIni(),
        "[links]\r\nhtpasswd=" + htpasswdPath().string()
            + "\r\nurl1=C:\\sites\\Dossier \xe9\r\nurl2=C:\\sites\\Dossier \xe9\\.htpasswd\r\n");
    startAsIs();
    EXPECT_FALSE(form->ended());
    EXPECT_TRUE(platform.messages.empty());

    form->btn1.click();
    ASSERT_EQ(platform.folderDialogs.size(), 1u);
#ifdef _WIN32
    EXPECT_EQ(platform.folderDialogs[0].initialFolder, "C:\\sites\\Dossier \xc3\xa9");
#else
    EXPECT_EQ(platform.folderDialogs[0].initialFolder, "C:\\sites\\Dossier \xe9");
#endif
    form->btn2.click();
    ASSERT_EQ(platform.fileDialogs.size(), 1u);
    EXPECT_NE(platform.fileDialogs[0].initialFolder.find("Dossier"), std::string::npos);
    EXPECT_FALSE(form->ended());
}

TEST_F(StartupTest, ToolOnThePathIsStored)
{
    platform.pathTool = htpasswdPath();
    startAsIs();
    EXPECT_EQ(iniValue(keys::kLinks, keys::kHtpasswd), htpasswdPath().string());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(StartupTest, NothingFoundAsksThenStoresOnlyThePasswordTool)
{
    // Picked in turn: a program that is not the tool, a file that is no
    // program, and at last the tool itself.
    const std::vector<std::string> refused = {standIn().string(), "/opt/some/file.txt"};
    platform.fileAnswers = {refused[0], "  /opt/some/file.txt  ", htpasswdPath().string()};
    startAsIs();

    ASSERT_EQ(platform.messages.size(), 1u + refused.size());
    const MessageBoxRequest& box = platform.messages[0];
    EXPECT_EQ(box.text,
        "Please find the file 'htpasswd.exe' usually located in the   \r\n"
        "BIN folder of your Apache server installation.");
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.title, "htpasswd.exe");

    // Each refusal says why, and asks again; nothing is stored before the tool.
    for (size_t i = 0; i < refused.size(); ++i) {
        const MessageBoxRequest& no = platform.messages[1 + i];
        EXPECT_EQ(no.text.rfind(refused[i] + " is not Apache's htpasswd", 0), 0u) << no.text;
        EXPECT_EQ(no.icon, MsgIcon::Exclamation);
    }
    ASSERT_EQ(platform.fileDialogs.size(), 1u + refused.size());
    const FileOpenRequest& dialog = platform.fileDialogs[0];
    EXPECT_EQ(dialog.title, "Open Apache htpasswd win32 program");
    EXPECT_EQ(dialog.initialFolder, homeFolder().string());
    ASSERT_EQ(dialog.filters.size(), 2u);
#ifdef _WIN32
    EXPECT_EQ(dialog.filters[0], (FileFilter{"Htpasswd binary file (*.exe)", "*.exe"}));
#else
    EXPECT_EQ(dialog.filters[0].second, "htpasswd");
#endif
    EXPECT_EQ(dialog.filters[1], (FileFilter{"All Files (*.*)", "*.*"}));

    EXPECT_EQ(iniValue(keys::kLinks, keys::kHtpasswd), htpasswdPath().string());
    EXPECT_FALSE(form->ended());
    EXPECT_EQ(form->oldflag, "0");
}

TEST_F(StartupTest, ANonToolPickedThenCancelledEndsWithNothingStored)
{
    platform.fileAnswers = {standIn().string()};
    startAsIs();
    EXPECT_TRUE(form->ended());
    EXPECT_EQ(platform.fileDialogs.size(), 2u);
    EXPECT_FALSE(fs::exists(dataIni()) && !iniValue(keys::kLinks, keys::kHtpasswd).empty());
}

TEST_F(StartupTest, CancelEndsTheProgramAndLeavesDataIniUnchanged)
{
    writeFile(dataIni(), "[links]\r\nurl1=/srv/www\r\n");
    startAsIs();
    EXPECT_TRUE(form->ended());
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(readFile(dataIni()), "[links]\r\nurl1=/srv/www\r\n");
    EXPECT_TRUE(form->keys.xorkey.empty());  // nothing after the cancel ran
}

TEST_F(StartupTest, LoadLaysOutTheCompactWindowAndPreparesTheKeys)
{
    start();
    EXPECT_EQ(form->window.geometry().height, 3480 + Form1::kAddedOptionsRow + Form1::kStatusLineHeight);
    EXPECT_EQ(form->Command1.caption(), "Make .htpasswd file...");
    EXPECT_FALSE(form->List1.visible());
    EXPECT_EQ(form->oldflag, "0");
    EXPECT_FALSE(form->keys.xorkey.empty());
    EXPECT_FALSE(form->keys.xeskey.empty());
}

TEST_F(StartupTest, AdministratorsKeysReplaceTheBuiltInOnes)
{
    const Module1 builtIn = prepareKeys(builtInKeyPairs());
    // Made as the built-in pairs are: both enciphered on one object, the xor key first.
    XES xes;
    const std::string xorCipher = xes.Encrypt("Q-key", "deciphers-xor");
    const std::string xesCipher = xes.Encrypt("our own xes key", "deciphers-xes");
    const std::string keysIni = (dataFolder() / "keys.ini").string();
    Ini ini;
    ini.iniwrite("protection", "xorkey_cipher", toHex(xorCipher), keysIni);
    ini.iniwrite("protection", "xorkey_key", toHex("deciphers-xor"), keysIni);
    ini.iniwrite("protection", "xeskey_cipher", toHex(xesCipher), keysIni);
    ini.iniwrite("protection", "xeskey_key", toHex("deciphers-xes"), keysIni);
    start();
    EXPECT_EQ(form->keys.xorkey, "Q-key");
    EXPECT_EQ(form->keys.xeskey, "our own xes key");

    // A pair that deciphers to nothing would break every remembered password:
    // the built-in keys stand in.
    std::string emptyCipher;
    for (int cell = 0; cell < 16 && emptyCipher.empty(); ++cell)
        for (int code = 0; code < 256; ++code) {
            std::string candidate(16, 'a');
            candidate[cell] = static_cast<char>(code);
            if (XES().Decrypt(candidate, "wrong").empty()) {
                emptyCipher = candidate;
                break;
            }
        }
    ASSERT_EQ(emptyCipher.size(), 16u);
    ini.iniwrite("protection", "xorkey_key", toHex("wrong"), keysIni);
    ini.iniwrite("protection", "xorkey_cipher", toHex(emptyCipher), keysIni);
    startAsIs();
    EXPECT_EQ(form->keys.xorkey, builtIn.xorkey);
    EXPECT_EQ(form->keys.xeskey, builtIn.xeskey);
}

TEST_F(StartupTest, EveryWayOutRemovesTheScratchFile)
{
    start();
    writeFile(tmpDat(), "x");
    form->Form_QueryUnload();
    EXPECT_FALSE(fs::exists(tmpDat()));
    form->Form_Unload();  // finds nothing, says nothing
    EXPECT_FALSE(form->ended());

    writeFile(tmpDat(), "x");
    form->Command2.click();
    EXPECT_FALSE(fs::exists(tmpDat()));
    EXPECT_TRUE(form->ended());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(StartupTest, QuitWithoutAScratchFileStillEnds)
{
    start();
    form->Command2.click();
    EXPECT_TRUE(platform.ended);
}

}  // namespace
}  // namespace kw::test
