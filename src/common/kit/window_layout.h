#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <utility>

class QLabel;
class QMdiArea;
class QPushButton;
class QSize;
class QWidget;

// What the inquiry windows place beside the standard controls.
namespace common {

// The height the result grids of the inquiry windows keep, in pixels.
inline constexpr int DesignGridHeight = 220;
// The width they are designed for, in pixels.
inline constexpr int DesignWidth = 1000;

// A button of the window's own in its bar of standard buttons, before `before`.
QPushButton* AddBarButton(QPushButton* before, const QString& name, const QString& caption);
// One colour of a grid's legend: a small rectangle filled with it, with a border, and
// the text beside it, under the documents' object names (xDescritivo, Label11).
struct LegendMark {
    QString markName;
    QColor fill;
    QColor border;
    QSize size;
    QString textName;  // none when empty
    QString text;      // no text label when empty
};
// The mark's rectangle and its text label (nullptr without a text), children of
// `parent`, for the caller to place.
std::pair<QLabel*, QLabel*> MakeLegendMark(QWidget* parent, const LegendMark& mark);
// The mark with its text beside it, one control for a cell of the form: the two stay
// together however the columns around them widen.
QWidget* MakeLegend(QWidget* parent, const LegendMark& mark);
// The mark and its text in a row of their own under the form's controls.
void AddLegend(QWidget* form, const LegendMark& mark);

// The fill of the inactive items' mark.
inline const QColor InactiveLegendFill = QColor(0xff, 0x80, 0x80);
// The legend of the grids' colours: a red mark beside "Itens Inativos" (or what else
// the grid shows in red).
void AddInactiveLegend(QWidget* form, const QString& text = QStringLiteral("Itens Inativos"),
                       const QColor& fill = InactiveLegendFill);

// Grows the window's frame to what its controls ask (the result grid once shown) and to
// the design width, within the room the main window has; never shrinks it.
void GrowToFit(QWidget* window);

// The room a child window's frame has in the main window's area from where it stands
// (a cascaded window has less than the area); an invalid size outside an area. Every
// fit and growth of a child window is bounded by it.
QSize RoomInArea(const QWidget* frame);

// A child window's frame wholly inside the area: narrowed or lowered to the room it
// has where it stands, or, where its controls need more than that, moved back towards
// the corner. Never made smaller than its controls need: what an area smaller than that
// leaves out, the area scrolls to.
void KeepInArea(QWidget* frame);

// The width a child window's frame needs for its title bar to show the whole caption
// beside its buttons; 0 outside an area.
int CaptionWidth(const QWidget* frame);

// A child window's frame widened until its caption reads whole, as far as the room it
// has where it stands allows; never narrowed.
void WidenToCaption(QWidget* frame);

// The area's windows cascaded from the top left corner, the active one last and on
// top, each keeping its size (a window grown to its result stays so) as far as the
// area leaves it room.
void CascadeWindows(QMdiArea* area);

}  // namespace common
