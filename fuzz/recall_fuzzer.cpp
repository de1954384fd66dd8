// SPDX-License-Identifier: Apache-2.0
// Recalling a remembered password from arbitrary bytes: the stored value comes
// from data.ini, which anyone can edit. The XOR layer may refuse the value with
// XorLayerError, which the program expects; anything else is a fault.

#include "protect/protection_keys.h"
#include "protect/xes.h"
#include "protect/xor_layer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 3;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "recall invariant broken: %s\n", what);
    std::abort();
}

const kw::Module1& programKeys()
{
    static const kw::Module1 keys = kw::prepareKeys(kw::builtInKeyPairs());
    return keys;
}

// Decrypt keeps whole blocks and cuts at most 15 characters from the last one.
void checkDecrypted(const std::string& in, const std::string& out)
{
    if (out.size() > in.size() - in.size() % 16)
        fail("Decrypt gave more than the whole blocks it was given");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string stored(reinterpret_cast<const char*>(data), size);
    const kw::Module1& keys = programKeys();

    // The program's chain, under the program's keys.
    try {
        const std::string decoded = kw::xordecode(stored, keys.xorkey, kWidth);
        kw::XES xes;
        checkDecrypted(decoded, xes.Decrypt(decoded, keys.xeskey));
    } catch (const kw::XorLayerError&) {
        // Not a value of this program: the selection shows no password.
    }

    // The cipher alone on the raw bytes, under a key taken from them too.
    {
        kw::XES xes;
        const std::string key = stored.substr(0, stored.size() % 17);
        checkDecrypted(stored, xes.Decrypt(stored, key));
    }

    // The other way round, for the same bytes as a password: what is stored comes back.
    if (!stored.empty()) {
        kw::XES writer;
        const std::string value = kw::xorencode(writer.Encrypt(stored, keys.xeskey), keys.xorkey, kWidth);
        if (value.find_first_not_of("0123456789") != std::string::npos)
            fail("a stored value holds more than digits");
        kw::XES reader;
        std::string expected = stored;
        for (char& c : expected)
            if (c == '\0')
                c = '\xff';  // code 0 comes back as 255, by design of the cipher
        if (reader.Decrypt(kw::xordecode(value, keys.xorkey, kWidth), keys.xeskey) != expected)
            fail("a password does not come back from its stored value");
    }
    return 0;
}
