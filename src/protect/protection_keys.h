// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two keys that protect remembered passwords. They are kept enciphered,
// each with the key that deciphers it, and deciphered once at start-up.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kw {

// The two keys of one protection: the XOR layer's and XES's.
struct KeyTexts {
    std::string xorkey;
    std::string xeskey;
};

// The module that owns the two keys for the whole run.
struct Module1 {
    std::string xorkey;  // key of the XOR layer (its first character counts)
    std::string xeskey;  // key of XES for remembered passwords
    // Set when the keys above are the account's own, kept by the system's
    // secret store: the built-in keys (or keys.ini's), under which entries
    // written before still read.
    std::optional<KeyTexts> earlier;
};

// The bytes of the account's secret that make its two keys.
inline constexpr std::size_t kAccountKeyBytes = 15;
inline constexpr std::size_t kAccountSecretBytes = 2 * kAccountKeyBytes;

// The account's keys, made of `secret` (kAccountSecretBytes random bytes: the
// XOR key, then the XES key), with `builtIn` kept for the entries written
// under it. Nothing when the secret has another length.
std::optional<Module1> accountKeys(const std::string& secret, const Module1& builtIn);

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
