// The planned run's items: numbered once each, and read once each, into the
// plan's own compact lists.
#include <algorithm>
#include <cmath>

#include "calculation/number_checks.h"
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

int PlannedRun::procedenceOf(const QString& procedence) {
    // Most items share the origin of the item numbered before.
    if (!procedences_.empty() && procedences_.back() == procedence)
        return static_cast<int>(procedences_.size()) - 1;
    const auto known = procedenceNumbers_.constFind(procedence);
    if (known != procedenceNumbers_.constEnd()) return *known;
    procedences_.push_back(procedence);
    return *procedenceNumbers_.insert(procedence, static_cast<int>(procedences_.size()) - 1);
}

int PlannedRun::idOf(const QString& item, const QString& revision, const QString& procedence) {
    if (const int known = find(item, revision); known >= 0) {
        if (procedences_[static_cast<size_t>(items_[known].procedence)] != procedence)
            broken_ = true;
        return known;
    }
    const int id = static_cast<int>(items_.size());
    PlanItem p;
    p.item = item;
    p.revision = revision;
    p.procedence = procedenceOf(procedence);
    const int* code = firstOfCode_.find(item);
    p.code = code ? *code : id;
    items_.push_back(std::move(p));
    HotItem h;
    h.kind = inputs_.originKind(procedence);
    // Read of the items the runs work out only (the fabricated and phantom ones).
    h.runProduct =
        h.kind != OriginKind::Purchased && runProducts_.contains(item + u'\x1f' + revision);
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
    readUnregistered_ = false;
    auto numberOf = [&](int key) -> int& {
        if (static_cast<size_t>(key) >= byKey_.size())
            byKey_.resize(static_cast<size_t>(key) + 1, -1);
        return byKey_[static_cast<size_t>(key)];
    };
    if (NumberedStructures* numbered = inputs_.numberedStructures()) {
        const auto* lines = numbered->numberedLines(item, revision, sources_);
        readUnregistered_ = numbered->unregisteredFactor(item, revision);
        // The components met for the first time are looked up by their codes: the
        // places of all of them are asked for before the first look-up.
        for (size_t i = 0; lines && i < lines->size(); ++i)
            if (numberOf((*lines)[i].componentKey) < 0)
                firstOfCode_.prefetch(numbered->text((*lines)[i].component));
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
        readUnregistered_ = readUnregistered_ || !l.unregisteredFactor.isEmpty();
        if (l.componentKey < 0) {
            readLines_.emplace_back(idOf(l.component, l.componentRevision, l.procedence),
                                    l.quantity);
            continue;
        }
        // A numbered component is looked up by its texts the first time only.
        int& component = numberOf(l.componentKey);
        if (component < 0)
            component = idOf(l.component, l.componentRevision, l.procedence);
        else if (procedences_[static_cast<size_t>(items_[component].procedence)] != l.procedence)
            broken_ = true;
        readLines_.emplace_back(component, l.quantity);
    }
}

void PlannedRun::readStructure(int id) {
    if (hot_[id].loaded) return;
    const PlanItem& p = items_[id];
    readLines(p.item, p.revision);
    // Two units without a factor row: the sequence names the line.
    bool invalid = false, doubtful = readUnregistered_;
    const Range lineRange{static_cast<int>(lines_.size()), static_cast<int>(readLines_.size())};
    for (const Line& l : readLines_) {
        invalid = invalid || !std::isfinite(l.second);
        doubtful = doubtful || l.second < 0.0 || IsNullQuantity(l.second);
        lines_.push_back(l);
    }
    HotItem& h = hot_[id];
    h.lines = lineRange;
    h.invalid = invalid;
    h.doubtful = doubtful;
    h.loaded = true;
    fresh_.push_back(id);
}

void PlannedRun::gatherCosts(const NumberedStructures& numbered, int id, CostBuffers& buffers,
                             ItemCosts& costs) const {
    const PlanItem& p = items_[id];
    costs.in = &buffers;
    costs.materialsFrom = costs.materialsTo = static_cast<int>(buffers.materials.size());
    costs.groupsFrom = costs.groupsTo = static_cast<int>(buffers.groups.size());
    // The stock records are read on the planning thread (placeCosts).
    if (hot_[id].kind == OriginKind::Purchased && !valuedFromStock(OriginKind::Purchased)) {
        if (!numbered.heldStandardCost(budgetType_, p.item, p.revision, budgetDate_, buffers.held))
            return;
        // Without a cost at the date the sequence names the component.
        costs.doubtful = buffers.held.empty();
        for (const NumberedStructures::HeldCost& c : buffers.held) {
            addMaterial(*c.component, c.quantity, c.unitValues, buffers, costs);
            // A NULL is an unknown cost: the sequence stops the product, naming it.
            costs.invalid = costs.invalid || c.nulls != 0;
        }
    }
    const SheetLine* sheet = nullptr;
    size_t count = 0;
    if (!numbered.heldSheetLines(p.item, p.revision, sources_, sheet, count)) {
        buffers.materials.resize(static_cast<size_t>(costs.materialsFrom));
        costs.invalid = false;
        return;
    }
    costs.materialsTo = static_cast<int>(buffers.materials.size());
    gatherSheet(sheet, count, buffers, costs);
    costs.gathered = true;
}

