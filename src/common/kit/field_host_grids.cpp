// The field host's grids: a caption's click that sorts, a row's double-click and the keys
// a row gives the key fields.
#include <QPointer>
#include <QStringList>

#include "common/kit/field_host.h"
#include "common/kit/field_text.h"
#include "common/kit/grid_cells.h"
#include "common/kit/result_grid.h"
#include "platform/grid.h"

namespace common {

int sortOrder(SortKind kind, bool ascending) {
    using namespace platform::sortorder;
    switch (kind) {
        case SortKind::Numeric:
            return ascending ? NumericAscending : NumericDescending;
        case SortKind::Text:
            return ascending ? StringAscending : StringDescending;
        case SortKind::Generic:
            break;
    }
    return ascending ? GenericAscending : GenericDescending;
}

void FieldHost::onRowDoubleClick(platform::Grid* grid, std::function<void()> action,
                                 ReadingWay way) {
    // One question for every action on the grid's double-click (a browse row's keys
    // and the row's own key fields).
    std::vector<std::function<void()>>& actions = rowActions_[grid];
    actions.push_back(std::move(action));
    if (actions.size() > 1) return;
    readings_.push_back({way, grid});
    QObject::connect(grid, &platform::Grid::mouseDoubleClicked, host_, [this, grid] {
        // The caption row sorts; below the rows nothing is chosen.
        if (grid->mouseRow() <= 0 || grid->mouseRow() >= grid->rows()) return;
        if (!mayAct()) return;
        const int row = grid->row();
        const int col = grid->col();
        QStringList chosen;
        for (int c = 0; c < grid->cols(); ++c) chosen << grid->textMatrix(row, c);
        const QPointer<platform::Grid> still(grid);
        const std::vector<std::function<void()>> run = rowActions_[grid];
        for (const auto& action : run) action();
        if (still) MarkRowAgain(*grid, row, col, chosen);
    });
}

void FieldHost::SortGridByHeader(platform::Grid* grid, int column) {
    if (grid->mouseRow() != 0) return;
    const auto map = sortMaps_.find(grid);
    if (map == sortMaps_.end()) return;
    for (const SortColumn& c : map->second) {
        if (c.column != column) continue;
        const bool ascending = sortToggle_ ? !c.ascendingFirst : c.ascendingFirst;
        grid->setCol(c.key);
        grid->sort(c.key, sortOrder(c.kind, ascending));
        if (auto* source = dynamic_cast<ResultSource*>(host_);
            source && source->resultGrid() == grid)
            source->resultSorted(c.key, sortOrder(c.kind, ascending));
        sortToggle_ = !sortToggle_;
        return;
    }
}

void FieldHost::LoadRowKeys(platform::Grid* grid) {
    const auto keys = rowKeys_.find(grid);
    if (keys == rowKeys_.end() || grid->mouseRow() <= 0) return;
    const int row = grid->row();
    if (row <= 0 || row >= grid->rows() || grid->textMatrix(row, 0).isEmpty()) return;
    // Asked before the row's keys take the place of those shown.
    if (!mayShowRowRecord(keys->second.checkField)) return;
    for (const auto& [column, widget] : keys->second.columnFields)
        typeFieldText(widget, grid->textMatrix(row, column));
    tellRefusal();
    keys->second.checkField->setFocus();
    enter(keys->second.checkField);
}

}  // namespace common
