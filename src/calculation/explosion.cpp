#include "calculation/explosion.h"

#include <QHash>
#include <QStringList>

#include "calculation/run_issue.h"

namespace calculation {

namespace {

WorkTable seed(const QString& item, const QString& revision, const QString& procedence,
               double quantity) {
    WorkTable t;
    t.push_back(
        {item, revision, item, revision, QStringLiteral("P"), procedence, quantity * 1.0, 1.0, -1});
    return t;
}

// Refuses a component that already stands on the path from the top to `row`.
void guardPath(const WorkTable& t, int row, const StructureLine& line) {
    bool cycle = false;
    for (int r = row; r >= 0 && !cycle; r = t[r].parentRow)
        cycle = t[r].item == line.component && t[r].revision == line.componentRevision;
    if (!cycle) return;
    QStringList path;
    for (int r = row; r >= 0; r = t[r].parentRow) path.prepend(t[r].item.trimmed());
    path << line.component.trimmed();
    throw ProductStopped(IssueKind::Cycle,
                         QStringLiteral("Estrutura circular: ") + path.join(QStringLiteral(" → ")));
}

void guardSize(const WorkTable& t, size_t rowLimit) {
    if (t.size() > rowLimit)
        throw ProductStopped(
            IssueKind::RowLimit,
            QStringLiteral("Estrutura excede o limite de %1 linhas").arg(rowLimit));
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
                        size_t rowLimit) {
    WorkTable t = seed(item, revision, procedence, quantity);
    // The marks as small numbers while exploding: -1 to expand ("P"), -2 new ("X"),
    // otherwise the level; the texts are written once at the end.
    std::vector<int> mark{-1};
    const QString added = QStringLiteral("X");
    int level = 1;
    for (;;) {
        const int visited = static_cast<int>(t.size());
        for (int i = 0; i < visited; ++i) {
            if (mark[i] != -1) continue;
            const double usage = t[i].usage;
            for (const StructureLine& line :
                 inputs.structureLines(t[i].item, t[i].revision, sources)) {
                guardPath(t, i, line);
                t.push_back(rowOf(line, added, usage * line.quantity, quantity, i));
                mark.push_back(-2);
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

WorkTable ExplodePhantoms(CalculationInputs& inputs, const Sources& sources, const QString& item,
                          const QString& revision, const QString& procedence, double quantity,
                          size_t rowLimit) {
    WorkTable t = seed(item, revision, procedence, quantity);
    std::vector<int> phantoms;  // rows still to dissolve, in the order they were met
    for (const StructureLine& line : inputs.structureLines(item, revision, sources)) {
        const bool phantom = inputs.originKind(line.procedence) == OriginKind::Phantom;
        if (phantom) {
            guardPath(t, 0, line);
            phantoms.push_back(static_cast<int>(t.size()));
        }
        t.push_back(rowOf(line, phantom ? QStringLiteral("P") : QStringLiteral("X"), line.quantity,
                          quantity, 0));
    }
    guardSize(t, rowLimit);

    // A component of a phantom, by parent, parent revision, item and revision.
    QHash<QString, int> underPhantom;
    auto keyOf = [](const StructureLine& l) {
        return l.product + u'\x1f' + l.productRevision + u'\x1f' + l.component + u'\x1f' +
               l.componentRevision;
    };
    for (size_t next = 0; next < phantoms.size(); ++next) {
        const int p = phantoms[next];
        const double usage = t[p].usage;
        for (const StructureLine& line : inputs.structureLines(t[p].item, t[p].revision, sources)) {
            const double u = usage * line.quantity;
            const OriginKind kind = inputs.originKind(line.procedence);
            if (kind == OriginKind::Phantom) {
                guardPath(t, p, line);
                phantoms.push_back(static_cast<int>(t.size()));
                t.push_back(rowOf(line, QStringLiteral("P"), u, quantity, p));
                continue;
            }
            const QString key = keyOf(line);
            const auto found = underPhantom.constFind(key);
            if (found != underPhantom.constEnd()) {
                t[*found].quantity += quantity * u;
                t[*found].usage += u;
                continue;
            }
            underPhantom.insert(key, static_cast<int>(t.size()));
            t.push_back(rowOf(
                line, kind == OriginKind::Fabricated ? QStringLiteral("X") : QStringLiteral("P"), u,
                quantity, p));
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