void PlannedRun::addMaterial(const QString& component, double quantity, const Money& unitValues,
                             CostBuffers& buffers, ItemCosts& costs) const {
    const int e = entryOf(component);
    if (e < 0) return;
    costs.invalid = costs.invalid || !std::isfinite(quantity) || !finite(unitValues);
    buffers.materials.emplace_back(e, unitValues);
}

void PlannedRun::gatherSheet(const SheetLine* sheet, size_t count, CostBuffers& buffers,
                             ItemCosts& costs) const {
    for (size_t i = 0; i < count;) {
        const QString& subcentre = sheet[i].subcentre;
        SheetGroup g{&subcentre, static_cast<int>(buffers.opLines.size()), 0};
        for (; i < count && sheet[i].subcentre == subcentre; ++i) {
            const SheetLine& l = sheet[i];
            for (const std::optional<double>& v : {l.batch, l.execution, l.setup})
                costs.invalid = costs.invalid || (v && !std::isfinite(*v));
            costs.doubtful = costs.doubtful || l.subcentreNull || !l.batch || !l.execution ||
                             !l.setup || (l.execution && *l.execution < 0.0);
            if (!l.batch || !l.execution || !l.setup) continue;
            if (*l.batch <= 0.0) {
                costs.zeroBatch = true;
                continue;
            }
            buffers.opLines.push_back({*l.batch, *l.execution, *l.setup});
        }
        g.to = static_cast<int>(buffers.opLines.size());
        if (g.to > g.from) buffers.groups.push_back(g);
    }
    costs.groupsTo = static_cast<int>(buffers.groups.size());
}

void PlannedRun::readCosts(int id, ItemCosts& costs) {
    const PlanItem& item = items_[id];
    const QString& code = item.item;
    const QString& revision = item.revision;
    CostBuffers& buffers = ownCosts_;
    buffers.materials.clear();
    buffers.groups.clear();
    buffers.opLines.clear();
    costs = ItemCosts();
    costs.in = &buffers;
    if (hot_[id].kind == OriginKind::Purchased && !valuedFromStock(OriginKind::Purchased)) {
        const std::vector<StandardCostRow> standard =
            inputs_.standardCost(budgetType_, code, revision, budgetDate_);
        // Without a cost at the date the sequence names the component.
        costs.doubtful = standard.empty();
        for (const StandardCostRow& c : standard) {
            addMaterial(c.component, c.quantity, c.unitValues, buffers, costs);
            costs.invalid = costs.invalid || c.nulls != 0;
        }
    }
    costs.materialsTo = static_cast<int>(buffers.materials.size());
    const std::vector<SheetLine> sheet = inputs_.sheetLines(code, revision, sources_);
    gatherSheet(sheet.data(), sheet.size(), buffers, costs);
    // The sub-centres are placed while the sheet is at hand.
    placeCosts(id, costs);
}

// The record is found as the sequence's reader finds it, at the run's date; its
// values per unit, as the reader divides them, are what every row multiplies.
PlannedRun::Range PlannedRun::placeStock(int id) {
    const PlanItem& item = items_[id];
    HotItem& h = hot_[id];
    const std::optional<StockRecord> record =
        FindStockRecord(inputs_, basis_, h.kind, item.item, budgetDate_).record;
    Range materials{static_cast<int>(values_.size()), 0};
    if (!record) {
        // Its rows cost nothing: the plan names them as the sequence does.
        h.noStock = LooksForStockRecord(basis_, h.kind);
        return materials;
    }
    h.stockInvalid = !record->noFigure.isEmpty() || !std::isfinite(record->quantity) ||
                     !std::all_of(record->values.begin(), record->values.end(),
                                  [](double v) { return std::isfinite(v); });
    const bool found = !record->date.trimmed().isEmpty();
    items_[id].found = found;
    if (found) {
        if (sourceDates_.size() <= static_cast<size_t>(id)) sourceDates_.resize(items_.size());
        sourceDates_[static_cast<size_t>(id)] = record->date;
    }
    const std::array<Money, ElementCount> unit = StockValues(*record, 1.0);
    for (int e = 0; e < ElementCount; ++e)
        if (const int x = entryOf(ElementComponent(e)); x >= 0) values_.emplace_back(x, unit[e]);
    materials.count = static_cast<int>(values_.size()) - materials.first;
    return materials;
}

