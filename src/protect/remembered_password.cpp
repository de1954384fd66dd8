// SPDX-License-Identifier: Apache-2.0
#include "protect/remembered_password.h"

#include "common/text.h"
#include "platform/system.h"
#include "protect/xor_layer.h"
#include "settings/ini.h"
#include "settings/settings_keys.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace kw {

namespace {

constexpr int kDigitsPerCode = 3;

// A hash that reads as the settings' own section (sections match in any
// case, blanks around them not counted) names no remembered password:
// [links] is never read, written or removed.
bool namesSettings(const std::string& hash)
{
    return sameIniName(hash, kw::keys::kLinks);
}

// The code page that data.ini names for passwords not stored in UTF-8; 0
// (the system's choice) when it names none that could be one.
unsigned rememberedCodePage(const Ini& ini)
{
    const std::string text = ini.iniread(kw::keys::kLinks, kw::keys::kRememberedCodePage);
    unsigned page = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), page);
    return ec == std::errc() && end == text.data() + text.size() && page <= 65535 ? page : 0;
}

// The bytes enciphered in `stored` under `keys`, or nothing when these are
// not its keys. The stored format has no check value, so a wrong key is told
// by what it deciphers: the result must encipher back to the very digits
// stored (a wrong key leaves padding that does not), and not be empty.
std::optional<std::string> decipher(XES& xes, const std::string& stored, const KeyTexts& keys)
{
    std::string decoded;
    try {
        decoded = xordecode(stored, keys.xorkey, kDigitsPerCode);
    } catch (const XorLayerError&) {
        return std::nullopt;
    }
    std::string bytes = xes.Decrypt(decoded, keys.xeskey);
    if (bytes.empty())
        return std::nullopt;
    XES again;
    if (xorencode(again.Encrypt(bytes, keys.xeskey), keys.xorkey, kDigitsPerCode) != stored)
        return std::nullopt;
    return bytes;
}

}  // namespace

bool storeRemembered(Ini& ini, XES& xes, const Module1& keys, const std::string& hash, const SecretText& password)
{
    if (namesSettings(hash))
        return false;
    // Every clear copy on the way is wiped; Encrypt wipes the one it is handed.
    std::string text(password.view());
    std::string bytes = sys::toCipherText(text);
    wipeBytes(text);
    const std::string enciphered = xes.Encrypt(std::move(bytes), keys.xeskey);
    return ini.iniwrite(hash, kw::keys::kPass, xorencode(enciphered, keys.xorkey, kDigitsPerCode));
}

std::string recallRemembered(const Ini& ini, XES& xes, const Module1& keys, const std::string& hash)
{
    if (namesSettings(hash))
        return {};
    const std::string stored = ini.iniread(hash, kw::keys::kPass);
    if (stored.empty())
        return {};
    std::optional<std::string> bytes = decipher(xes, stored, KeyTexts{keys.xorkey, keys.xeskey});
    if (!bytes && keys.earlier) {
        XES earlier;  // each decipherment starts from a KeySum of 0
        bytes = decipher(earlier, stored, *keys.earlier);
    }
    if (!bytes)
        return {};
    // A password that cannot be shown as it was typed is no password at all:
    // shown otherwise, the next update would make it the user's.
    std::string password = sys::fromCipherText(*bytes, rememberedCodePage(ini)).value_or(std::string());
    wipeBytes(*bytes);
    return password;
}

bool removeRemembered(Ini& ini, const std::string& hash, const std::string& file)
{
    return namesSettings(hash) || ini.inisectionkill(hash, file);
}

}  // namespace kw
