// The main operation: make a new password file, or add or update one user.

#include "app/form1.h"
#include "passfile/password_file_reader.h"
#include "protect/remembered_password.h"
#include "settings/settings_keys.h"
#include "tool/shellwait.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace kw {

namespace {

// The hash a password file gives `user` (the first record of that name), or
// empty text when it has none or cannot be read.
std::string hashInFile(const std::string& file, const std::string& user)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const PasswordFileRecords records = readRecords(toCrLf(content.str()));
    for (size_t i = 0; i < records.users.size(); ++i)
        if (records.users[i] == user)
            return records.hashes[i];
    return {};
}

}  // namespace

std::string Form1::currentHashOf(const std::string& user, const std::string& file) const
{
    // In the "Old file" mode the lists hold the users of that very file.
    if (Option2.value()) {
        const int i = lstuser.findExact(user);
        return i < 0 ? std::string() : lstpass.item(i);
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return {};
    return hashInFile(file, user);
}

void Form1::Command1_Click()
{
    try {
        XES xes([this] { platform_.doEvents(); });

        if (txt1.text().empty() || txt2.text().empty()) {
            message("Something missing...   ", MsgIcon::Exclamation);
            if (txt2.text().empty())
                setFocus(txt2);
            if (txt1.text().empty())
                setFocus(txt1);
            return;
        }
        if (txt2.text() == "no_data_found") {
            message("Put a password please...   ", MsgIcon::Exclamation);
            setFocus(txt2);
            txt2.setText({});
            return;
        }

        std::string target;
        if (Option1.value()) {
            target = targetFile();
            if (txtold.text() == target
                && message("Overwrite the existing .htpasswd file?   ", MsgIcon::Exclamation, MsgButtons::OkCancel, 2,
                       "New file")
                    != MsgAnswer::Ok)
                return;
            std::error_code ec;
            if (std::filesystem::is_regular_file(target, ec) && lstuser.selectedText() != txt1.text()
                && message("Overwrite the existing .htpasswd file?   ", MsgIcon::Information, MsgButtons::OkCancel, 1,
                       "New file")
                    != MsgAnswer::Ok)
                return;
        }
        if (Option2.value()) {
            if (txtold.text().empty()) {
                message("Open an Appach password file before   ", MsgIcon::Information, MsgButtons::Ok, 1, "Old file");
                return;
            }
            if (ck2.value() == 1 && List1.listCount() >= 2
                && message("Warning!\r\n"
                           "All data users will be deleted.\r\n"
                           "If you want updating data for severals users,   \r\n"
                           "don't use the 'One user' option.",
                       MsgIcon::Exclamation, MsgButtons::OkCancel, 2, "Users list")
                    != MsgAnswer::Ok)
                return;
            target = targetFile();
        }

        const std::string hashBefore = currentHashOf(txt1.text(), target);

        const HashLetter letter = md5.value() ? 'm' : 's';
        const std::string toolPath = ini.iniread(keys::kLinks, keys::kHtpasswd);
        const CommandLine command = ck2.value() == 1
            ? createCommandLine(toolPath, letter, target, txt1.text(), txt2.text())
            : updateCommandLine(toolPath, letter, target, txt1.text(), txt2.text());
        shellwait(platform_, command);

        explore();

        // Only a user the read-back found gets a remembered password (a section
        // without a name would serve nobody), and only when the tool gave that
        // user a new hash: a run that changed nothing must not put a password
        // the file does not hold in place of the one remembered for that hash.
        if (ck1.value() == 1 && lstpass.listIndex() >= 0 && lstpass.selectedText() != hashBefore)
            storeRemembered(ini, xes, keys, lstpass.selectedText(), txt2.text());

        tmpkill();
        txt3.setEnabled(true);
        txt3.setText(lstpass.selectedText());
    } catch (...) {
        message("Something wrong...   ", MsgIcon::Critical);
        // The next start asks for the tool again.
        ini.inikeykill(keys::kLinks, keys::kHtpasswd);
        tmpkill();
        endProgram();
    }
}

}  // namespace kw
