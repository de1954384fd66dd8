// Reading the current password file back into the user lists.

#include "app/form1.h"
#include "passfile/password_file_reader.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

namespace kw {

namespace fs = std::filesystem;

namespace {

// The whole file into the reader's buffer, read once into storage sized for
// it; how many bytes were read. A file that grows meanwhile is read on to its end.
std::optional<size_t> readWholeFile(const fs::path& path, PasswordFileReader& reader)
{
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    const auto size = fs::file_size(path, ec);
    const std::span<char> room = reader.buffer(ec ? 0 : static_cast<size_t>(size));
    in.read(room.data(), static_cast<std::streamsize>(room.size()));
    auto count = static_cast<size_t>(in.gcount());
    if (in) {
        char piece[1 << 16];
        while (in.read(piece, sizeof piece) || in.gcount() > 0) {
            const auto got = static_cast<size_t>(in.gcount());
            std::copy_n(piece, got, reader.extend(count, got).data());
            count += got;
        }
    }
    if (in.bad())
        return std::nullopt;
    return count;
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

// The lists over the records, with txt1's user selected; false when a line
// without ":" stopped the read (the records before it are in lstuser and
// lstpass, List1 stays empty).
bool listRecords(Form1& form, const std::shared_ptr<const RecordTable>& records)
{
    form.lstuser.setRecords(records, RecordColumn::Users);
    form.lstpass.setRecords(records, RecordColumn::Hashes);
    if (!records->complete())
        return false;
    const int selected = form.txt1.text().empty() ? -1 : form.lstuser.findExact(form.txt1.text());
    form.lstuser.setListIndex(selected);
    form.lstpass.setListIndex(selected);
    // List1 shows the names of lstuser, the same strings.
    form.List1.setRecords(records, RecordColumn::Users);
    form.btndel.setEnabled(form.List1.listCount() > 0);
    return true;
}

}  // namespace

void Form1::explore()
{
    // Emptied first, so that no control holds the last read's records and the
    // reader can fill their storage again.
    tmp.setText({});
    List1.clear();
    lstuser.clear();
    lstpass.clear();

    const auto fail = [this] { message(".htpasswd not created!   ", MsgIcon::Critical); };

    tmpkill();
    std::error_code ec;
    if (fs::exists(tmpDatPath(), ec))
        return fail();

    const std::optional<size_t> count = readWholeFile(targetFile(), reader_);
    if (!count)
        return fail();
    const std::shared_ptr<const RecordTable> records = reader_.records(*count);
    if (!records)
        return fail();

    // tmp, the scratch copy and both columns are one text: no copy of it.
    tmp.shareText(std::shared_ptr<const std::string>(records, &records->text()));
    if (!writeWholeFile(tmpDatPath(), tmp.text()))
        return fail();

    if (!listRecords(*this, records))
        return fail();
}

}  // namespace kw
