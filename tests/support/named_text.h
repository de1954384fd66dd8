// SPDX-License-Identifier: Apache-2.0
#pragma once
// A raw text with the name its test runs under: GoogleTest names may hold
// letters and digits only, and the texts worth trying are the ones with
// everything else in them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kw::test {

struct NamedText {
    const char* name;
    const char* text;

    friend void PrintTo(const NamedText& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

// The name generator for any case that carries a `name`.
struct CaseName {
    template <typename Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return std::string(info.param.name);
    }
};

}  // namespace kw::test
