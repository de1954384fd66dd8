// SPDX-License-Identifier: Apache-2.0
#include "protect/remembered_password.h"

#include "platform/system.h"
#include "protect/xor_layer.h"
#include "settings/ini.h"
#include "settings/settings_keys.h"

namespace kw {

namespace {
constexpr int kDigitsPerCode = 3;
}

bool storeRemembered(Ini& ini, XES& xes, const Module1& keys, const std::string& hash, const std::string& password)
{
    const std::string enciphered = xes.Encrypt(sys::toCipherText(password), keys.xeskey);
    return ini.iniwrite(hash, kw::keys::kPass, xorencode(enciphered, keys.xorkey, kDigitsPerCode));
}

std::string recallRemembered(const Ini& ini, XES& xes, const Module1& keys, const std::string& hash)
{
    const std::string stored = ini.iniread(hash, kw::keys::kPass);
    return sys::fromCipherText(xes.Decrypt(xordecode(stored, keys.xorkey, kDigitsPerCode), keys.xeskey));
}

bool removeRemembered(Ini& ini, const std::string& hash, const std::string& file)
{
    return ini.inisectionkill(hash, file);
}

}  // namespace kw
