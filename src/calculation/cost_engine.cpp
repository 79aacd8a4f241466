#include "calculation/cost_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "calculation/cost_rules.h"
#include "calculation/number_checks.h"
#include "calculation/rounding.h"

namespace calculation {

namespace {

const QString LockedMessage =
    QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");

// An item revision as the stored budgets are told apart.
QString itemRevisionKey(const QString& item, const QString& revision) {
    return item.trimmed() + u'\x1f' + revision.trimmed();
}

// Codes in a sentence: "P1", "P1 e P2", "P1, P2 e P5 a P9".
QString codesText(const QStringList& codes) {
    if (codes.size() < 2) return codes.value(0);
    return codes.mid(0, codes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           codes.last();
}

// What became of a run of several products that a failure stopped, as a clause: the
// products whose budgets are stored and those whose budgets are not, each in the order of
// their codes, three or more of them in a row of that order as a range ("F10000000 a
// F10000365").
// Empty for a run of one product, whose failure says it all.
QString stoppedOutcome(const std::vector<Product>& products,
                       const std::vector<std::pair<QString, QString>>& storedItems) {
    if (products.size() < 2) return {};
    QSet<QString> stored;
    for (const auto& [item, revision] : storedItems) stored.insert(itemRevisionKey(item, revision));
    std::vector<std::pair<QString, bool>> byCode;
    byCode.reserve(products.size());
    for (const Product& p : products)
        byCode.emplace_back(p.item.trimmed(), stored.contains(itemRevisionKey(p.item, p.revision)));
    std::sort(byCode.begin(), byCode.end());
    // An item in the run at two revisions is stored when both are.
    std::vector<std::pair<QString, bool>> codes;
    for (const auto& [code, isStored] : byCode) {
        if (!codes.empty() && codes.back().first == code)
            codes.back().second = codes.back().second && isStored;
        else
            codes.emplace_back(code, isStored);
    }
    QStringList kept, left;
    for (size_t i = 0; i < codes.size();) {
        size_t last = i;
        while (last + 1 < codes.size() && codes[last + 1].second == codes[i].second) ++last;
        QStringList& list = codes[i].second ? kept : left;
        if (last - i >= 2)
            list << codes[i].first + QStringLiteral(" a ") + codes[last].first;
        else
            for (size_t k = i; k <= last; ++k) list << codes[k].first;
        i = last + 1;
    }
    const QString stopped = QStringLiteral("o cálculo parou neste produto");
    if (kept.isEmpty())
        return stopped + QStringLiteral(": nenhum orçamento do cálculo ficou gravado");
    if (left.isEmpty())
        return stopped + QStringLiteral(", com os orçamentos de todos os produtos gravados");
    return stopped + QStringLiteral(": ficaram gravados os orçamentos de ") + codesText(kept) +
           QStringLiteral(", não os de ") + codesText(left);
}

}  // namespace

CostEngine::CostEngine(CostSettings settings, CalculationInputs& inputs, BudgetWriter& writer)
    : settings_(std::move(settings)), inputs_(inputs), writer_(writer) {
    itemCost_.setComponents(settings_.components);
    rowCost_.setComponents(settings_.components);
}

void CostEngine::note(IssueKind kind, const QString& text) {
    noteFor(calcItem_, kind, text);
    if (costedFor_) noteFor(*costedFor_, kind, text);
}

bool CostEngine::namesOnItsOwn(const WorkRow& row) const {
    if (row.item == calcItem_ && row.revision == calcRevision_) return false;
    return !runProducts_.contains(row.item + u'\x1f' + row.revision);
}

void CostEngine::noteFor(const QString& product, IssueKind kind, const QString& text,
                         const QString* shown) {
    // Named once by each product whose figures it changes: a sub-centre without a rate
    // in a sub-assembly is named by every product built from it.
    if (!unnoted_.isEmpty())
        if (const auto named = unnoted_.constFind(product); named != unnoted_.constEnd()) {
            for (size_t i = named->first; i < named->second; ++i)
                noted_.insert({issues_[i].kind, product, issues_[i].text});
            unnoted_.erase(named);
        }
    const qsizetype before = noted_.size();
    noted_.insert({kind, product, text});
    if (noted_.size() == before) return;
    namedBy_.insert(product);
    issues_.push_back({kind, shown ? *shown : product.trimmed(), text});
}

void CostEngine::forgetNames() {
    issues_.clear();
    noted_.clear();
    namedBy_.clear();
    unnoted_.clear();
}

DoubtfulNumber CostEngine::doubtful() {
    return [this](const QString& text) { note(IssueKind::DoubtfulNumber, text); };
}

LineSeen CostEngine::lineSeen() {
    return [this](const StructureLine& line) {
        DoubtfulStructureLine(line, request_.sources, doubtful());
        UnregisteredFactorOf(line,
                             [this](const QString& text) { note(IssueKind::NoUnitFactor, text); });
    };
}

void CostEngine::begin(const CalculationRequest& request, const QString& item,
                       const QString& revision) {
    if (!running_) {
        subExplosions_.clear();
        cachedRows_ = 0;
    }
    request_ = request;
    kind_ = BudgetKindOf(request.budgetType);
    budgetDateText_ = request.budgetDate.toString(QStringLiteral("yyyyMMdd"));
    calcItem_ = item;
    calcRevision_ = revision;
    timeFactorOverflows_ = false;
    cutOffDate_ = budgetDateText_;
    sourceDate_.clear();
    writes_.clear();
}

RunResult CostEngine::calculateItem(const CalculationRequest& request, const QString& item,
                                    const QString& revision) {
    std::vector<Product> products;
    if (auto p = inputs_.findProduct(item, revision, request.sources)) products.push_back(*p);
    return run(request, products);
}

RunResult CostEngine::calculateRange(const CalculationRequest& request,
                                     const RangeSelection& ranges) {
    return run(request, inputs_.selectProducts(ranges, request.sources));
}

void CostEngine::noteFailure(const platform::Failure& failure) {
    const bool locked = failure.number() == platform::dberr::RecordLocked;
    const size_t before = issues_.size();
    note(IssueKind::Failure, locked ? LockedMessage : failure.error().description);
    // What stays stored is said once the run has ended (tellWhatStayedStored).
    if (issues_.size() > before) stops_.push_back({before, failure.error(), locked});
}

void CostEngine::tellWhatStayedStored(const std::vector<Product>& products) {
    if (stops_.empty()) return;
    // The run's products whose budgets are stored: what a product stored before the
    // failure stays, and so do the budgets of the products it contains, so that the
    // products stored are not those before the one where it stopped, but those the
    // user will find, named as he reads them. The failure alone would say that
    // nothing was kept.
    const QString outcome = stoppedOutcome(products, storedItems_);
    if (outcome.isEmpty()) return;
    for (const Stop& stop : stops_) {
        QString& text = issues_[stop.issue].text;
        const QString said = stop.locked ? LockedMessage : stop.error.description.trimmed();
        if (!stop.locked && !stop.error.cause.isEmpty())
            text = platform::toldWithOutcome(stop.error, QStringLiteral("; ") + outcome + u'.');
        else if (said.endsWith(u'.'))
            text = said + u' ' + outcome.front().toUpper() + outcome.mid(1) + u'.';
        else
            text = said + QStringLiteral("; ") + outcome + u'.';
    }
}

RunResult CostEngine::run(const CalculationRequest& request, const std::vector<Product>& products) {
    subExplosions_.clear();
    cachedRows_ = 0;
    running_ = true;
    forgetNames();
    stops_.clear();
    handed_.clear();
    storedItems_.clear();
    request_ = request;
    kind_ = BudgetKindOf(request.budgetType);
    budgetDateText_ = request.budgetDate.toString(QStringLiteral("yyyyMMdd"));
    RunResult result;
    result.productsSelected = static_cast<int>(products.size());
    runProducts_.clear();
    runProducts_.reserve(static_cast<qsizetype>(products.size()));
    for (const Product& p : products) runProducts_.insert(p.item + u'\x1f' + p.revision);
    // The budgets of the run are written at its date, a purchased row valued from
    // stock (types E, U, M) at its record's: which of their keys the table holds is
    // read while it works.
    if (!products.empty())
        writer_.expectRemovals(request.budgetType,
                               kind_ == BudgetKind::Standard ? budgetDateText_ : QString(),
                               settings_.components);
    // A factor of the operation times taken as 1 is named by every product it costs:
    // the sequence works each of them out.
    if (writer_.holdRows() > 0 && (ByStructure(kind_) || ByStockCost(kind_)) &&
        settings_.timeFactorTakenAsOne.isEmpty())
        runPlanned(products, result);
    else
        runEach(products, 0, products.size(), result);
    running_ = false;
    subExplosions_.clear();
    runProducts_.clear();
    cachedRows_ = 0;
    if (result.stopped) tellWhatStayedStored(products);
    handed_.clear();
    storedItems_.clear();
    stops_.clear();
    result.issues = std::move(issues_);
    forgetNames();
    return result;
}

void CostEngine::calculateProduct(const Product& product) {
    explodeStructure(product.item, product.revision, product.procedence);
    if (ByStructure(kind_))
        sequenceByStructure();
    else if (ByStockCost(kind_))
        sequenceByStockCost();
}

const WorkTable& CostEngine::explodeStructure(const QString& item, const QString& revision,
                                              const QString& procedence) {
    table_ = ByStockCost(kind_)
                 ? ExplodeStructurePhantom(inputs_, request_.sources, item, revision, procedence,
                                           request_.quantity, DefaultRowLimit, nullptr, lineSeen())
                 : ExplodeLevels(inputs_, request_.sources, item, revision, procedence,
                                 request_.quantity, DefaultRowLimit, nullptr, lineSeen());
    return table_;
}

const WorkTable& CostEngine::explodeSubItem(const WorkRow& row) {
    const QString key = row.item + u'\x1f' + row.revision + u'\x1f' + row.procedence;
    const auto it = subExplosions_.constFind(key);
    if (it != subExplosions_.constEnd()) {
        subTable_ = *it;
    } else {
        subTable_ = ExplodeLevels(inputs_, request_.sources, row.item, row.revision, row.procedence,
                                  1.0, DefaultRowLimit, nullptr, lineSeen());
        // The product's own table is not asked for again; the others are kept
        // while the cache stays small.
        const bool product = row.item == calcItem_ && row.revision == calcRevision_;
        if (!product && cachedRows_ + subTable_.size() <= MaxCachedRows) {
            cachedRows_ += subTable_.size();
            subExplosions_.insert(key, subTable_);
        }
    }
    // As the explosion works them out: the item's quantity times 1.0, each row's
    // quantity times its usage.
    subTable_.front().quantity = row.quantity * 1.0;
    for (size_t r = 1; r < subTable_.size(); ++r)
        subTable_[r].quantity = row.quantity * subTable_[r].usage;
    return subTable_;
}

// Every fabricated or phantom row, from the last up to the product, is exploded
// and costed on its own, so that the items below are stored before those above.
// A sub-assembly that is not a product of the run names what its rows lack as a
// product of its own, beside the product: its stored budget changes with them.
void CostEngine::sequenceByStructure() {
    const bool standard = kind_ == BudgetKind::Standard;
    struct Unset {
        const QString*& costedFor;
        ~Unset() { costedFor = nullptr; }
    } unset{costedFor_};
    for (int r = static_cast<int>(table_.size()) - 1; r >= 0; --r) {
        if (inputs_.originKind(table_[r].procedence) == OriginKind::Purchased) continue;
        costedFor_ = namesOnItsOwn(table_[r]) ? &table_[r].item : nullptr;
        explodeSubItem(table_[r]);
        itemCost_.clear();
        for (const WorkRow& row : subTable_) {
            rowCost_.clear();
            if (standard)
                costFromStandard(row);
            else
                costFromStock(row, StockBasis::CostFromLastEntry);
            costOperations(row);
            if (!standard && inputs_.originKind(row.procedence) == OriginKind::Purchased)
                saveRowBudget(row);
        }
        saveItemBudget(subTable_.front());
    }
}

// The product's own budget is the stock cost of its components that are not
// phantoms plus the operations of the product and of its phantoms.
void CostEngine::sequenceByStockCost() {
    const bool lastCost = kind_ == BudgetKind::LastCost;
    itemCost_.clear();
    // The rows marked "1" (product and phantoms) before those marked "P"; the
    // order among equal marks is kept, so repeated keys store the same way each time.
    std::stable_sort(table_.begin() + 1, table_.end(), [](const WorkRow& a, const WorkRow& b) {
        return a.level != QLatin1String("P") && b.level == QLatin1String("P");
    });
    for (size_t r = 0; r < table_.size(); ++r) {
        const WorkRow& row = table_[r];
        rowCost_.clear();
        if (r > 0 && inputs_.originKind(row.procedence) != OriginKind::Phantom) {
            costFromStock(row,
                          lastCost ? StockBasis::CostFromLastCost : StockBasis::CostFromAverage);
            saveRowBudget(row);
        } else {
            costOperations(row);
        }
    }
    saveItemBudget(table_.front());
}

void CostEngine::costFromStandard(const WorkRow& row) {
    sourceDate_.clear();
    if (inputs_.originKind(row.procedence) != OriginKind::Purchased) return;
    const std::vector<StandardCostRow> costs =
        inputs_.standardCost(request_.budgetType, row.item, row.revision, cutOffDate_);
    if (costs.empty())
        NoStandardCostAt(row.parent, row.item, cutOffDate_,
                         [this](const QString& text) { note(IssueKind::NoStandardCost, text); });
    for (const StandardCostRow& c : costs) {
        if (loaded(c.component)) CheckStandardCost(c, row.item);
        sourceDate_ = c.date;
        Money v;
        for (int n = 0; n < CurrencyCount; ++n) v[n] = c.unitValues[n] * row.quantity;
        itemCost_.addMaterial(c.component, v);
        rowCost_.addMaterial(c.component, v);
    }
}

// Whether the component is among those loaded: the others are never costed.
bool CostEngine::loaded(const QString& component) const {
    return !component.isEmpty() &&
           std::find(settings_.components.begin(), settings_.components.end(), component) !=
               settings_.components.end();
}

void CostEngine::value(const StockRecord& record, double quantity) {
    const std::array<Money, ElementCount> v = StockValues(record, quantity);
    for (int e = 0; e < ElementCount; ++e) {
        itemCost_.addMaterial(ElementComponent(e), v[e]);
        rowCost_.addMaterial(ElementComponent(e), v[e]);
    }
}

void CostEngine::costFromStock(const WorkRow& row, StockBasis basis) {
    sourceDate_.clear();
    const OriginKind kind = inputs_.originKind(row.procedence);
    const StockFind found = FindStockRecord(inputs_, basis, kind, row.item, cutOffDate_);
    if (!found.record) {
        // The row's zero goes into its parent's budget: named like a missing standard cost.
        if (LooksForStockRecord(basis, kind))
            NoStockRecordAt(row.parent, row.item, cutOffDate_,
                            [this](const QString& text) { note(IssueKind::NoStandardCost, text); });
        return;
    }
    try {
        CheckStockRecord(*found.record, row.item, found.source);
    } catch (const ProductStopped& stop) {
        // A purchased component's own budget is not stored either: it is named as a
        // product of its own, once, after the product that read it.
        note(stop.kind(), stop.text());
        if (row.item != calcItem_ && inputs_.originKind(row.procedence) == OriginKind::Purchased)
            noteFor(row.item, stop.kind(), stop.text());
        throw;
    }
    sourceDate_ = found.record->date;
    if (BasisDatesTheRun(basis) && row.item == calcItem_) cutOffDate_ = found.record->date;
    value(*found.record, row.quantity);
}

void CostEngine::costOperations(const WorkRow& row) {
    const std::vector<SheetLine> lines =
        inputs_.sheetLines(row.item, row.revision, request_.sources);
    if (lines.empty()) return;
    const std::vector<SubcentreDemand> demands = SubcentreDemands(
        lines, row.quantity, settings_.timeFactor,
        [&](const SheetLine& l) {
            CheckSheetLine(l, row.item, request_.sources);
            DoubtfulSheetLine(l, row.item, request_.sources, doubtful());
        },
        [&](const SheetLine& l) {
            note(IssueKind::ZeroBatch, ZeroBatchMessage(row.item, l.subcentre));
        });
    timeFactorOverflows_ = timeFactorOverflows_ ||
                           TimeFactorOverflows(lines, row.quantity, settings_.timeFactor, demands);
    if (!demands.empty())
        TimeFactorTakenAsOne(settings_,
                             [this](const QString& text) { note(IssueKind::NoUnitFactor, text); });
    for (const SubcentreDemand& sd : demands) {
        const QString& subcentre = sd.subcentre;
        const double d = sd.demand;
        const std::vector<RateRow> rates = inputs_.rates(subcentre, cutOffDate_);
        if (rates.empty())
            NoRateAt(row.item, subcentre, cutOffDate_,
                     [this](const QString& text) { note(IssueKind::NoRate, text); });
        for (const RateRow& rate : rates) {
            if (loaded(rate.component)) {
                CheckRate(rate, row.item, subcentre);
                DoubtfulRate(rate, row.item, subcentre, doubtful());
            }
            const Money v{rate.values[0] * d, rate.values[1] * d, rate.values[2] * d};
            itemCost_.addProcess(rate.component, v);
            rowCost_.addProcess(rate.component, v);
        }
    }
}

void CostEngine::saveItemBudget(const WorkRow& row0) {
    save(itemCost_, row0.parent, row0.parentRevision, budgetDateText_, row0.quantity);
}

void CostEngine::saveRowBudget(const WorkRow& row) {
    const OriginKind kind = inputs_.originKind(row.procedence);
    const bool found = !sourceDate_.trimmed().isEmpty();
    // A fabricated component without a source keeps the budget it has of its own.
    if (kind == OriginKind::Fabricated && !found && ByStockCost(kind_)) return;
    const QString keyDate = kind == OriginKind::Purchased && found ? sourceDate_ : budgetDateText_;
    save(rowCost_, row.item, row.revision, keyDate, row.quantity);
}

void CostEngine::save(const CostTable& table, const QString& item, const QString& revision,
                      const QString& keyDate, double quantity) {
    // A value beyond the table's that the time factor made so names it.
    AddBudgetWrites(table, {request_.budgetType, item, revision, keyDate, {}}, budgetDateText_,
                    quantity, writes_,
                    timeFactorOverflows_
                        ? TimeFactorOverflowText(settings_.timeUnitFrom, settings_.timeUnitTo)
                        : QString());
}

}  // namespace calculation
