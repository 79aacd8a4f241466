#pragma once

#include <QString>

namespace common {

// A cell a printout passes over: empty or spaces only.
inline bool BlankText(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace common
