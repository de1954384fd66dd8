// SPDX-License-Identifier: Apache-2.0
#pragma once
// The password files the benchmarks read and update, generated once per run.

#include <cstdint>
#include <filesystem>
#include <string>

namespace kw::bench {

// "user000123": the name of record i.
std::string userName(int64_t i);

// A file of n records named .htpasswd (so that the window accepts it), one per
// n and kind, so that an update never changes the file another benchmark reads.
// The hashes are real $apr1$ hashes made by htpasswd for a few users and
// repeated under distinct names.
const std::filesystem::path& passwordFile(int64_t n, const std::string& kind = "read");

}  // namespace kw::bench
