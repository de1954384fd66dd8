// SPDX-License-Identifier: Apache-2.0
// SHA-256 against the published test vectors, whole and fed in pieces.

#include "common/sha256.h"
#include "support/named_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kw {
namespace {

struct Vector {
    const char* name;
    std::string message;
    const char* digest;
    friend void PrintTo(const Vector& v, std::ostream* os) { *os << v.name; }
};

const Vector kVectors[] = {
    {"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    // 56 bytes: the length no longer fits the first block.
    {"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"MillionA", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

class Sha256Test : public ::testing::TestWithParam<Vector> { };

TEST_P(Sha256Test, GivesThePublishedDigestWholeAndInPieces)
{
    const Vector& v = GetParam();
    EXPECT_EQ(Sha256().add(v.message).hex(), v.digest);
    Sha256 pieces;
    for (size_t at = 0, size = 1; at < v.message.size(); at += size, size = size * 2 % 127 + 1)
        pieces.add(std::string_view(v.message).substr(at, size));
    EXPECT_EQ(pieces.hex(), v.digest);
    EXPECT_EQ(pieces.hex(), v.digest);  // finishing leaves the running digest as it was
}

INSTANTIATE_TEST_SUITE_P(Vectors, Sha256Test, ::testing::ValuesIn(kVectors), test::CaseName{});

}  // namespace
}  // namespace kw
