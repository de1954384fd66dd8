// SPDX-License-Identifier: Apache-2.0
#include "settings/ini.h"

#include "common/text.h"
#include "platform/system.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <system_error>
#include <utility>

namespace kw {

namespace fs = std::filesystem;

namespace {

// What the profile functions count as blanks around names and values. A "\r"
// left from a CRLF line end falls away with them.
constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view trim(std::string_view s)
{
    return trimmed(s, kBlanks);
}

bool sameName(std::string_view a, std::string_view b)
{
    return sameIniName(a, b);
}

enum class Kind { Other, Header, Key };

// One line as the profile functions see it. Other: blank, comment, or a "["
// line without "]"; such lines are only carried along.
struct Parsed {
    Kind kind = Kind::Other;
    std::string_view name;
    std::string_view value;
};

Parsed classify(std::string_view line)
{
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';')
        return {};
    if (t.front() == '[') {
        // Up to the last "]", as Windows reads it, so a name holding "]" still
        // comes back whole.
        const size_t close = t.rfind(']');
        if (close == std::string_view::npos)
            return {};
        return {Kind::Header, trim(t.substr(1, close - 1)), {}};
    }
    // A line without "=" is a key of that name with an empty value.
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return {Kind::Key, t, {}};
    return {Kind::Key, trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

std::string_view unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool endsWithCr(const std::string& line)
{
    return !line.empty() && line.back() == '\r';
}

// The header line of the first section of that name; npos when there is none.
size_t findSection(const std::vector<std::string>& lines, std::string_view section)
{
    const auto header = std::ranges::find_if(lines, [&](const std::string& line) {
        const Parsed p = classify(line);
        return p.kind == Kind::Header && sameName(p.name, section);
    });
    return header == lines.end() ? std::string::npos : static_cast<size_t>(header - lines.begin());
}

enum class Load { Missing, Read, Failed };

Load loadFile(const fs::path& path, std::string& text)
{
    if (path.empty())
        return Load::Missing;
    sys::FileRead read = sys::readRegularFile(path);
    switch (read.status) {
    case sys::FileRead::Status::Read:
        text = sys::settingsTextFromDisk(read.bytes);
        return Load::Read;
    case sys::FileRead::Status::Missing:
        return Load::Missing;
    default:
        return Load::Failed;
    }
}

// Another window's write of the same file takes a moment; a lock held longer
// than this is taken for a failure of the write.
constexpr auto kLockWait = std::chrono::seconds(10);

// data.ini has a lock of its own, a file beside it that stays: data.ini
// itself is replaced by every write, and its folder's lock is held by a
// change of a password file kept in that folder while it writes data.ini.
fs::path lockFileOf(const fs::path& path)
{
    fs::path lock = path;
    lock += ".lock";
    return lock;
}

std::optional<sys::AdvisoryLock> lockSettings(const fs::path& path)
{
    const fs::path lock = lockFileOf(path);
    std::error_code ec;
    if (!fs::exists(lock, ec))
        sys::NewPrivateFile::create(lock);  // another window may have made it meanwhile
    return sys::AdvisoryLock::acquire(lock, kLockWait);
}

// Reads, edits and writes back one file under its lock, so that two windows
// never lose each other's keys. Any failure leaves the file as it was and is
// reported as false. Removals pass createFile false: they never bring a
// missing file into being.
bool editFile(const fs::path& path, bool createFile, const std::function<void(IniDocument&)>& edit)
{
    if (path.empty())
        return false;
    const auto lock = lockSettings(path);
    if (!lock)
        return false;
    std::string text;
    const Load load = loadFile(path, text);
    if (load == Load::Failed)
        return false;
    if (load == Load::Missing && !createFile)
        return true;
    IniDocument doc = IniDocument::parse(text, sys::settingsLineEnd());
    edit(doc);
    const std::string out = doc.serialize();
    if (load == Load::Read && out == text)
        return true;
    return sys::replaceFileAtomically(path, sys::settingsTextToDisk(out));
}

}  // namespace

// --- IniDocument -------------------------------------------------------------

IniDocument IniDocument::parse(std::string_view text, std::string_view newFileEol)
{
    IniDocument doc;
    const size_t firstEnd = text.find('\n');
    if (firstEnd != std::string_view::npos)
        doc.eol_ = firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
    else
        doc.eol_ = newFileEol == "\r\n" ? "\r\n" : "\n";
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            doc.lines_.emplace_back(text.substr(start));
            doc.finalEol_ = false;
            break;
        }
        doc.lines_.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return doc;
}

std::string IniDocument::serialize() const
{
    size_t size = 0;
    for (const std::string& line : lines_)
        size += line.size() + 1;
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < lines_.size(); ++i) {
        out += lines_[i];
        if (i + 1 < lines_.size() || finalEol_)
            out += '\n';
    }
    return out;
}

std::string IniDocument::ownLine(std::string text) const
{
    if (eol_ == "\r\n")
        text += '\r';
    return text;
}

