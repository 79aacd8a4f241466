#include "calculation/explosion.h"

#include <QHash>
#include <QStringList>

#include "calculation/number_checks.h"
#include "calculation/run_issue.h"

namespace calculation {

namespace {

WorkTable seed(const QString& item, const QString& revision, const QString& procedence,
               double quantity, ExplosionTrace* trace) {
    WorkTable t;
    t.push_back(
        {item, revision, item, revision, QStringLiteral("P"), procedence, quantity * 1.0, 1.0, -1});
    if (trace) *trace = ExplosionTrace{{{0, 1.0, false}}, {}, false};
    return t;
}

// Whether the component already stands on the path from the top to `row`. Without a
// trace that stops the product; with one the path is noted, once, and the explosion
// goes on with the component shown and not exploded.
bool closesCycle(const WorkTable& t, int row, const StructureLine& line, ExplosionTrace* trace) {
    bool cycle = false;
    for (int r = row; r >= 0 && !cycle; r = t[r].parentRow)
        cycle = t[r].item == line.component && t[r].revision == line.componentRevision;
    if (!cycle) return false;
    QStringList path;
    for (int r = row; r >= 0; r = t[r].parentRow) path.prepend(t[r].item.trimmed());
    path << line.component.trimmed();
    const QString text = QStringLiteral("Estrutura circular: ") + path.join(QStringLiteral(" → "));
    if (!trace) throw ProductStopped(IssueKind::Cycle, text);
    if (!trace->cycles.contains(text)) trace->cycles << text;
    return true;
}

void guardSize(const WorkTable& t, size_t rowLimit) {
    if (t.size() > rowLimit)
        throw ProductStopped(
            IssueKind::RowLimit,
            QStringLiteral("Estrutura excede o limite de %1 linhas").arg(rowLimit));
}

// With a trace, a table that holds `rowLimit` rows takes no more: it is cut. Without
// one the rows go on and guardSize stops the product after the parent's lines.
bool full(const WorkTable& t, size_t rowLimit, ExplosionTrace* trace) {
    if (!trace || t.size() < rowLimit) return false;
    trace->cut = true;
    return true;
}

WorkRow rowOf(const StructureLine& line, const QString& mark, double usage, double quantity,
              int parentRow) {
    return {line.product, line.productRevision, line.component,   line.componentRevision,
            mark,         line.procedence,      quantity * usage, usage,
            parentRow};
}

}  // namespace

WorkTable ExplodeLevels(CalculationInputs& inputs, const Sources& sources, const QString& item,
                        const QString& revision, const QString& procedence, double quantity,
                        size_t rowLimit, ExplosionTrace* trace, const LineSeen& seen) {
    WorkTable t = seed(item, revision, procedence, quantity, trace);
    // The marks as small numbers while exploding: -1 to expand ("P"), -2 new ("X"),
    // otherwise the level; the texts are written once at the end.
    std::vector<int> mark{-1};
    const QString added = QStringLiteral("X");
    int level = 1;
    bool cut = false;
    for (;;) {
        const int visited = static_cast<int>(t.size());
        // Once cut, a last pass only numbers the rows the cut pass appended.
        for (int i = 0; i < visited && !cut; ++i) {
            if (mark[i] != -1) continue;
            if (trace && trace->rows[i].cycle) continue;
            const double usage = t[i].usage;
            for (const StructureLine& line :
                 inputs.structureLines(t[i].item, t[i].revision, sources)) {
                if (full(t, rowLimit, trace)) {
                    cut = true;
                    break;
                }
                CheckStructureLine(line, sources);
                if (seen) seen(line);
                const bool cycle = closesCycle(t, i, line, trace);
                t.push_back(rowOf(line, added, usage * line.quantity, quantity, i));
                mark.push_back(-2);
                if (trace) trace->rows.push_back({trace->rows[i].depth + 1, line.quantity, cycle});
            }
            guardSize(t, rowLimit);
        }
        bool numbered = false, left = false;
        for (int& m : mark)
            if (m == -1) {
                m = level;
                numbered = true;
            }
        if (numbered) ++level;
        for (int& m : mark)
            if (m == -2) {
                m = -1;
                left = true;
            }
        if (!left) break;
    }
    std::vector<QString> levels;
    for (int l = 0; l <= level; ++l) levels.push_back(QString::number(l));
    for (size_t r = 0; r < t.size(); ++r) t[r].level = levels[mark[r]];
    return t;
}

WorkTable ExplodeStructurePhantom(CalculationInputs& inputs, const Sources& sources,
                                  const QString& item, const QString& revision,
                                  const QString& procedence, double quantity, size_t rowLimit,
                                  ExplosionTrace* trace, const LineSeen& seen) {
    WorkTable t = seed(item, revision, procedence, quantity, trace);
    std::vector<int> phantoms;  // rows still to dissolve, in the order they were met
    bool cut = false;
    for (const StructureLine& line : inputs.structureLines(item, revision, sources)) {
        if (full(t, rowLimit, trace)) {
            cut = true;
            break;
        }
        CheckStructureLine(line, sources);
        if (seen) seen(line);
        const bool phantom = inputs.originKind(line.procedence) == OriginKind::Phantom;
        const bool cycle = phantom && closesCycle(t, 0, line, trace);
        if (phantom && !cycle) phantoms.push_back(static_cast<int>(t.size()));
        t.push_back(rowOf(line, phantom ? QStringLiteral("P") : QStringLiteral("X"), line.quantity,
                          quantity, 0));
        if (trace) trace->rows.push_back({1, line.quantity, cycle});
    }
    guardSize(t, rowLimit);

    // A component of a phantom, by parent, parent revision, item and revision.
    QHash<QString, int> underPhantom;
    auto keyOf = [](const StructureLine& l) {
        return l.product + u'\x1f' + l.productRevision + u'\x1f' + l.component + u'\x1f' +
               l.componentRevision;
    };
    for (size_t next = 0; next < phantoms.size() && !cut; ++next) {
        const int p = phantoms[next];
        const double usage = t[p].usage;
        for (const StructureLine& line : inputs.structureLines(t[p].item, t[p].revision, sources)) {
            CheckStructureLine(line, sources);
            if (seen) seen(line);
            const double u = usage * line.quantity;
            const OriginKind kind = inputs.originKind(line.procedence);
            if (kind == OriginKind::Phantom) {
                if ((cut = full(t, rowLimit, trace))) break;
                const bool cycle = closesCycle(t, p, line, trace);
                if (!cycle) phantoms.push_back(static_cast<int>(t.size()));
                t.push_back(rowOf(line, QStringLiteral("P"), u, quantity, p));
                if (trace) trace->rows.push_back({1, line.quantity, cycle});
                continue;
            }
            const QString key = keyOf(line);
            const auto found = underPhantom.constFind(key);
            if (found != underPhantom.constEnd()) {
                t[*found].quantity += quantity * u;
                t[*found].usage += u;
                if (trace) trace->rows[*found].lineQuantity += line.quantity;
                continue;
            }
            if ((cut = full(t, rowLimit, trace))) break;
            underPhantom.insert(key, static_cast<int>(t.size()));
            t.push_back(rowOf(
                line, kind == OriginKind::Fabricated ? QStringLiteral("X") : QStringLiteral("P"), u,
                quantity, p));
            if (trace) trace->rows.push_back({1, line.quantity, false});
        }
        guardSize(t, rowLimit);
    }
    // One pass: the rows it leaves to expand become level 1, the others are to cost.
    for (WorkRow& r : t) {
        if (r.level == QLatin1String("P"))
            r.level = QStringLiteral("1");
        else if (r.level == QLatin1String("X"))
            r.level = QStringLiteral("P");
    }
    return t;
}

}  // namespace calculation
