#pragma once

#include <QString>

namespace common {

// A cell a printout passes over: empty or spaces only.
inline bool BlankText(const QString& text) {
    for (const QChar c : text)
        if (!c.isSpace()) return false;
    return true;
}

}  // namespace common
