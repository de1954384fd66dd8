// Reading the current password file back into the user lists.

#include "app/form1.h"
#include "passfile/password_file_reader.h"
#include "platform/system.h"

#include <chrono>
#include <optional>
#include <system_error>

namespace kw {

namespace fs = std::filesystem;

namespace {

// Bounded and never blocking: a FIFO, a device or a file beyond any real
// password file's size reads as a failure.
std::optional<std::string> readWholeFile(const fs::path& path)
{
    sys::FileRead read = sys::readRegularFile(path);
    if (read.status != sys::FileRead::Status::Read)
        return std::nullopt;
    return std::move(read.bytes);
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

    // Windows of one user share tmp.dat: one read at a time.
    const auto scratchLock = sys::AdvisoryLock::acquire(programFolder_, std::chrono::seconds(10));
    tmpkill();
    std::error_code ec;
    if (fs::exists(tmpDatPath(), ec))
        return fail();

    auto content = readWholeFile(targetFile());
    if (!content)
        return fail();

    tmp.setText(toCrLf(*content));
    content.reset();
    // It holds every hash of the file: created afresh for the owner's eyes
    // only, and removed as soon as the read is done.
    if (!sys::writeNewPrivateFile(tmpDatPath(), tmp.text()))
        return fail();

    // The scratch copy holds exactly the text of tmp, so the records are read from there.
    const bool complete = readRecordsInto(tmp.text(), users, hashes);
    tmpkill();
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
