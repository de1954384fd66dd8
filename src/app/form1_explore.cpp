// SPDX-License-Identifier: Apache-2.0
// Reading the current password file back into the user lists.

#include "app/form1.h"
#include "passfile/password_file_reader.h"
#include "platform/system.h"

#include <chrono>
#include <system_error>

namespace kw {

namespace fs = std::filesystem;

namespace {

// Bounded and never blocking: a FIFO, a device or a file beyond any real
// password file's size reads as a failure. The bytes go into the reader's own
// storage, that of the last read when no list holds it any more.
std::shared_ptr<const RecordTable> readWholeFile(const fs::path& path, PasswordFileReader& reader)
{
    // Storage for the size the file has now, if it may be read at all.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    std::string& text = reader.prepare(ec || size > sys::kMaxFileBytes ? 0 : static_cast<size_t>(size));
    if (sys::readRegularFileInto(path, text, reader.gap()).status != sys::FileRead::Status::Read)
        return nullptr;
    return reader.records();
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

    // Windows of one user share tmp.dat: one read at a time.
    const auto scratchLock = sys::AdvisoryLock::acquire(programFolder_, std::chrono::seconds(10));
    tmpkill();
    std::error_code ec;
    if (fs::exists(tmpDatPath(), ec))
        return fail();

    const std::shared_ptr<const RecordTable> records = readWholeFile(sys::toPath(targetFile()), reader_);
    if (!records)
        return fail();

    // tmp, the scratch copy and both columns are one text: no copy of it.
    tmp.shareText(std::shared_ptr<const std::string>(records, &records->text()));
    // It holds every hash of the file: created afresh for the owner's eyes
    // only, and removed as soon as the read is done.
    if (!sys::writeNewPrivateFile(tmpDatPath(), tmp.text()))
        return fail();
    tmpkill();

    if (!listRecords(*this, records))
        return fail();
}

}  // namespace kw
