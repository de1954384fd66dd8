// SPDX-License-Identifier: Apache-2.0
// The settings file parser on arbitrary bytes: a data.ini can be edited by
// hand, cut short or damaged, and every read and write of the program parses it.
// Beyond crashes and sanitizer reports, it checks what every edit promises.

#include "common/text.h"
#include "settings/ini.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kValue = "fuzz-value";
constexpr size_t kMaxNames = 8;  // sections and keys tried each; keeps one input fast

std::string_view trim(std::string_view s)
{
    return kw::trimmed(s, kBlanks);
}

void addOnce(std::vector<std::string>& names, std::string_view name)
{
    if (names.size() < kMaxNames && std::ranges::find(names, name) == names.end())
        names.emplace_back(name);
}

[[noreturn]] void fail(const char* what, const std::string& section, const std::string& key)
{
    std::fprintf(stderr, "ini invariant broken: %s (section [%s], key [%s])\n", what, section.c_str(), key.c_str());
    std::abort();
}

// What a second parse of the written text answers must be what the edited
// document answers: the file on disk is what the next run of the program sees.
void checkSurvivesWriting(const kw::IniDocument& doc, const std::string& section, const std::string& key)
{
    const auto reread = kw::IniDocument::parse(doc.serialize());
    if (reread.get(section, key) != doc.get(section, key))
        fail("a value reads differently after writing", section, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kw::IniDocument doc = kw::IniDocument::parse(text);
    if (doc.serialize() != text)
        fail("an untouched file does not write back byte for byte", {}, {});

    // The names as the file spells them: headers and the names before "=".
    std::vector<std::string> sections;
    std::vector<std::string> keys;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos)
                addOnce(sections, trim(line.substr(1, close - 1)));
        } else if (!line.empty() && line.front() != ';') {
            addOnce(keys, trim(line.substr(0, line.find('='))));
        }
        start = end + 1;
    }
    addOnce(sections, "links");
    addOnce(keys, "pass");

    for (const auto& section : sections) {
        for (const auto& key : keys) {
            (void)doc.get(section, key);
            // A name that cannot stand on a key line of its own is only read.
            const bool writable = key.empty() || (key.front() != '[' && key.front() != ';');
            if (!writable)
                continue;
            doc.set(section, key, kValue);
            if (doc.get(section, key) != std::optional<std::string>(kValue))
                fail("set then get does not give the value", section, key);
            checkSurvivesWriting(doc, section, key);
            doc.removeKey(section, key);
            if (doc.get(section, key))
                fail("a removed key still reads", section, key);
            checkSurvivesWriting(doc, section, key);
        }
        doc.removeSection(section);
        for (const auto& key : keys)
            if (doc.get(section, key))
                fail("a key of a removed section still reads", section, key);
        checkSurvivesWriting(doc, section, keys.front());
    }
    (void)doc.serialize();
    return 0;
}
