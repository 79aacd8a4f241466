#pragma once

#include <QString>

namespace platform {

// A character as a message names it, so that the user can tell which one to take
// out: "U+" and its code point in at least four hexadecimal digits (U+0009, U+FE0F,
// U+E0100).
inline QString characterCode(char32_t c) {
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper(), 4, u'0');
}

}  // namespace platform
