#include "structure_inquiries/row_expansion.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "common/kit/row_marks.h"
#include "structure_inquiries/structure_rows.h"

namespace structure_inquiries {

namespace {

// The whole part of a level cell; -1 for a line without a level.
int levelOf(const common::ResultRow& line, const ExpansionColumns& cols) {
    bool ok = false;
    const int level = line.cells.value(cols.level).trimmed().toInt(&ok);
    return ok ? level : -1;
}

QString codeOf(const QString& key) { return key.left(key.indexOf(u'\x1f')); }

// The codes from the top line down to the node, itself last.
QStringList codesTo(const PathRef& node) {
    QStringList codes;
    for (const PathNode* p = node.get(); p; p = p->parent.get()) codes.prepend(codeOf(p->key));
    return codes;
}

// A line with a code, not refused by the window's rule.
bool opens(const common::ResultRow& line, const LineQualifies& qualifies) {
    return !common::BlankText(line.cells.value(0)) && (!qualifies || qualifies(line));
}

// The component lines of an expanded line, each placed under it, as many whole
// components as `room` rows hold; `stopped` when one did not fit. `onPath` tells
// whether a key stands above the components; the first component on its own path
// names the cycle.
std::vector<common::ResultRow> componentLines(const common::ResultRow& line, const PathRef& node,
                                              const ExpansionColumns& cols,
                                              const ExplodeLine& explode,
                                              const ComponentRows& rowsOf, int room,
                                              const std::function<bool(const QString&)>& onPath,
                                              QStringList& cyclePath, bool& stopped) {
    std::vector<common::ResultRow> out;
    const int level = levelOf(line, cols);
    const calculation::WorkTable work =
        explode(line.cells.value(0), line.cells.value(1), line.cells.value(2),
                CalculatedQuantity(line, cols.calcQuantity));
    for (size_t j = 1; j < work.size(); ++j) {
        const calculation::WorkRow& component = work[j];
        std::vector<common::ResultRow> rows = rowsOf(component, level + 1);
        if (rows.empty()) continue;
        if (cyclePath.isEmpty() && onPath(PathKey(component.item, component.revision)))
            cyclePath = codesTo(node) << component.item.trimmed();
        if (static_cast<int>(out.size() + rows.size()) > room) {
            stopped = true;
            break;
        }
        PlaceLine(rows.front(), node);
        for (common::ResultRow& r : rows) out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

QString CycleMessage(const QStringList& path) {
    return QStringLiteral("Estrutura circular: ") + path.join(QStringLiteral(" → ")) +
           QStringLiteral(". O item não será explodido novamente.");
}

ExpansionResult ExpandRow(common::ResultTable& table, int row, const ExpansionColumns& cols,
                          const LineQualifies& qualifies, const ExplodeLine& explode,
                          const ComponentRows& rowsOf) {
    ExpansionResult result;
    if (row < table.fixedRows() || row >= table.rowCount()) return result;
    if (!opens(table.row(row), qualifies)) return result;

    // The items above the line, read up its path.
    const PathRef node = PathOf(table.row(row));
    QSet<QString> above;
    for (const PathNode* p = node->parent.get(); p; p = p->parent.get()) above.insert(p->key);
    if (above.contains(node->key)) {
        result.outcome = ExpansionOutcome::OnOwnPath;
        result.cyclePath = codesTo(node);
        return result;
    }

    // The first row after the line's cost detail lines.
    int d = 1;
    for (int r = row + 1; r < table.rowCount() && common::BlankText(table.text(r, 0)); ++r)
        if (!common::BlankText(table.text(r, cols.detail))) ++d;
    // Already expanded: the row there is one level deeper. Only read, never grown.
    const int level = levelOf(table.row(row), cols);
    if (row + d < table.rowCount() && levelOf(table.row(row + d), cols) == level + 1) {
        result.outcome = ExpansionOutcome::AlreadyExpanded;
        return result;
    }

    above.insert(node->key);
    bool stopped = false;
    std::vector<common::ResultRow> rows = componentLines(
        table.row(row), node, cols, explode, rowsOf, table.rowsLeft(),
        [&](const QString& key) { return above.contains(key); }, result.cyclePath, stopped);
    result.inserted = static_cast<int>(rows.size());
    table.insertRows(row + d, std::move(rows));
    result.outcome = ExpansionOutcome::Expanded;
    if (stopped) {
        table.markIncomplete();
        result.outcome = ExpansionOutcome::CapacityStop;
    }
    return result;
}

WalkResult ExpandAll(common::ResultTable& table, int start, const ExpansionColumns& cols,
                     int markerColumn, const LineQualifies& qualifies, const ExplodeLine& explode,
                     const ComponentRows& rowsOf) {
    WalkResult result;
    // The rows still to be laid out, by the line whose expansion they are (the first:
    // those the walk started from), and the keys each put on the path.
    struct Pending {
        std::vector<common::ResultRow> rows;
        size_t next = 0;
        QStringList keys;
    };
    std::vector<Pending> stack;
    stack.push_back({table.takeRows(start), 0, {}});
    int waiting = static_cast<int>(stack.back().rows.size());
    // The walk may fill the grid: its room is taken once, not grown row by row (what
    // it does not fill is never touched), up to the rows of a grid of the default size.
    const int gridRows =
        std::min(table.rowsLeft(), common::DefaultResultCapacity / std::max(table.cols(), 1));
    table.reserveRows(table.rowCount() + gridRows);
    // The items of the lines the walk is inside of, with how often each stands there.
    QHash<QString, int> onPath;

    while (!stack.empty()) {
        Pending& p = stack.back();
        if (p.next == p.rows.size()) {
            for (const QString& k : p.keys)
                if (--onPath[k] == 0) onPath.remove(k);
            stack.pop_back();
            continue;
        }
        common::ResultRow line = std::move(p.rows[p.next++]);
        --waiting;
        const bool open = !result.capacityStop &&
                          common::BlankText(line.cells.value(markerColumn)) &&
                          opens(line, qualifies);
        if (open) line.cells[markerColumn] = QStringLiteral("E");
        table.append(std::move(line));  // its room was kept
        if (!open) continue;
        const int row = table.rowCount() - 1;
        // Its cost detail lines stay right under it, before what it inserts.
        while (p.next < p.rows.size() && common::BlankText(p.rows[p.next].cells.value(0)) &&
               !common::BlankText(p.rows[p.next].cells.value(cols.detail))) {
            table.append(std::move(p.rows[p.next++]));
            --waiting;
        }

        const PathRef node = PathOf(table.row(row));
        // A line the walk started from has the items above it on its path; one it
        // inserted has them on the walk's own.
        QStringList keys;
        if (stack.size() == 1)
            for (const PathNode* a = node->parent.get(); a; a = a->parent.get()) keys << a->key;
        if (onPath.contains(node->key) || keys.contains(node->key)) {
            if (result.cyclePath.isEmpty()) result.cyclePath = codesTo(node);
            continue;
        }
        keys << node->key;
        const int room = table.rowsLeft() - waiting;
        std::vector<common::ResultRow> rows = componentLines(
            table.row(row), node, cols, explode, rowsOf, room,
            [&](const QString& key) { return onPath.contains(key) || keys.contains(key); },
            result.cyclePath, result.capacityStop);
        if (result.capacityStop) table.markIncomplete();
        if (rows.empty()) continue;
        // A block laid out whole is given back before going a level down: down a
        // chain every level would keep one.
        if (p.next == p.rows.size()) {
            p.rows = {};
            p.next = 0;
        }
        for (const QString& k : keys) ++onPath[k];
        waiting += static_cast<int>(rows.size());
        stack.push_back({std::move(rows), 0, std::move(keys)});
    }
    return result;
}

}  // namespace structure_inquiries
