// SPDX-License-Identifier: Apache-2.0
#include "password_files.h"

#include "passfile/password_file_reader.h"
#include "platform/system.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <cstdio>
#include <map>
#include <vector>

namespace kw::bench {

namespace fs = std::filesystem;

namespace {

constexpr int kDistinctHashes = 64;

test::TempFolder& workFolder()
{
    // A function-local static: the folder and every file generated in it last for the whole run.
    static test::TempFolder folder;
    return folder;
}

// Hashes made by the tool itself, one per password.
const std::vector<std::string>& realHashes()
{
    // The lambda runs once, on the first call, and the hashes are reused by every file generated
    // afterwards.
    static const std::vector<std::string> hashes = [] {
        const fs::path file = workFolder() / "seed.htpasswd";
        const std::string tool = test::htpasswdPath().string();
        // The first call passes -cmb so htpasswd creates the seed file; the later calls with -mb
        // add one user each.
        for (int i = 0; i < kDistinctHashes; ++i)
            test::runAndWait({tool, i == 0 ? "-cmb" : "-mb", file.string(), userName(i), "pw" + std::to_string(i)});
        // The text goes through toCrLf before readRecords, the same conversion the reader's
        // scratch copy gets.
        return readRecords(toCrLf(test::readFile(file))).hashes;
    }();
    return hashes;
}

std::string records(int64_t n)
{
    const std::vector<std::string>& hashes = realHashes();
    std::string text;
    // A capacity estimate per record; the string still grows if the real lines are longer.
    text.reserve(static_cast<size_t>(n) * 48);
    for (int64_t i = 0; i < n; ++i) {
        text += userName(i);
        text += ':';
        // Hashes repeat in a cycle of 64, e.g. record 70 gets hash 6, while every name stays
        // distinct.
        text += hashes[static_cast<size_t>(i) % hashes.size()];
        text += '\n';
    }
    return text;
}

}  // namespace

std::string userName(int64_t i)
{
    char name[32];
    // The number is padded to six digits; from 1000000 on the name simply grows, e.g.
    // "user1000000".
    std::snprintf(name, sizeof name, "user%06lld", static_cast<long long>(i));
    return name;
}

const fs::path& passwordFile(int64_t n, const std::string& kind)
{
    // Keyed by kind and n, e.g. "read1000" or "update1000", so each pair is generated only once.
    static std::map<std::string, fs::path> made;
    const std::string id = kind + std::to_string(n);
    auto it = made.find(id);
    if (it == made.end()) {
        const fs::path folder = workFolder() / id;
        fs::create_directories(folder);
        test::writeFile(folder / ".htpasswd", records(n));
        it = made.emplace(id, folder / ".htpasswd").first;
    }
    return it->second;
}

}  // namespace kw::bench
