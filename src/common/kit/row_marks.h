#pragma once

#include <QColor>
#include <QString>

namespace common {

// The red in which a grid and its printout mark an inactive item's code and description.
inline const QColor InactiveItemColor = QColor(255, 0, 0);

// A cell a printout passes over: empty or spaces only.
inline bool BlankText(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace common
