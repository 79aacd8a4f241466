#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// What the inquiry windows place beside the standard controls.
namespace common {

// The height the result grids of the inquiry windows keep, in pixels.
inline constexpr int DesignGridHeight = 220;
// The width they are designed for, in pixels.
inline constexpr int DesignWidth = 1000;

// A button of the window's own in its bar of standard buttons, before `before`.
QPushButton* AddBarButton(QPushButton* before, const QString& name, const QString& caption);
// The legend of the grids' colours: a red mark beside "Itens Inativos" (or what else
// the grid shows in red).
void AddInactiveLegend(QWidget* form, const QString& text = QStringLiteral("Itens Inativos"));

// Grows the window's frame to what its controls ask (the result grid once shown) and to
// the design width, within the room the main window has; never shrinks it.
void GrowToFit(QWidget* window);

}  // namespace common
