// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two keys that protect remembered passwords. They are kept enciphered,
// each with the key that deciphers it, and deciphered once at start-up.

#include <functional>
#include <string>

namespace kw {

// The module that owns the two keys for the whole run.
struct Module1 {
    std::string xorkey;  // key of the XOR layer (its first character counts)
    std::string xeskey;  // key of XES for remembered passwords
};

// One enciphered key (one 16-character XES block) and the key that deciphers it.
struct KeyPair {
    std::string cipher;
    std::string key;
};

struct KeyPairs {
    KeyPair xorPair;  // deciphered first
    KeyPair xesPair;  // deciphered second, on the same XES object
};

// The pairs built into the program.
KeyPairs builtInKeyPairs();

// The pairs from a setting: `lookup` returns the hex text stored for one of
// "xorkey_cipher", "xorkey_key", "xeskey_cipher", "xeskey_key", or empty text.
// A pair that is missing or not valid hex is the built-in one.
KeyPairs keyPairsFromSetting(const std::function<std::string(const std::string& name)>& lookup);

// Deciphers both keys on one XES object, the xor key first.
Module1 prepareKeys(const KeyPairs& pairs, std::function<void()> doEvents = {});

}  // namespace kw
