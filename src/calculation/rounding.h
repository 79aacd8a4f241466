#pragma once

#include <QString>

#include "common/services/text.h"

namespace calculation {

// A number to a fixed number of decimals as it is shown: its decimal text rounded
// half away from zero (common::RoundedNumber), not its binary value.
inline double Rounded(double v, int decimals) { return common::RoundedNumber(v, decimals); }

// As the statements write numbers: a fixed number of decimals, never negative.
inline double StoredNumber(double v, int decimals) { return v > 0.0 ? Rounded(v, decimals) : 0.0; }

// Whether a one-letter type is one of the codes.
inline bool IsType(const QString& type, const char* codes) {
    return type.size() == 1 && QString::fromLatin1(codes).contains(type);
}

}  // namespace calculation
