/*
 * Builds small pieces of a window's layout (bar buttons, legends) and fits windows into the MDI
 * area that holds them. The legend functions share MakeLegendMark and differ in where they put its
 * labels. On the sizing side RoomInArea gives the limit for growing and widening, while
 * CascadeWindows places each window and lets KeepInArea correct the result.
 */
#include "common/kit/window_layout.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>

#include "common/kit/focus.h"

namespace common {

// Puts the new button at the index of `before`, which moves one place on. The cast is unchecked:
// the parent of `before` must have a box layout. If that layout does not hold `before` directly,
// indexOf gives -1 and the button goes to the end.
QPushButton* AddBarButton(QPushButton* before, const QString& name, const QString& caption) {
    QWidget* bar = before->parentWidget();
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(name);
    // In a dialog an auto-default button becomes the default while it has the focus and would take
    // Enter from the window's own default button.
    b->setAutoDefault(false);
    auto* row = static_cast<QBoxLayout*>(bar->layout());
    row->insertWidget(row->indexOf(before), b);
    return b;
}

// The labels are parented but placed in no layout; that is left to the caller. The second is null
// when the mark has no text, so callers test it before adding it.
std::pair<QLabel*, QLabel*> MakeLegendMark(QWidget* parent, const LegendMark& mark) {
    auto* rectangle = new QLabel(parent);
    if (!mark.markName.isEmpty()) rectangle->setObjectName(mark.markName);
    rectangle->setFixedSize(mark.size);
    FillSwatch(rectangle, mark.fill, mark.border);
    QLabel* text = nullptr;
    if (!mark.text.isEmpty()) {
        text = new QLabel(mark.text, parent);
        if (!mark.textName.isEmpty()) text->setObjectName(mark.textName);
    }
    return {rectangle, text};
}

QWidget* MakeLegend(QWidget* parent, const LegendMark& mark) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    const auto [rectangle, text] = MakeLegendMark(box, mark);
    row->addWidget(rectangle);
    if (text) row->addWidget(text);
    row->addStretch();
    return box;
}

// The form's own layout must already exist and be a box layout, as the cast is unchecked. The
// legend becomes its last row.
void AddLegend(QWidget* form, const LegendMark& mark) {
    auto* page = static_cast<QBoxLayout*>(form->layout());
    auto* row = new QHBoxLayout;
    const auto [rectangle, text] = MakeLegendMark(form, mark);
    row->addWidget(rectangle);
    if (text) row->addWidget(text);
    row->addStretch();
    page->addLayout(row);
}

void AddInactiveLegend(QWidget* form, const QString& legend, const QColor& fill) {
    AddLegend(form, {QStringLiteral("xDescritivo"), fill, Qt::black, QSize(16, 10),
                     QStringLiteral("Label11"), legend});
}

// Works on the MDI frame when the window sits in one, else on the window itself. The wish is never
// below the present size, so only the bounds that follow can make the target smaller.
void GrowToFit(QWidget* window) {
    QWidget* target = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!target) target = window;
    QSize want = target->sizeHint().expandedTo(target->size());
    want.setWidth(std::max(want.width(), DesignWidth + (target == window ? 0 : 12)));
    // An invalid size means the target is not a frame in an MDI area; its parent's size is then
    // the limit, and a window without a parent has none.
    if (const QSize room = RoomInArea(target); room.isValid())
        want = want.boundedTo(room);
    else if (QWidget* parent = target->parentWidget())
        want = want.boundedTo(parent->size());
    if (want != target->size()) target->resize(want);
}

// Measures from the frame's top left corner to the area's right and bottom edges, taking a
// negative position as 0. In an area 1000 wide, a frame at x 300 has 700 and one at x -50 has
// 1000. A frame beyond the edge gets 0, which still counts as a valid size; only a widget outside
// an MDI area gives an invalid one.
QSize RoomInArea(const QWidget* frame) {
    const auto* sub = qobject_cast<const QMdiSubWindow*>(frame);
    if (!sub || !sub->mdiArea()) return {};
    const QSize area = sub->mdiArea()->viewport()->size();
    return {std::max(0, area.width() - std::max(0, sub->x())),
            std::max(0, area.height() - std::max(0, sub->y()))};
}

