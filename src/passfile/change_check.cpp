// SPDX-License-Identifier: Apache-2.0
#include "passfile/change_check.h"

#include "common/text.h"

#include <cstring>
#include <optional>
#include <string>

namespace kw {

namespace {

// A line without the CR of a CR LF ending (htpasswd.exe ends its lines so).
std::string_view withoutCr(std::string_view line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// The lines of a text one after another, up to each "\n" (a last line without
// one too), read in pieces into storage of a piece's size (or a line's, when
// one is longer).
class LineStream {
public:
    explicit LineStream(TextSource& source)
        : source_(source),
          buffer_(kPiece, '\0')
    {
    }

    // The next line without its line end; it stays valid until the next call.
    // Nothing at the end or after a failed read.
    std::optional<std::string_view> next()
    {
        while (!failed_) {
            const char* const data = buffer_.data();
            const auto* lf = static_cast<const char*>(std::memchr(data + scanned_, '\n', end_ - scanned_));
            if (lf || (atEnd_ && begin_ < end_)) {
                const size_t lineEnd = lf ? static_cast<size_t>(lf - data) : end_;
                const std::string_view line(data + begin_, lineEnd - begin_);
                endedWithLineEnd_ = lf != nullptr;
                begin_ = scanned_ = lf ? lineEnd + 1 : end_;
                const std::string_view text = withoutCr(line);
                lineEnd_ = !lf ? "" : text.size() < line.size() ? "\r\n" : "\n";
                return text;
            }
            if (atEnd_)
                return std::nullopt;
            scanned_ = end_;
            fill();
        }
        return std::nullopt;
    }

    // Passes the next line when it reads `line`, as next() would give it: the
    // lines of a file that a change left alone need no search for their end.
    bool skipIf(std::string_view line)
    {
        const size_t n = line.size();
        while (end_ - begin_ < n + 2 && !atEnd_ && !failed_)
            fill();
        const char* const at = buffer_.data() + begin_;
        const size_t have = end_ - begin_;
        if (have <= n || std::memcmp(at, line.data(), n) != 0)
            return false;
        const bool lf = at[n] == '\n' && (n == 0 || line[n - 1] != '\r');
        const bool crLf = at[n] == '\r' && have > n + 1 && at[n + 1] == '\n';
        if (!lf && !crLf)
            return false;
        begin_ = scanned_ = begin_ + n + (crLf ? 2 : 1);
        endedWithLineEnd_ = true;
        return true;
    }

    // Whether the last line had its "\n" (an empty text has no line without one).
    bool endedWithLineEnd() const { return endedWithLineEnd_; }
    // The line end of the line next() gave last: "\r\n", "\n" or none.
    std::string_view lineEnd() const { return lineEnd_; }
    bool failed() const { return failed_; }

    void rewind()
    {
        begin_ = end_ = scanned_ = 0;
        atEnd_ = false;
        endedWithLineEnd_ = true;
        failed_ = !source_.rewind();
    }

private:
    static constexpr size_t kPiece = 64 * 1024;

    // The next piece behind the unread bytes, which move to the front first;
    // the storage doubles while a line fills most of it.
    void fill()
    {
        if (begin_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            scanned_ -= begin_;
            begin_ = 0;
        }
        if (buffer_.size() - end_ < kPiece / 2)
            buffer_.resize(buffer_.size() * 2);
        const std::optional<size_t> got = source_.read(buffer_.data() + end_, buffer_.size() - end_);
        if (!got)
            failed_ = true;
        else if (*got == 0)
            atEnd_ = true;
        else
            end_ += *got;
    }

    TextSource& source_;
    std::string buffer_;
    size_t begin_ = 0;  // the unread bytes are [begin_, end_)
    size_t end_ = 0;
    size_t scanned_ = 0;  // no "\n" in [begin_, scanned_)
    bool atEnd_ = false;
    bool failed_ = false;
    bool endedWithLineEnd_ = true;
    std::string_view lineEnd_;
};

bool isUsersLine(std::string_view line, std::string_view user)
{
    return line.size() > user.size() && line[user.size()] == ':' && line.substr(0, user.size()) == user;
}

// After the last ":", as the reader takes it (the name of a remembered password's section).
std::string_view hashOf(std::string_view line)
{
    return line.substr(line.rfind(':') + 1);
}

// What the server and `htpasswd -v` take for the hash of a user's line: all
// after the first ":". A ":", tab, CR or NUL in it would have the reader (which
// takes the part after the last ":") and the server disagree on the hash, so
// such a hash is none at all.
std::string_view serversHashOf(std::string_view line, std::string_view user)
{
    const std::string_view hash = line.substr(user.size() + 1);
    return hash.find_first_of(std::string_view(":\t\r\0", 4)) == std::string_view::npos ? hash : std::string_view();
}

// Whether the line's hash names the same settings section as `hash`: a
// remembered password is found by that section, whose name matches in any
// letter case and without the blanks around it.
bool hasHash(std::string_view line, std::string_view hash)
{
    const size_t colon = line.rfind(':');
    return !hash.empty() && colon != std::string_view::npos && sameIniName(line.substr(colon + 1), hash);
}

// One comparison of the file before and after a run, step by step: the
// lines after the run against those before, then the verdict for the kind of
// change, then (only when needed) a second look for the old hash's other users.
class ChangeComparison {
public:
    ChangeComparison(TextSource& before, TextSource& after, std::string_view user, ChangeKind kind)
        : before_(before),
          after_(after),
          user_(user),
          kind_(kind)
    {
    }

    ChangeCheck run()
    {
        if (user_.empty()) {
            findOldHash();
            return check_;
        }
        compareLines();
        const bool allOthersKept = !nextOtherLine().has_value();
        findOldHash();
        if (before_.failed() || after_.failed() || !after_.endedWithLineEnd())
            return check_;
        check_.ok = matches_ && isWhatWasAsked(allOthersKept);
        check_.newHash = newHash_;
        check_.newLine = newLine_;
        if (check_.ok && passedBeforeOldHash_ && oldHashKnown_ && !check_.oldHashShared)
            lookForOldHashBeforeTheUser();
        return check_;
    }

private:
    // The next line before the run that is not the user's; the user's first
    // line holds the old hash, wherever a read of `before` passes it.
    std::optional<std::string_view> nextOtherLine()
    {
        while (const auto line = before_.next()) {
            if (!isUsersLine(*line, user_))
                return line;
            if (!oldHashKnown_)
                check_.oldHash = hashOf(*line);
            oldHashKnown_ = true;
        }
        return std::nullopt;
    }

    void findOldHash()
    {
        while (!oldHashKnown_ && nextOtherLine()) {
        }
    }

    void compareLines()
    {
        while (matches_) {
            const std::optional<std::string_view> line = after_.next();
            if (!line)
                break;
            if (isUsersLine(*line, user_))
                takeUsersLine(*line);
            else
                takeOtherLine(*line);
        }
    }

    // Every line of the user's after the run holds one and the same hash.
    // The first of them is the one the server reads: the one to verify, as it stands.
    void takeUsersLine(std::string_view line)
    {
        const std::string_view hash = serversHashOf(line, user_);
        if (hash.empty() || (usersLines_ > 0 && hash != newHash_))
            matches_ = false;
        if (usersLines_ == 0)
            (newLine_ = line) += after_.lineEnd();
        newHash_ = hash;
        ++usersLines_;
    }

    // Any other line stands as it stood before the run, in its order.
    void takeOtherLine(std::string_view line)
    {
        ++otherLines_;
        if (kind_ != ChangeKind::Create && !before_.skipIf(line) && nextOtherLine() != line)
            matches_ = false;
        if (!oldHashKnown_)
            passedBeforeOldHash_ = true;
        else if (!check_.oldHashShared && hasHash(line, check_.oldHash))
            check_.oldHashShared = true;
    }

    bool isWhatWasAsked(bool allOthersKept) const
    {
        switch (kind_) {
        case ChangeKind::Create:
            return usersLines_ == 1 && otherLines_ == 0;
        case ChangeKind::Update:
            return allOthersKept && usersLines_ >= 1;
        case ChangeKind::Delete:
            return allOthersKept && usersLines_ == 0;
        }
        return false;
    }

    // The lines that went by before the old hash was known are, the check
    // passed, the file's lines before the user's first one: read once more.
    void lookForOldHashBeforeTheUser()
    {
        before_.rewind();
        for (auto line = before_.next(); line && !isUsersLine(*line, user_); line = before_.next())
            if (hasHash(*line, check_.oldHash)) {
                check_.oldHashShared = true;
                break;
            }
        check_.ok = !before_.failed();
    }

    LineStream before_;
    LineStream after_;
    std::string_view user_;
    ChangeKind kind_;
    ChangeCheck check_;
    bool oldHashKnown_ = false;
    bool passedBeforeOldHash_ = false;  // other lines went by before the old hash was known
    bool matches_ = true;
    size_t usersLines_ = 0;
    size_t otherLines_ = 0;
    std::string newHash_;
    std::string newLine_;
};

}  // namespace

ChangeCheck checkChange(TextSource& before, TextSource& after, std::string_view user, ChangeKind kind)
{
    return ChangeComparison(before, after, user, kind).run();
}

ChangeCheck checkChange(std::string_view before, std::string_view after, std::string_view user, ChangeKind kind)
{
    StringSource beforeText(before);
    StringSource afterText(after);
    return checkChange(beforeText, afterText, user, kind);
}

}  // namespace kw