void IniDocument::endLastLine()
{
    if (!finalEol_ && !lines_.empty() && eol_ == "\r\n" && !endsWithCr(lines_.back()))
        lines_.back() += '\r';
    finalEol_ = true;
}

std::optional<std::string> IniDocument::get(std::string_view section, std::string_view key) const
{
    const std::string_view k = trim(key);
    const size_t header = findSection(lines_, trim(section));
    if (header == std::string::npos)
        return std::nullopt;
    for (size_t i = header + 1; i < lines_.size(); ++i) {
        const Parsed p = classify(lines_[i]);
        if (p.kind == Kind::Header)
            break;
        if (p.kind == Kind::Key && sameName(p.name, k))
            return std::string(unquote(p.value));
    }
    return std::nullopt;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string_view sec = trim(section);
    const std::string_view k = trim(key);
    const size_t header = findSection(lines_, sec);

    if (header == std::string::npos) {
        endLastLine();
        if (!lines_.empty() && !trim(lines_.back()).empty())
            lines_.push_back(ownLine({}));
        lines_.push_back(ownLine("[" + std::string(sec) + "]"));
        lines_.push_back(ownLine(std::string(k) + "=" + std::string(value)));
        return;
    }

    size_t insertAt = header + 1;
    for (size_t i = header + 1; i < lines_.size(); ++i) {
        const Parsed p = classify(lines_[i]);
        if (p.kind == Kind::Header)
            break;
        if (p.kind != Kind::Key)
            continue;
        if (sameName(p.name, k)) {
            if (p.value == value)
                return;
            // In place, under the name as the file spells it, with the line's own end.
            std::string line = std::string(p.name) + "=" + std::string(value);
            if (endsWithCr(lines_[i]))
                line += '\r';
            lines_[i] = std::move(line);
            return;
        }
        insertAt = i + 1;
    }
    if (insertAt == lines_.size())
        endLastLine();
    lines_.insert(
        lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), ownLine(std::string(k) + "=" + std::string(value)));
}

// Both removals take every section of that name, not just the first one that
// reads count on, so that a duplicate never surfaces afterwards.

template <typename Drop> bool IniDocument::dropLines(std::string_view section, Drop drop)
{
    const std::string_view sec = trim(section);
    bool inSection = false;
    bool lastDropped = false;
    size_t kept = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Parsed p = classify(lines_[i]);
        if (p.kind == Kind::Header)
            inSection = sameName(p.name, sec);
        lastDropped = inSection && drop(p);
        if (!lastDropped) {
            if (kept != i)
                lines_[kept] = std::move(lines_[i]);
            ++kept;
        }
    }
    const bool removed = kept != lines_.size();
    lines_.resize(kept);
    if (lastDropped)
        finalEol_ = true;  // the lines left all had their line ends
    return removed;
}

bool IniDocument::removeKey(std::string_view section, std::string_view key)
{
    const std::string_view k = trim(key);
    return dropLines(section, [&](const Parsed& p) { return p.kind == Kind::Key && sameName(p.name, k); });
}

bool IniDocument::removeSection(std::string_view section)
{
    return dropLines(section, [](const Parsed&) { return true; });
}

// --- Ini ---------------------------------------------------------------------

Ini::Ini(fs::path defaultFile)
    : defaultFile_(std::move(defaultFile))
{
}

fs::path Ini::resolve(const std::string& file) const
{
    return file.empty() ? defaultFile_ : sys::toPath(file);
}

std::string Ini::iniread(const std::string& section, const std::string& key, const std::string& file) const
{
    const fs::path path = resolve(file);
    // Reads take their turn with writes: on Windows a reader that opens the
    // file while another window's write replaces it may find no file at all.
    const auto lock = path.empty() ? std::optional<sys::AdvisoryLock>{} : lockSettings(path);
    std::string text;
    if (loadFile(path, text) != Load::Read)
        return {};
    return IniDocument::parse(text).get(section, key).value_or(std::string());
}

bool Ini::iniwrite(
    const std::string& section, const std::string& key, const std::string& value, const std::string& file)
{
    // A line break would end the line early and plant whatever follows it as
    // lines of their own (a folder name could set the tool's path): such a
    // write is refused, as a failed write is.
    for (const std::string* text : {&section, &key, &value})
        if (text->find_first_of("\r\n") != std::string::npos)
            return false;
    return editFile(resolve(file), true, [&](IniDocument& doc) { doc.set(section, key, value); });
}

bool Ini::inikeykill(const std::string& section, const std::string& key, const std::string& file)
{
    return editFile(resolve(file), false, [&](IniDocument& doc) { doc.removeKey(section, key); });
}

bool Ini::inisectionkill(const std::string& section, const std::string& file)
{
    return editFile(resolve(file), false, [&](IniDocument& doc) { doc.removeSection(section); });
}

void Ini::removeLeftovers(const std::string& file)
{
    const fs::path path = resolve(file);
    if (path.empty())
        return;
    // Under the lock: a temporary copy of a write going on now is not a leftover.
    if (const auto lock = lockSettings(path))
        sys::removeStaleCopies(path.parent_path(), sys::fromPath(path.filename()));
}

}  // namespace kw
