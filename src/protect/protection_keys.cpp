// SPDX-License-Identifier: Apache-2.0
#include "protect/protection_keys.h"

#include "common/text.h"
#include "protect/xes.h"

#include <utility>

namespace kw {

namespace {

// Each cipher is one XES block: the key it stands for, enciphered under the
// key beside it. Both were made by Encrypt on one new XES object, the xor key
// first, so that they decipher in that order on one object (the second call
// starts from the KeySum the first one left). The test of the key set-up
// makes them again and checks them against these values.
constexpr char kXorCipher[] = "\xf9\xe4\x45\xa2\xc3\x71\x2a\xbf\x52\x44\xc2\xc2\x97\xb5\x25\x94";
constexpr char kXorKey[] = "Hv8%rN2qLw5e";
constexpr char kXesCipher[] = "\xc5\x28\x54\x3b\x5c\xc7\x30\x3a\x06\xa0\xc1\x09\x4e\xc0\x78\x66";
constexpr char kXesKey[] = "pZ3!mK9xT7cQ1bY";

// The pair named by `prefix` from the setting, or `fallback` when either half
// is missing or unusable.
KeyPair pairFromSetting(
    const std::function<std::string(const std::string&)>& lookup, const std::string& prefix, const KeyPair& fallback)
{
    const auto cipher = fromHex(lookup(prefix + "_cipher"));
    const auto key = fromHex(lookup(prefix + "_key"));
    if (!cipher || cipher->size() != 16 || !key || key->empty())
        return fallback;
    return KeyPair{*cipher, *key};
}

}  // namespace

KeyPairs builtInKeyPairs()
{
    return KeyPairs{
        KeyPair{std::string(kXorCipher, sizeof kXorCipher - 1), kXorKey},
        KeyPair{std::string(kXesCipher, sizeof kXesCipher - 1), kXesKey},
    };
}

KeyPairs keyPairsFromSetting(const std::function<std::string(const std::string& name)>& lookup)
{
    const KeyPairs builtIn = builtInKeyPairs();
    if (!lookup)
        return builtIn;
    return KeyPairs{
        pairFromSetting(lookup, "xorkey", builtIn.xorPair),
        pairFromSetting(lookup, "xeskey", builtIn.xesPair),
    };
}

Module1 prepareKeys(const KeyPairs& pairs, std::function<void()> doEvents)
{
    // One object for both, in this order: the second decipherment depends on
    // the KeySum the first one leaves.
    XES xes(std::move(doEvents));
    Module1 keys;
    keys.xorkey = xes.Decrypt(pairs.xorPair.cipher, pairs.xorPair.key);
    keys.xeskey = xes.Decrypt(pairs.xesPair.cipher, pairs.xesPair.key);
    return keys;
}

std::optional<Module1> accountKeys(const std::string& secret, const Module1& builtIn)
{
    if (secret.size() != kAccountSecretBytes)
        return std::nullopt;
    Module1 keys;
    keys.xorkey = secret.substr(0, kAccountKeyBytes);
    keys.xeskey = secret.substr(kAccountKeyBytes);
    keys.earlier = KeyTexts{builtIn.xorkey, builtIn.xeskey};
    return keys;
}

}  // namespace kw
