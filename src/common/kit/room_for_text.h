#pragma once

#include <QString>

class QLineEdit;

namespace common {

// Keeps a box wide enough to show `text` whole (a range end's "ZZZ…", the longest code
// its column holds), in whatever font the box is given later: windows are rescaled
// after they are built. A second call replaces the first.
void KeepTextWhole(QLineEdit* box, const QString& text);

}  // namespace common
