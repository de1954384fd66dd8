// SPDX-License-Identifier: Apache-2.0
#pragma once
// Remembered passwords: stored in data.ini under the section named by the
// user's hash, key "pass", as xorencode(XES.Encrypt(password, xeskey), xorkey, 3).

#include "common/secret_text.h"
#include "protect/protection_keys.h"
#include "protect/xes.h"

#include <string>

namespace kw {

class Ini;

// Enciphers `password` on `xes` and writes it under `hash`; false when data.ini could not be written.
bool storeRemembered(Ini& ini, XES& xes, const Module1& keys, const std::string& hash, const SecretText& password);
// The password remembered under `hash`, whole, tried under the keys and then
// under the earlier ones; empty text when there is none, when no keys give it
// back (a data.ini of another account: what a wrong key deciphers must never
// show), or when its bytes are no text (UTF-8, or the code page data.ini names).
// `xes` is a new object, used for the first try.
std::string recallRemembered(const Ini& ini, XES& xes, const Module1& keys, const std::string& hash);
// Removes the section of `hash` from `file` (empty: the default settings
// file); false when the file could not be written.
bool removeRemembered(Ini& ini, const std::string& hash, const std::string& file = {});

}  // namespace kw
