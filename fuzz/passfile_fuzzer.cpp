// SPDX-License-Identifier: Apache-2.0
// The password file reader on arbitrary bytes: the program reads whatever file
// the user opens, a binary one or a damaged one included.

#include "passfile/password_file_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "reader invariant broken: %s\n", what);
    std::abort();
}

bool hasAny(const std::string& s, std::string_view chars)
{
    return s.find_first_of(chars) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const std::string scratch = kw::toCrLf(content);

    const auto lfs = static_cast<size_t>(std::count(content.begin(), content.end(), '\n'));
    if (scratch.size() != content.size() + lfs)
        fail("the scratch copy is not the file with one CR added per LF");
    for (size_t i = 0; i < scratch.size(); ++i)
        if (scratch[i] == '\n' && (i == 0 || scratch[i - 1] != '\r'))
            fail("an LF without its CR in the scratch copy");

    const kw::PasswordFileRecords records = kw::readRecords(scratch);
    if (records.users.size() != records.hashes.size())
        fail("names and hashes are not parallel");
    // The separator and LF never end up inside a name or a hash (a CR can:
    // one that no LF follows stays in its line).
    for (const auto& user : records.users)
        if (hasAny(user, ":\n"))
            fail("a name holds a separator or a line end");
    for (const auto& hash : records.hashes)
        if (hasAny(hash, ":\n"))
            fail("a hash holds a separator or a line end");

    // As many records as the file has lines with a ":" at most.
    const auto lines = lfs + (content.empty() || content.back() == '\n' ? 0 : 1);
    if (records.users.size() > lines)
        fail("more records than lines");

    // The window's reader, which converts the file piece by piece (here of 7
    // bytes: lines across pieces everywhere) and reuses the storage of an
    // earlier read (here the file's second half), must give the same.
    kw::PasswordFileReader reader(7);
    const auto fill = [&reader](std::string_view bytes) { return reader.read(bytes); };
    fill(content.substr(size / 2));
    const auto table = fill(content);
    if (!table || table->text() != scratch || table->complete() != records.complete
        || table->size() != records.users.size())
        fail("the reader's table differs from a fresh read");
    for (size_t i = 0; i < table->size(); ++i)
        if (table->user(i) != records.users[i] || table->hash(i) != records.hashes[i])
            fail("a record of the reader's table differs from a fresh read");
    return 0;
}
