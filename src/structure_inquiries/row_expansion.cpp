#include "structure_inquiries/row_expansion.h"

#include "structure_inquiries/structure_rows.h"

namespace structure_inquiries {

namespace {

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// The whole part of a level cell; -1 for a line without a level.
int levelOf(const common::ResultTable& table, int row, const ExpansionColumns& cols) {
    const QString text = table.text(row, cols.level).trimmed();
    if (text.isEmpty()) return -1;
    bool ok = false;
    const int level = text.toInt(&ok);
    return ok ? level : -1;
}

QString keyOf(const common::ResultTable& table, int row) {
    return table.text(row, 0).trimmed() + u'\x1f' + table.text(row, 1).trimmed();
}

// The rows of the lines `row` stands under, nearest first.
std::vector<int> ancestorRows(const common::ResultTable& table, int row,
                              const ExpansionColumns& cols) {
    std::vector<int> out;
    int wanted = levelOf(table, row, cols) - 1;
    for (int r = row - 1; r >= table.fixedRows() && wanted >= 0; --r) {
        if (blank(table.text(r, 0))) continue;
        if (levelOf(table, r, cols) == wanted) {
            out.push_back(r);
            --wanted;
        }
    }
    return out;
}

}  // namespace

namespace {

const QString PathKey = QStringLiteral("path");

// The keys from the top line down to `row`, itself last: kept on a line an expansion
// inserted, found by the levels above it otherwise (the lines a query wrote).
QStringList pathKeys(const common::ResultTable& table, int row, const ExpansionColumns& cols) {
    const QVariantMap kept = table.row(row).data.toMap();
    if (kept.contains(PathKey)) return kept.value(PathKey).toStringList();
    QStringList keys;
    for (int r : ancestorRows(table, row, cols)) keys.prepend(keyOf(table, r));
    keys << keyOf(table, row);
    return keys;
}

QStringList codesOf(const QStringList& keys) {
    QStringList codes;
    for (const QString& k : keys) codes << k.section(u'\x1f', 0, 0);
    return codes;
}

}  // namespace

QStringList AncestorPath(const common::ResultTable& table, int row, const ExpansionColumns& cols) {
    return codesOf(pathKeys(table, row, cols));
}

QString CycleMessage(const QStringList& path) {
    return QStringLiteral("Estrutura circular: ") + path.join(QStringLiteral(" → ")) +
           QStringLiteral(". O item não será explodido novamente.");
}

ExpansionResult ExpandRow(common::ResultTable& table, int row, const ExpansionColumns& cols,
                          const std::function<bool(int row)>& qualifies, const ExplodeLine& explode,
                          const ComponentRows& rowsOf) {
    ExpansionResult result;
    if (row < table.fixedRows() || row >= table.rowCount()) return result;
    if (blank(table.text(row, 0)) || (qualifies && !qualifies(row))) return result;

    // The keys of the line and of the lines above it on its path.
    QStringList path = pathKeys(table, row, cols);
    const QString own = path.takeLast();
    if (path.contains(own)) {
        result.outcome = ExpansionOutcome::OnOwnPath;
        result.cyclePath = codesOf(path) << own.section(u'\x1f', 0, 0);
        return result;
    }
    path << own;

    // The first row after the line's cost detail lines.
    int d = 1;
    for (int r = row + 1; r < table.rowCount() && blank(table.text(r, 0)); ++r)
        if (!blank(table.text(r, cols.detail))) ++d;
    const int level = levelOf(table, row, cols);
    // Already expanded: the row there is one level deeper. Only read, never grown.
    if (row + d < table.rowCount() && levelOf(table, row + d, cols) == level + 1) {
        result.outcome = ExpansionOutcome::AlreadyExpanded;
        return result;
    }

    const common::ResultRow& line = table.row(row);
    const calculation::WorkTable work =
        explode(line.cells.value(0), line.cells.value(1), line.cells.value(2),
                CalculatedQuantity(line, cols.calcQuantity));
    result.outcome = ExpansionOutcome::Expanded;
    for (size_t j = 1; j < work.size(); ++j) {
        const calculation::WorkRow& component = work[j];
        const QString key = component.item.trimmed() + u'\x1f' + component.revision.trimmed();
        if (result.cyclePath.isEmpty() && path.contains(key))
            result.cyclePath = codesOf(path) << component.item.trimmed();
        std::vector<common::ResultRow> rows = rowsOf(component, level + 1);
        if (!rows.empty()) {
            QVariantMap kept = rows.front().data.toMap();
            kept.insert(PathKey, QStringList(path) << key);
            rows.front().data = kept;
        }
        const int n = static_cast<int>(rows.size());
        if (!table.insertRows(row + d, std::move(rows))) {
            result.outcome = ExpansionOutcome::CapacityStop;
            return result;
        }
        d += n;
        result.inserted += n;
    }
    return result;
}

}  // namespace structure_inquiries
