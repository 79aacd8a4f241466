#pragma once

#include <QString>

namespace platform {

// A character as a message names it, so that the user can tell which one to take
// out: "U+" and its code point in at least four hexadecimal digits (U+0009, U+FE0F,
// U+E0100).
inline QString characterCode(char32_t c) {
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper(), 4, u'0');
}

// Whether nobody sees the character, or it changes how a text shows: Unicode's control
// and format characters (Cc, Cf), line and paragraph separators (Zl, Zp), the
// characters of its Default_Ignorable_Code_Point property (a filler, a variation
// selector, a zero-width space, ...) and the braille blank U+2800.
bool isInvisibleCharacter(char32_t c);

// A text as a message shows it: each character isInvisibleCharacter names by its code
// between angle brackets ("0<U+200B>"), every other as it is. So a value a message
// quotes never looks like another ("0", which would seem right).
QString visibleText(const QString& text);

}  // namespace platform
