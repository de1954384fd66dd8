// SPDX-License-Identifier: Apache-2.0
// Reading the current password file back into the user lists.

#include "app/form1.h"
#include "passfile/password_file_reader.h"
#include "platform/system.h"
#include "tool/password_file_change.h"

#include <optional>
#include <span>
#include <system_error>

namespace kw {

namespace {

// Windows of one user take turns at the scratch copy; one read lasts well below this.
constexpr auto kScratchLockWait = std::chrono::seconds(10);

// Bounded and never blocking: a FIFO, a device or a file beyond any real
// password file's size reads as a failure. The file comes in pieces into the
// reader's own storage (that of the last read when no list holds it any more).
std::shared_ptr<const RecordTable> readWholeFile(sys::FileReader& file, PasswordFileReader& reader)
{
    if (file.status() != sys::FileRead::Status::Read)
        return nullptr;
    reader.start(static_cast<size_t>(file.identity().size));
    // A file that grows meanwhile is read on to its end, within the limit.
    while (true) {
        const std::span<char> room = reader.room();
        const std::optional<size_t> got = file.read(room.data(), room.size());
        if (!got)
            return nullptr;
        if (*got == 0)
            return reader.finish();
        reader.took(*got);
    }
}

// The scratch copy holds every hash of the file: created afresh for the
// owner's eyes only (what an earlier read left goes first), and removed as
// soon as it is written. True when it was written whole and is gone again.
bool writeScratchCopy(
    const std::filesystem::path& lockFolder, const std::filesystem::path& scratch, std::string_view text)
{
    const std::optional<sys::AdvisoryLock> turn = sys::AdvisoryLock::acquire(lockFolder, kScratchLockWait);
    std::error_code ec;
    std::filesystem::remove(scratch, ec);
    std::optional<sys::NewPrivateFile> copy = sys::NewPrivateFile::create(scratch);
    if (!copy)
        return false;
    const bool written = copy->append(text);
    return copy->remove() && written;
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

void Form1::explore(bool sayFailure)
{
    listedFile_ = targetFile();
    // Emptied first, so that no control holds the last read's records and the
    // reader can fill their storage again.
    tmp.setText({});
    List1.clear();
    lstuser.clear();
    lstpass.clear();

    const auto fail = [this, sayFailure] {
        if (sayFailure)
            message(".htpasswd not created!   ", MsgIcon::Critical);
    };

    // Read as a change would reach it: a link the user could not have made is
    // named, not followed.
    std::error_code ec;
    const std::optional<sys::PasswordFolder> place = sys::PasswordFolder::open(sys::toPath(targetFile()), ec);
    if (sys::isLinkRefusal(ec)) {
        message(linkRefusedMessage(targetFile(), ec), MsgIcon::Critical);
        return;
    }
    sys::FileReader file = place ? place->openFile() : sys::FileReader::open(sys::toPath(targetFile()));
    // The version read, which followListedFile compares with the file on disk.
    listedVersion_ = file.status() == sys::FileRead::Status::Read ? file.identity() : sys::FileIdentity{};
    const std::shared_ptr<const RecordTable> records = readWholeFile(file, reader_);
    if (!records)
        return fail();

    // tmp, the scratch copy and both columns are one text: no copy of it.
    tmp.shareText(std::shared_ptr<const std::string>(records, &records->text()));
    if (!writeScratchCopy(programFolder(), tmpDatPath(), tmp.text()))
        return fail();

    if (!listRecords(*this, records))
        return fail();
}

}  // namespace kw
