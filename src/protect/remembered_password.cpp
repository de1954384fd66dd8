// SPDX-License-Identifier: Apache-2.0
#include "protect/remembered_password.h"

#include "platform/system.h"
#include "protect/xor_layer.h"
#include "settings/ini.h"
#include "settings/settings_keys.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace kw {

namespace {
constexpr int kDigitsPerCode = 3;

// A hash that reads as the settings' own section (sections match in any
// case) names no remembered password: [links] is never read, written or removed.
bool namesSettings(const std::string& hash)
{
    const std::string_view links = kw::keys::kLinks;
    return hash.size() == links.size() && std::equal(hash.begin(), hash.end(), links.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}
}  // namespace

bool storeRemembered(Ini& ini, XES& xes, const Module1& keys, const std::string& hash, const std::string& password)
{
    if (namesSettings(hash))
        return false;
    const std::string enciphered = xes.Encrypt(sys::toCipherText(password), keys.xeskey);
    return ini.iniwrite(hash, kw::keys::kPass, xorencode(enciphered, keys.xorkey, kDigitsPerCode));
}

std::string recallRemembered(const Ini& ini, XES& xes, const Module1& keys, const std::string& hash)
{
    if (namesSettings(hash))
        return {};
    const std::string stored = ini.iniread(hash, kw::keys::kPass);
    return sys::fromCipherText(xes.Decrypt(xordecode(stored, keys.xorkey, kDigitsPerCode), keys.xeskey));
}

bool removeRemembered(Ini& ini, const std::string& hash, const std::string& file)
{
    return namesSettings(hash) || ini.inisectionkill(hash, file);
}

}  // namespace kw
