// Reading the current password file back into the user lists.

#include "app/form1.h"
#include "passfile/password_file_reader.h"

#include <fstream>
#include <optional>
#include <system_error>

namespace kw {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readWholeFile(const fs::path& path)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // One read into a string of the file's size: a file of a million users is
    // tens of megabytes. A file that grows meanwhile is read on to its end.
    std::string content;
    const auto size = fs::file_size(path, ec);
    content.resize(ec ? 0 : static_cast<size_t>(size));
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<size_t>(in.gcount()));
    if (in) {
        char buffer[1 << 16];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
            content.append(buffer, static_cast<size_t>(in.gcount()));
    }
    if (in.bad())
        return std::nullopt;
    return content;
}

bool writeWholeFile(const fs::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // It holds the users' hashes: for the owner's eyes only.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    return !out.fail();
}

}  // namespace

void Form1::explore()
{
    tmp.setText({});
    // The lists are emptied; what they held serves again as storage for the
    // new read, since the same file is read again and again.
    std::vector<std::string> listed = List1.takeItems();
    std::vector<std::string> users = lstuser.takeItems();
    std::vector<std::string> hashes = lstpass.takeItems();

    const auto fail = [this] { message(".htpasswd not created!   ", MsgIcon::Critical); };

    tmpkill();
    std::error_code ec;
    if (fs::exists(tmpDatPath(), ec))
        return fail();

    auto content = readWholeFile(targetFile());
    if (!content)
        return fail();

    tmp.setText(toCrLf(*content));
    content.reset();
    if (!writeWholeFile(tmpDatPath(), tmp.text()))
        return fail();

    // The scratch copy holds exactly the text of tmp, so the records are read from there.
    const bool complete = readRecordsInto(tmp.text(), users, hashes);
    lstuser.setItems(std::move(users));
    lstpass.setItems(std::move(hashes));
    if (!complete)
        return fail();

    int selected = -1;
    if (!txt1.text().empty()) {
        const auto& names = lstuser.items();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == txt1.text()) {
                selected = static_cast<int>(i);
                break;
            }
    }
    lstuser.setListIndex(selected);
    lstpass.setListIndex(selected);

    listed = lstuser.items();
    List1.setItems(std::move(listed));
    btndel.setEnabled(List1.listCount() > 0);
}

}  // namespace kw
