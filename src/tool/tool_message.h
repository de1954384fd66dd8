// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the tool said, made fit to be quoted to the user.

#include <string>
#include <string_view>

namespace kw {

// The tool's last word on its error output as printable text of bounded
// length, speaking of `file` where it named the `copy` it worked on; without
// a word, its exit status.
std::string toolErrorLine(std::string_view errorOutput, const std::string& copy, const std::string& file, int exitCode);

// Whether the tool's output is a usage text without the option that takes
// the password on standard input (an htpasswd older than Apache 2.4).
bool lacksPasswordOnInput(std::string_view errorOutput);

}  // namespace kw
