// SPDX-License-Identifier: Apache-2.0
#include "passfile/change_check.h"

#include <optional>

namespace kw {

namespace {

// A line without the CR of a CR LF ending (htpasswd.exe ends its lines so).
std::string_view withoutCr(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// Calls `line` for each line up to its "\n" (a last line without one too).
template <typename Line> void forEachLine(std::string_view text, Line line)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        line(withoutCr(text.substr(start, end - start)));
        start = end + 1;
    }
}

bool isUsersLine(std::string_view line, std::string_view user)
{
    return line.size() > user.size() && line[user.size()] == ':' && line.substr(0, user.size()) == user;
}

// After the last ":", as the reader takes it.
std::string_view hashOf(std::string_view line)
{
    return line.substr(line.rfind(':') + 1);
}

// The hash of the user's first line in `text`; empty when there is none.
std::string firstHashOf(std::string_view text, std::string_view user)
{
    const std::string head = std::string(user) + ":";
    for (size_t at = 0; (at = text.find(head, at)) != std::string_view::npos; ++at)
        if (at == 0 || text[at - 1] == '\n') {
            const size_t end = text.find('\n', at);
            return std::string(hashOf(withoutCr(text.substr(at, end == std::string_view::npos ? end : end - at))));
        }
    return {};
}

}  // namespace

ChangeCheck checkChange(std::string_view before, std::string_view after, std::string_view user, ChangeKind kind)
{
    ChangeCheck check;
    check.oldHash = firstHashOf(before, user);
    if (user.empty() || (!after.empty() && after.back() != '\n'))
        return check;

    // The other lines of the file before, to walk along while reading the result.
    std::string_view rest = before;
    const auto nextOtherLine = [&]() -> std::optional<std::string_view> {
        while (!rest.empty()) {
            size_t end = rest.find('\n');
            const std::string_view line = withoutCr(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            if (!isUsersLine(line, user))
                return line;
        }
        return std::nullopt;
    };

    bool matches = true;
    size_t usersLines = 0, otherLines = 0;
    std::string_view newHash;
    forEachLine(after, [&](std::string_view line) {
        if (!matches)
            return;
        if (isUsersLine(line, user)) {
            const std::string_view hash = hashOf(line);
            if (hash.empty() || (usersLines > 0 && hash != newHash) || hash.find('\r') != std::string_view::npos)
                matches = false;
            newHash = hash;
            ++usersLines;
            return;
        }
        ++otherLines;
        if (kind != ChangeKind::Create && nextOtherLine() != line)
            matches = false;
        if (line.find(':') != std::string_view::npos && hashOf(line) == std::string_view(check.oldHash))
            check.oldHashShared = !check.oldHash.empty();
    });
    const bool allOthersKept = !nextOtherLine().has_value();

    switch (kind) {
    case ChangeKind::Create:
        check.ok = matches && usersLines == 1 && otherLines == 0;
        break;
    case ChangeKind::Update:
        check.ok = matches && allOthersKept && usersLines >= 1;
        break;
    case ChangeKind::Delete:
        check.ok = matches && allOthersKept && usersLines == 0;
        break;
    }
    check.newHash = std::string(newHash);
    return check;
}

}  // namespace kw
