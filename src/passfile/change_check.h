// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whether a run of the password tool did what it was asked and nothing else,
// by comparing the file before and after the run in one pass over each (the
// lines before the user's own may be read twice).

#include "passfile/text_source.h"

#include <string>
#include <string_view>

namespace kw {

enum class ChangeKind { Create, Update, Delete };

struct ChangeCheck {
    bool ok = false;
    std::string oldHash;         // the user's hash before the run (first line of the user); empty: none
    std::string newHash;         // the user's hash after the run; empty after a delete
    std::string newLine;         // the user's first line after the run, with its line end, byte for byte
    bool oldHashShared = false;  // another user of the file after the run has oldHash
};

// Lines are compared as they stand, up to each "\n"; a user's lines are those
// whose text before the first ":" is `user`. After the run:
// - Create: the file is the user's one line;
// - Update: the user has one hash on every line of theirs, and at least one line;
// - Delete: the user has no line left;
// and, except for Create, every other line is there as before, in its order.
// The file must end with a line end, so that nothing can be glued to its last line.
// A user's hash is all after the first ":", as the server reads it; one that
// holds a ":", tab, CR or NUL fails the check.
// Both texts are read in pieces; a failed read fails the check.
ChangeCheck checkChange(TextSource& before, TextSource& after, std::string_view user, ChangeKind kind);
ChangeCheck checkChange(std::string_view before, std::string_view after, std::string_view user, ChangeKind kind);

}  // namespace kw
