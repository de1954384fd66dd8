// SPDX-License-Identifier: Apache-2.0
#pragma once
// Text crosses between the core and Qt as UTF-8 (the core's std::string) and
// QString (UTF-16); carets are byte offsets on one side, QChar offsets on the other.

#include <QString>

#include <algorithm>
#include <string>

namespace kw::qt {

inline QString toQ(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string fromQ(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The byte offset in the UTF-8 text of a QChar offset.
inline int toByteCaret(const QString& text, int caret)
{
    return static_cast<int>(text.left(caret).toUtf8().size());
}

// The QChar offset of a byte offset of the UTF-8 text.
inline int toCharCaret(const std::string& text, int caret)
{
    const auto bytes = static_cast<size_t>(std::clamp(caret, 0, static_cast<int>(text.size())));
    return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes)).size());
}

}  // namespace kw::qt
