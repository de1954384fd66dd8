// SPDX-License-Identifier: Apache-2.0
#pragma once
// The XOR layer: turns cipher output into decimal digits (and back), scrambling
// every code once more with the first character of a second key.

#include <stdexcept>
#include <string>

namespace kw {

// A text the layer cannot take: an empty key, or digits that are not groups
// of `width` decimal digits whose values fit a character.
class XorLayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string xorencode(const std::string& text, const std::string& key, int width);
std::string xordecode(const std::string& text, const std::string& key, int width);

}  // namespace kw