void PlannedRun::rowsWithoutStock(size_t product, const std::function<void(const QString&)>& name) {
    if (product + 1 >= missingFrom_.size()) return;
    // A product names a text once: a structure may hold a component twice, or two
    // revisions of an item.
    auto named = [&](int t) {
        MissingText& m = missingTexts_[static_cast<size_t>(t)];
        if (m.namedBy == product) return;
        m.namedBy = product;
        name(m.text);
    };
    for (int m = missingFrom_[product]; m < missingFrom_[product + 1]; ++m) {
        const auto [parent, component] = missing_[static_cast<size_t>(m)];
        if (component != AllLines) {
            // Made once for this product, by its thread.
            name(missingMade_[static_cast<size_t>(m)]);
            continue;
        }
        if (linesMissing_.size() <= static_cast<size_t>(parent))
            linesMissing_.resize(items_.size(), {-1, 0});
        if (linesMissing_[static_cast<size_t>(parent)].first < 0) {
            const int first = static_cast<int>(missingLines_.size());
            const Range lines = hot_[static_cast<size_t>(parent)].lines;
            for (int l = lines.first; l < lines.end(); ++l)
                if (hot_[static_cast<size_t>(lines_[l].first)].noStock)
                    missingLines_.push_back(missingTextOf(parent, lines_[l].first));
            linesMissing_[static_cast<size_t>(parent)] = {
                first, static_cast<int>(missingLines_.size()) - first};
        }
        const auto [first, count] = linesMissing_[static_cast<size_t>(parent)];
        for (int i = first; i < first + count; ++i) named(missingLines_[static_cast<size_t>(i)]);
    }
}

int PlannedRun::missingTextOf(int parent, int component) {
    const quint64 key =
        (static_cast<quint64>(static_cast<quint32>(items_[static_cast<size_t>(parent)].code))
         << 32) |
        static_cast<quint32>(items_[static_cast<size_t>(component)].code);
    if (const auto known = missingTextOf_.constFind(key); known != missingTextOf_.constEnd())
        return *known;
    const int at = static_cast<int>(missingTexts_.size());
    NoStockRecordAt(items_[static_cast<size_t>(parent)].item,
                    items_[static_cast<size_t>(component)].item, budgetDate_,
                    [&](const QString& text) { missingTexts_.push_back({text}); });
    missingTextOf_.insert(key, at);
    return at;
}

PlannedRun::Range PlannedRun::ratesOf(const QString& subcentre) {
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
        // Without a rate the sequence names the sub-centre.
        if (r.count == 0) doubtfulRates_.insert(subcentre);
        rates = ratesBySubcentre_.insert(subcentre, r);
    }
    return *rates;
}

void PlannedRun::placeCosts(int id, const ItemCosts& costs) {
    const CostBuffers& buffers = *costs.in;
    bool invalid = costs.invalid, doubtful = costs.doubtful;
    Range materials{static_cast<int>(values_.size()), costs.materialsTo - costs.materialsFrom};
    for (int m = costs.materialsFrom; m < costs.materialsTo; ++m)
        values_.push_back(buffers.materials[static_cast<size_t>(m)]);
    if (valuedFromStock(hot_[id].kind)) materials = placeStock(id);
    Range operations{static_cast<int>(groups_.size()), 0};
    for (int s = costs.groupsFrom; s < costs.groupsTo; ++s) {
        const SheetGroup& sheet = buffers.groups[static_cast<size_t>(s)];
        OpGroup g;
        g.lines = {static_cast<int>(opLines_.size()), sheet.to - sheet.from};
        for (int l = sheet.from; l < sheet.to; ++l)
            opLines_.push_back(buffers.opLines[static_cast<size_t>(l)]);
        g.rates = ratesOf(*sheet.subcentre);
        doubtful = doubtful || doubtfulRates_.contains(*sheet.subcentre);
        for (int r = g.rates.first; r < g.rates.end(); ++r)
            invalid = invalid || !finite(values_[r].second);
        groups_.push_back(g);
    }
    operations.count = static_cast<int>(groups_.size()) - operations.first;
    HotItem& h = hot_[id];
    h.materials = materials;
    h.operations = operations;
    h.zeroBatch = costs.zeroBatch;
    // Type E stops a product at any purchased row whose record is no number.
    h.invalid = h.invalid || invalid || (typeE_ && h.stockInvalid);
    h.doubtful = h.doubtful || doubtful;
}

}  // namespace calculation
