/*
 * Adds the inquiry windows' own button and colour legend to layouts that already exist, and
 * enlarges a window once its contents ask for more room.
 */
#include "common/window_layout.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>

#include "common/focus.h"

namespace common {

// The bar's layout must be a QBoxLayout, as the cast is unchecked. Taking the index of `before`
// puts the new button directly ahead of it.
QPushButton* AddBarButton(QPushButton* before, const QString& name, const QString& caption) {
    QWidget* bar = before->parentWidget();
    auto* b = new QPushButton(caption, bar);
    b->setObjectName(name);
    b->setAutoDefault(false);
    auto* row = static_cast<QBoxLayout*>(bar->layout());
    row->insertWidget(row->indexOf(before), b);
    return b;
}

void AddInactiveLegend(QWidget* form, const QString& legend) {
    auto* page = static_cast<QBoxLayout*>(form->layout());
    auto* row = new QHBoxLayout;
    auto* mark = new QLabel(form);
    mark->setObjectName(QStringLiteral("xDescritivo"));
    mark->setFixedSize(16, 10);
    common::FillSwatch(mark, QColor(0xff, 0x80, 0x80), Qt::black);
    auto* text = new QLabel(legend, form);
    text->setObjectName(QStringLiteral("Label11"));
    row->addWidget(mark);
    row->addWidget(text);
    row->addStretch();
    page->addLayout(row);
}

void GrowToFit(QWidget* window) {
    QWidget* target = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!target) target = window;
    QSize want = target->sizeHint().expandedTo(target->size());
    // The width asked is at least 1000 pixels, or 1012 when an MDI frame is resized in the
    // window's place. A hint of 900 thus gives 1012 in a frame, then cut to 980 if the area is
    // only that wide.
    want.setWidth(std::max(want.width(), DesignWidth + (target == window ? 0 : 12)));
    if (QWidget* area = target->parentWidget()) want = want.boundedTo(area->size());
    if (want != target->size()) target->resize(want);
}

}  // namespace common