void KeepInArea(QWidget* frame) {
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    if (!sub || !sub->mdiArea() || sub->isMaximized() || sub->isMinimized()) return;
    const QSize area = sub->mdiArea()->viewport()->size();
    // An area not laid out yet tells nothing.
    if (area.width() < 200 || area.height() < 200) return;
    // Never narrower than its controls need, nor less tall than they ask for (its
    // layout's least height squeezes them): one would cover another. What the area has no
    // room for, it scrolls to.
    const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    const QSize need(least.width(), std::max(least.height(), sub->sizeHint().height()));
    int x = std::max(0, sub->x()), y = std::max(0, sub->y());
    int w = std::min(sub->width(), area.width() - x);
    int h = std::min(sub->height(), area.height() - y);
    // Cut below its need, the frame gets the width back and moves left instead. With an area 800
    // wide, a frame 500 wide at x 600 and a least width of 400, the cut leaves 200; w becomes 400
    // and x 400. In an area narrower than the need, x stops at 0 and the frame reaches past the
    // right edge.
    if (w < need.width()) {
        w = std::max(std::min(least.width(), area.width()), std::min(need.width(), sub->width()));
        x = std::max(0, area.width() - w);
    }
    if (h < need.height()) {
        h = std::max(std::min(least.height(), area.height()),
                     std::min(need.height(), sub->height()));
        y = std::max(0, area.height() - h);
    }
    if (QPoint(x, y) != sub->pos()) sub->move(x, y);
    if (QSize(w, h) != sub->size()) sub->resize(w, h);
}

// Gives the frame width at which the whole caption shows, or 0 for a widget that has no MDI title
// bar, which WidenToCaption then takes as nothing to widen.
int CaptionWidth(const QWidget* frame) {
    const auto* sub = qobject_cast<const QMdiSubWindow*>(frame);
    if (!sub || !sub->mdiArea() || sub->windowFlags() & Qt::FramelessWindowHint) return 0;
    // The title bar as the frame draws it: the label is what its buttons and icon leave,
    // and the caption is cut to the label's width in the title bar's font.
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = sub->windowState();
    const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub);
    bar.rect = QRect(border, border, sub->width() - 2 * border, height);
    const int label = sub->style()
                          ->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, sub)
                          .width();
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    // More than the text: the styles draw the caption some pixels inside the label
    // (Fusion 14).
    const int text = metrics.horizontalAdvance(sub->windowTitle()) + 16;
    // Width less label is what borders, icon and buttons take. A frame of 400 with a label of 300
    // and a text of 266 needs 366.
    return sub->width() - label + text;
}

void WidenToCaption(QWidget* frame) {
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    if (!sub || sub->isMaximized() || sub->isMinimized()) return;
    const QSize room = RoomInArea(sub);
    if (!room.isValid()) return;
    // Capped at the room right of the frame's position, and applied only when larger, so a frame
    // is never narrowed here.
    const int width = std::min(CaptionWidth(sub), room.width());
    if (width > sub->width()) sub->resize(width, sub->height());
}

void CascadeWindows(QMdiArea* area) {
    if (!area) return;
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::ActivationHistoryOrder))
        if (sub->isVisible() && !sub->isMinimized()) windows << sub;
    // The active window goes last, to be raised last and end on top. removeOne fails when it was
    // left out above as hidden or minimized, and it then stays out.
    if (QMdiSubWindow* active = area->activeSubWindow(); windows.removeOne(active))
        windows << active;
    const QSize room = area->viewport()->size();
    int step = 0;
    for (QMdiSubWindow* sub : windows) {
        // KeepInArea leaves a maximized frame alone, so it has to be restored first.
        if (sub->isMaximized()) sub->showNormal();
        // One title bar down and a little to the right; back to the corner before the
        // offsets eat half the area.
        const int dy =
            std::max(10, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub) + 2);
        const int dx = 10;
        // With a room 600 high and a dy of 30, step 10 still stands at 300; step 11 would give
        // 330, more than half, and starts again at the corner.
        if (step > 0 && (step * dy > room.height() / 2 || step * dx > room.width() / 2)) step = 0;
        sub->move(step * dx, step * dy);
        KeepInArea(sub);
        sub->raise();
        ++step;
    }
}

}  // namespace common
