// SPDX-License-Identifier: Apache-2.0
// Known answers of the cipher and the XOR layer, one row per call, from a
// shared table (KEYWARDEN_XES_VECTORS overrides where it is read from).

#include "protect/xes.h"
#include "protect/xor_layer.h"
#include "support/hex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace kw {
namespace {

using test::fromHex;
using test::toHex;

// The environment variable wins only when it is set and not empty; an empty value falls through to
// KEYWARDEN_XES_VECTORS_DEFAULT, which is fixed when the test is built.
std::string vectorsPath()
{
    if (const char* path = std::getenv("KEYWARDEN_XES_VECTORS"); path && *path)
        return path;
    return KEYWARDEN_XES_VECTORS_DEFAULT;
}

// Empty fields are kept, so a line with n tabs gives n+1 fields. For example, "a\t\tb" gives "a",
// "" and "b", and a line without a tab gives one field.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

TEST(KnownAnswersTest, EveryRowOfTheSharedTable)
{
    const std::string path = vectorsPath();
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot open the known answers: " << path;

    int rows = 0;
    int lineNumber = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Dropping a trailing carriage return lets a table saved with CRLF endings give the same
        // last hex field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines and '#' lines are skipped and are not counted in rows.
        if (line.empty() || line.front() == '#')
            continue;
        SCOPED_TRACE(path + ":" + std::to_string(lineNumber));
        const std::vector<std::string> f = splitTabs(line);
        ASSERT_EQ(f.size(), 5u) << line;
        const std::string& op = f[0];
        // A count that is not a number makes std::stoi throw, which fails the test.
        const int calls = std::stoi(f[1]);
        const std::string text = fromHex(f[2]);
        const std::string key = fromHex(f[3]);
        const std::string& expected = f[4];
        ++rows;

        if (op == "Encrypt") {
            XES xes;
            std::string result;
            // One object is kept across the calls because its key sum carries from call to call.
            // Only the result of the last call is compared.
            for (int i = 0; i < calls; ++i)
                result = xes.Encrypt(text, key);
            EXPECT_EQ(toHex(result), expected);
        } else if (op == "Decrypt") {
            ASSERT_EQ(calls, 1);
            EXPECT_EQ(toHex(XES().Decrypt(text, key)), expected);
        } else if (op == "xorencode") {
            ASSERT_EQ(calls, 1);
            // Each xorencode row is checked both ways: the text encodes to the expected value, and
            // that value decodes back to the text.
            EXPECT_EQ(xorencode(text, key, 3), expected);
            EXPECT_EQ(xordecode(expected, key, 3), text);
        } else {
            ADD_FAILURE() << "unknown operation " << op;
        }
    }
    // This stops a table with no rows, or only comments, from passing without checking anything.
    ASSERT_GT(rows, 0) << "no rows in " << path;
}

}  // namespace
}  // namespace kw
