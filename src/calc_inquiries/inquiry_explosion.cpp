#include "calc_inquiries/inquiry_explosion.h"

#include <QHash>

namespace calc_inquiries {

namespace {

using calculation::OriginKind;
using calculation::StructureLine;
using calculation::WorkRow;

ShownExplosion seed(const QString& item, const QString& revision, const QString& procedence,
                    double quantity) {
    ShownExplosion e;
    e.rows.push_back(
        {{item, revision, item, revision, QStringLiteral("1"), procedence, quantity * 1.0, 1.0, -1},
         0,
         1.0,
         false});
    return e;
}

// The component already stands on the path from the top to `row`: the path, named
// as the engine names it, or nothing.
QString cyclePath(const std::vector<ShownRow>& t, int row, const StructureLine& line) {
    bool cycle = false;
    for (int r = row; r >= 0 && !cycle; r = t[r].work.parentRow)
        cycle = t[r].work.item == line.component && t[r].work.revision == line.componentRevision;
    if (!cycle) return {};
    QStringList path;
    for (int r = row; r >= 0; r = t[r].work.parentRow) path.prepend(t[r].work.item.trimmed());
    path << line.component.trimmed();
    return QStringLiteral("Estrutura circular: ") + path.join(QStringLiteral(" → "));
}

ShownRow rowOf(const StructureLine& line, double usage, double quantity, int parentRow, int depth) {
    return {{line.product, line.productRevision, line.component, line.componentRevision,
             QStringLiteral("1"), line.procedence, quantity * usage, usage, parentRow},
            depth,
            line.quantity,
            false};
}

}  // namespace

ShownExplosion ExplodeLevelsShown(calculation::CalculationInputs& inputs,
                                  const calculation::Sources& sources, const QString& item,
                                  const QString& revision, const QString& procedence,
                                  double quantity, size_t rowLimit) {
    ShownExplosion e = seed(item, revision, procedence, quantity);
    auto& t = e.rows;
    // Breadth first: each row, in row order, has its lines appended at the end, as
    // the engine's passes append them.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].cycle) continue;
        const double usage = t[i].work.usage;
        const int depth = t[i].depth + 1;
        for (const StructureLine& line :
             inputs.structureLines(t[i].work.item, t[i].work.revision, sources)) {
            if (t.size() >= rowLimit) {
                e.cut = true;
                return e;
            }
            const QString path = cyclePath(t, static_cast<int>(i), line);
            t.push_back(rowOf(line, usage * line.quantity, quantity, static_cast<int>(i), depth));
            if (!path.isEmpty()) {
                t.back().cycle = true;
                if (!e.cycles.contains(path)) e.cycles << path;
            }
        }
    }
    return e;
}

ShownExplosion ExplodePhantomsShown(calculation::CalculationInputs& inputs,
                                    const calculation::Sources& sources, const QString& item,
                                    const QString& revision, const QString& procedence,
                                    double quantity, size_t rowLimit) {
    ShownExplosion e = seed(item, revision, procedence, quantity);
    auto& t = e.rows;
    auto full = [&] {
        if (t.size() < rowLimit) return false;
        e.cut = true;
        return true;
    };
    auto cyclic = [&](int row, const StructureLine& line) {
        const QString path = cyclePath(t, row, line);
        if (path.isEmpty()) return false;
        if (!e.cycles.contains(path)) e.cycles << path;
        return true;
    };
    std::vector<int> phantoms;  // rows still to dissolve, in the order they were met
    for (const StructureLine& line : inputs.structureLines(item, revision, sources)) {
        if (full()) return e;
        const bool phantom = inputs.originKind(line.procedence) == OriginKind::Phantom;
        t.push_back(rowOf(line, line.quantity, quantity, 0, 1));
        if (!phantom) t.back().work.level = QStringLiteral("P");
        if (phantom) {
            if (cyclic(0, line))
                t.back().cycle = true;
            else
                phantoms.push_back(static_cast<int>(t.size()) - 1);
        }
    }
    // A component of a phantom, by parent, parent revision, item and revision.
    QHash<QString, int> underPhantom;
    auto keyOf = [](const StructureLine& l) {
        return l.product + u'\x1f' + l.productRevision + u'\x1f' + l.component + u'\x1f' +
               l.componentRevision;
    };
    for (size_t next = 0; next < phantoms.size(); ++next) {
        const int p = phantoms[next];
        const double usage = t[p].work.usage;
        for (const StructureLine& line :
             inputs.structureLines(t[p].work.item, t[p].work.revision, sources)) {
            const double u = usage * line.quantity;
            const OriginKind kind = inputs.originKind(line.procedence);
            if (kind == OriginKind::Phantom) {
                if (full()) return e;
                t.push_back(rowOf(line, u, quantity, p, 1));
                if (cyclic(p, line))
                    t.back().cycle = true;
                else
                    phantoms.push_back(static_cast<int>(t.size()) - 1);
                continue;
            }
            const QString key = keyOf(line);
            const auto found = underPhantom.constFind(key);
            if (found != underPhantom.constEnd()) {
                ShownRow& merged = t[*found];
                merged.work.quantity += quantity * u;
                merged.work.usage += u;
                merged.lineQuantity += line.quantity;
                continue;
            }
            if (full()) return e;
            underPhantom.insert(key, static_cast<int>(t.size()));
            t.push_back(rowOf(line, u, quantity, p, 1));
            if (kind == OriginKind::Fabricated) t.back().work.level = QStringLiteral("P");
        }
    }
    return e;
}

}  // namespace calc_inquiries
