#pragma once

#include <QString>
#include <cmath>

namespace calculation {

// A number to a fixed number of decimals, half away from zero.
inline double Rounded(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// As the statements write numbers: a fixed number of decimals, never negative.
inline double StoredNumber(double v, int decimals) { return v > 0.0 ? Rounded(v, decimals) : 0.0; }

// Whether a one-letter type is one of the codes.
inline bool IsType(const QString& type, const char* codes) {
    return type.size() == 1 && QString::fromLatin1(codes).contains(type);
}

}  // namespace calculation
