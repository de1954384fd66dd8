// SPDX-License-Identifier: Apache-2.0
#pragma once
// The settings file in the private-profile ("ini") form: [section] lines and
// key=value lines. Names match without regard to letter case, as the Windows
// profile functions match them, so a file written there reads the same here.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw {

// One settings file held in memory: parsed from text, edited, written back
// with every line the edits did not touch kept as it was.
class IniDocument {
public:
    // Lines added go out with the file's own line end; `newFileEol` ("\n" or
    // "\r\n") is taken when the text has none yet.
    static IniDocument parse(std::string_view text, std::string_view newFileEol = "\n");

    // The value of the first matching key of the first matching section.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Adds or replaces the key, adding the section at the end when it is missing.
    void set(std::string_view section, std::string_view key, std::string_view value);
    // Removes the key; false when there was none.
    bool removeKey(std::string_view section, std::string_view key);
    // Removes the section with all its lines; false when there was none.
    bool removeSection(std::string_view section);

    std::string serialize() const;

private:
    // A line of this file's own making, ended the way the file ends its lines.
    std::string ownLine(std::string text) const;
    // Gives the last line its line end before anything is added after it.
    void endLastLine();
    // Removes the lines of every section named `section` that `drop` picks.
    template <typename Drop> bool dropLines(std::string_view section, Drop drop);

    // Each line up to its "\n"; a "\r" before it stays in the line, so that
    // untouched lines go back out byte for byte, whatever their line ends.
    std::vector<std::string> lines_;
    std::string eol_ = "\n";  // the file's own line end, used for lines added
    bool finalEol_ = true;    // whether the last line has its "\n"
};

// The four settings-file operations. An empty file argument means the default
// file given at construction (data.ini in the data folder).
class Ini {
public:
    explicit Ini(std::filesystem::path defaultFile = {});

    const std::filesystem::path& defaultFile() const { return defaultFile_; }
    void setDefaultFile(std::filesystem::path file) { defaultFile_ = std::move(file); }

    // The value, whole; empty text when the file, the section or the key is missing.
    std::string iniread(const std::string& section, const std::string& key, const std::string& file = {}) const;
    // The three writes read, edit and write back the file under an advisory
    // lock on its folder, replacing it in one step; false when
    // the file could not be written (it is then as it was).
    // Adds or replaces the key, creating the section and the file as needed.
    bool iniwrite(
        const std::string& section, const std::string& key, const std::string& value, const std::string& file = {});
    bool inikeykill(const std::string& section, const std::string& key, const std::string& file = {});
    bool inisectionkill(const std::string& section, const std::string& file = {});
    // Removes the temporary copies that killed writes left beside the file.
    void removeLeftovers(const std::string& file = {});

private:
    std::filesystem::path resolve(const std::string& file) const;

    std::filesystem::path defaultFile_;
};

}  // namespace kw
