// SPDX-License-Identifier: Apache-2.0
#pragma once
// SHA-256 (FIPS 180-4), fed in pieces: enough to tell whether a file still
// holds the bytes Keywarden wrote into it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kw {

class Sha256 {
public:
    Sha256& add(std::string_view bytes);
    // The digest of everything added so far, as 64 lower-case hex digits; the
    // object may go on taking bytes afterwards (it is copied to finish).
    std::string hex() const;

private:
    void block(const unsigned char* data);

    std::array<std::uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c,
        0x1f83d9ab, 0x5be0cd19};
    std::array<unsigned char, 64> pending_{};
    size_t pendingSize_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace kw
