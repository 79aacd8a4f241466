#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Windows-1252, the single-byte code page of the suite's text files (connection
// files, exports). Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned and decode
// to the control characters of the same number; characters the code page cannot
// hold encode as '?'.
QString fromCp1252(const QByteArray& bytes);
QByteArray toCp1252(const QString& text);

// The first character of `text` the code page cannot hold (as a text, since it may be
// a pair of surrogates), or a null text when it can hold them all.
QString firstNonCp1252(const QString& text);

}  // namespace platform
