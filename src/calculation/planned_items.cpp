// The planned run's items: numbered once each, and read once each, into the
// plan's own compact lists.
#include <algorithm>
#include <cmath>

#include "calculation/planned_run.h"

namespace calculation {

namespace {

bool finite(const Money& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

int PlannedRun::entryOf(const QString& component) const {
    for (int e = 0; e < 8; ++e)
        if (!settings_.components[e].isEmpty() && settings_.components[e] == component) return e;
    return -1;
}

int PlannedRun::find(const QString& item, const QString& revision) {
    const int* first = firstOfCode_.find(item);
    for (int id = first ? *first : -1; id >= 0; id = items_[id].nextRevision)
        if (items_[id].revision == revision) return id;
    return -1;
}

int PlannedRun::idOf(const QString& item, const QString& revision, const QString& procedence) {
    if (const int known = find(item, revision); known >= 0) {
        if (items_[known].procedence != procedence) broken_ = true;
        return known;
    }
    const int id = static_cast<int>(items_.size());
    PlanItem p;
    p.item = item;
    p.revision = revision;
    p.procedence = procedence;
    items_.push_back(std::move(p));
    HotItem h;
    h.kind = inputs_.originKind(procedence);
    hot_.push_back(h);
    if (int* first = firstOfCode_.find(item)) {
        int last = *first;
        while (items_[last].nextRevision >= 0) last = items_[last].nextRevision;
        items_[last].nextRevision = id;
    } else {
        firstOfCode_.insert(item, id);
    }
    return id;
}

// Inputs that give the lines as numbers give a component met before by its key,
// without its texts.
void PlannedRun::readLines(const QString& item, const QString& revision) {
    readLines_.clear();
    auto numberOf = [&](int key) -> int& {
        if (static_cast<size_t>(key) >= byKey_.size())
            byKey_.resize(static_cast<size_t>(key) + 1, -1);
        return byKey_[static_cast<size_t>(key)];
    };
    if (NumberedStructures* numbered = inputs_.numberedStructures()) {
        const auto* lines = numbered->numberedLines(item, revision, sources_);
        for (size_t i = 0; lines && i < lines->size(); ++i) {
            const NumberedStructures::Line& l = (*lines)[i];
            // A key stands for one code and revision, whose origin the inputs
            // read once: its first line only is checked against the items.
            int& component = numberOf(l.componentKey);
            if (component < 0)
                component = idOf(numbered->text(l.component), numbered->text(l.componentRevision),
                                 numbered->text(l.procedence));
            readLines_.emplace_back(component, l.quantity);
        }
        return;
    }
    for (const StructureLine& l : inputs_.structureLines(item, revision, sources_)) {
        if (l.componentKey < 0) {
            readLines_.emplace_back(idOf(l.component, l.componentRevision, l.procedence),
                                    l.quantity);
            continue;
        }
        // A numbered component is looked up by its texts the first time only.
        int& component = numberOf(l.componentKey);
        if (component < 0)
            component = idOf(l.component, l.componentRevision, l.procedence);
        else if (items_[component].procedence != l.procedence)
            broken_ = true;
        readLines_.emplace_back(component, l.quantity);
    }
}

void PlannedRun::load(int id) {
    if (hot_[id].loaded) return;
    const QString item = items_[id].item, revision = items_[id].revision;
    readLines(item, revision);
    bool invalid = false, doubtful = false;
    const Range lineRange{static_cast<int>(lines_.size()), static_cast<int>(readLines_.size())};
    for (const Line& l : readLines_) {
        invalid = invalid || !std::isfinite(l.second);
        doubtful = doubtful || l.second < 0.0 || IsNullQuantity(l.second);
        lines_.push_back(l);
    }
    Range materials{static_cast<int>(values_.size()), 0};
    bool found = false;
    QString sourceDate;
    if (hot_[id].kind == OriginKind::Purchased) {
        if (!typeE_) {
            for (const StandardCostRow& c :
                 inputs_.standardCost(budgetType_, item, revision, budgetDate_)) {
                if (const int e = entryOf(c.component); e >= 0) {
                    invalid = invalid || !std::isfinite(c.quantity) || !finite(c.unitValues);
                    values_.emplace_back(e, c.unitValues);
                }
            }
        } else {
            const std::optional<StockRecord> entry =
                FindStockRecord(inputs_, StockBasis::LastEntry, OriginKind::Purchased, item,
                                budgetDate_)
                    .record;
            if (entry) {
                invalid = invalid || !std::isfinite(entry->quantity) ||
                          !std::all_of(entry->values.begin(), entry->values.end(),
                                       [](double v) { return std::isfinite(v); });
                found = !entry->date.trimmed().isEmpty();
                sourceDate = entry->date;
                const std::array<Money, ElementCount> unit = StockValues(*entry, 1.0);
                for (int e = 0; e < ElementCount; ++e)
                    if (const int x = entryOf(ElementComponent(e)); x >= 0)
                        values_.emplace_back(x, unit[e]);
            }
        }
    }
    materials.count = static_cast<int>(values_.size()) - materials.first;
    Range operations{static_cast<int>(groups_.size()), 0};
    bool zeroBatch = false;
    const std::vector<SheetLine> sheet = inputs_.sheetLines(item, revision, sources_);
    for (size_t i = 0; i < sheet.size();) {
        const QString subcentre = sheet[i].subcentre;
        OpGroup g;
        g.lines.first = static_cast<int>(opLines_.size());
        for (; i < sheet.size() && sheet[i].subcentre == subcentre; ++i) {
            const SheetLine& l = sheet[i];
            for (const std::optional<double>& v : {l.batch, l.execution, l.setup})
                invalid = invalid || (v && !std::isfinite(*v));
            doubtful = doubtful || !l.batch || (l.execution && *l.execution < 0.0);
            if (!l.batch || !l.execution || !l.setup) continue;
            if (*l.batch <= 0.0) {
                zeroBatch = true;
                continue;
            }
            opLines_.push_back({*l.batch, *l.execution, *l.setup});
        }
        g.lines.count = static_cast<int>(opLines_.size()) - g.lines.first;
        if (g.lines.count == 0) continue;
        // The rates of a sub-centre are the same for every item of the run.
        auto rates = ratesBySubcentre_.constFind(subcentre);
        if (rates == ratesBySubcentre_.constEnd()) {
            Range r{static_cast<int>(values_.size()), 0};
            for (const RateRow& rate : inputs_.rates(subcentre, budgetDate_))
                if (const int e = entryOf(rate.component); e >= 0) {
                    values_.emplace_back(e, rate.values);
                    if (rate.nulls) doubtfulRates_.insert(subcentre);
                }
            r.count = static_cast<int>(values_.size()) - r.first;
            rates = ratesBySubcentre_.insert(subcentre, r);
        }
        g.rates = *rates;
        doubtful = doubtful || doubtfulRates_.contains(subcentre);
        for (int r = g.rates.first; r < g.rates.end(); ++r)
            invalid = invalid || !finite(values_[r].second);
        groups_.push_back(g);
    }
    operations.count = static_cast<int>(groups_.size()) - operations.first;
    PlanItem& p = items_[id];
    p.found = found;
    p.sourceDate = sourceDate;
    HotItem& h = hot_[id];
    h.lines = lineRange;
    h.materials = materials;
    h.operations = operations;
    h.zeroBatch = zeroBatch;
    h.invalid = invalid;
    h.doubtful = doubtful;
    h.loaded = true;
}

}  // namespace calculation
