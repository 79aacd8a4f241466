/*
 * Holds the common part of the inquiries that cost one product into a result table. runProduct()
 * resets the state of the last run, finds the product and hands over to the derived class's
 * walkProduct(), which uses the row writers here. Those writers share itemRow_, the row of the
 * item being costed, and cost_, the running cost per component, so itemRow() has to come before
 * anything that writes a total or a mark on that row. A writer that returns false has met a full
 * table, and its caller is expected to stop and keep the rows so far. Doubts about the data are
 * gathered as notes and do not interrupt the run.
 */
#include "calc_inquiries/product_cost_inquiry.h"

#include "calculation/number_checks.h"
#include "common/kit/report_cells.h"
#include "common/services/lookups.h"
#include "platform/grid.h"

namespace calc_inquiries {

using calculation::CostTable;
using calculation::CurrencyCount;
using calculation::Money;
using calculation::WorkRow;
using common::ResultRow;

// Reads the facts of many items in one go. An item the read does not return is absent from the
// result, so callers have to allow for a missing key.
QHash<QString, ItemFacts> ItemFactsOf(const QSet<QString>& items) {
    QHash<QString, ItemFacts> facts;
    const auto read = common::ItemsDescriptionAndFlag(QStringList(items.begin(), items.end()));
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        facts.insert(it.key(), {it->description, it->mark == common::ItemMark::Inactive});
    return facts;
}

// The returned reader refers to the caller's hash, which has to outlive it. An item not yet known
// costs two lookups; whatever they give is stored, so the same item is not looked up again.
ItemFactsReader CachedItemFacts(QHash<QString, ItemFacts>& known) {
    return [&known](const QString& item) {
        const auto it = known.constFind(item);
        if (it != known.constEnd()) return *it;
        const ItemFacts facts{common::ItemInfo(item),
                              common::ItemInactiveFlag(item) == common::ItemMark::Inactive};
        known.insert(item, facts);
        return facts;
    };
}

// The order is fixed: rows address these six cells by index, as ItemColumn, RevisionColumn and so
// on.
std::vector<common::ResultColumn> ProductLeadColumns() {
    namespace align = platform::align;
    return {{QStringLiteral("Código de Item"), align::LeftCenter},
            {QStringLiteral("Rv"), align::LeftCenter},
            {QStringLiteral("Proc."), align::CenterCenter},
            {QStringLiteral("Qtd. Estr."), align::RightCenter},
            {QStringLiteral("Nível"), align::CenterCenter},
            {QStringLiteral("Qtd. Calc."), align::RightTop}};
}

common::ResultTable ProductTable(std::vector<common::ResultColumn> columns,
                                 const ProductColumns& layout,
                                 const std::array<QString, 3>& currencies) {
    namespace align = platform::align;
    // The description and a hidden column are appended here, so the caller passes the rest. For
    // the process inquiry that is columns 0 to 16, and these two become 17 and 18 of its 19.
    columns.push_back({QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true});
    columns.push_back({QString(), align::LeftCenter, common::HiddenWidth});
    common::ResultTable table(std::move(columns));
    QStringList second(layout.count);
    second[LevelColumn] = QStringLiteral("Data");
    second[CalculatedQuantityColumn] = QStringLiteral("Demanda");
    for (int n = 0; n < CurrencyCount; ++n) {
        const QString name = RightTrimmed(currencies[n]);
        // A negative rate index means the layout has no rate columns.
        if (layout.rate >= 0) second[layout.rateAt(n)] = name;
        second[layout.valueAt(n)] = name;
        second[layout.accumulatedAt(n)] = name;
    }
    table.addHeadingRow(second);
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, ItemColumn);
    return table;
}

ProductCostInquiry::ProductCostInquiry(const calculation::CostSettings& settings,
                                       calculation::CalculationInputs& inputs,
                                       ItemFactsReader facts, ProductColumns columns)
    : settings_(settings), inputs_(inputs), facts_(std::move(facts)), columns_(columns) {
    // The cost table takes its components in the order of the settings, which lets processCost()
    // use one index for both cost_.entries() and the settings' abbreviations.
    cost_.setComponents(settings_.components);
}

void ProductCostInquiry::runProduct(const ProductParameters& asked, common::ResultTable& table) {
    // asked_ and table_ point at the caller's objects, so the members that use them are meant to
    // be called while this run lasts.
    asked_ = &asked;
    table_ = &table;
    cost_.clear();
    notes_.clear();
    itemRow_ = -1;
    const std::optional<calculation::Product> product =
        inputs_.findProduct(asked.item, asked.revision, asked.sources);
    // A product that is not found leaves the table without rows and adds no note.
    if (!product) return;
    cutOff_ = asked.budgetDate.toString(QStringLiteral("yyyyMMdd"));
    try {
        walkProduct(*product);
    } catch (const calculation::ProductStopped& stop) {
        // The rows and sums written before the stop would show a partial cost as if it were whole,
        // so both go. This differs from a full table, which returns normally and keeps its rows.
        table.clearRows();
        cost_.clear();
        // A value read that is no value fails the query as any read that fails does: the
        // standard error box, and no result shown.
        if (stop.kind() == calculation::IssueKind::InvalidNumber)
            throw common::NoFigureRead(stopText(stop));
        note(stopText(stop));
    }
}

void ProductCostInquiry::added(const QString& component, const Money& values, bool process) {
    if (process)
        cost_.addProcess(component, values);
    else
        cost_.addMaterial(component, values);
}

// The capacity is divided by the columns, so it counts cells. The result is one more than the
// whole rows that fit: a capacity of 1000 with 19 columns gives 52 + 1 = 53.
size_t ProductCostInquiry::rowLimit() const {
    return static_cast<size_t>(table_->capacity() / columns_.count) + 1;
}

ResultRow ProductCostInquiry::blankRow() const {
    ResultRow row;
    row.cells = QStringList(columns_.count);
    return row;
}

bool ProductCostInquiry::add(ResultRow row) { return table_->append(std::move(row)); }

// The same doubt can turn up on many rows of a structure; it is kept once, in the order first met.
void ProductCostInquiry::note(const QString& text) {
    if (!notes_.contains(text)) notes_ << text;
}

calculation::DoubtfulNumber ProductCostInquiry::doubtful() {
    return [this](const QString& text) { note(text); };
}

calculation::LineSeen ProductCostInquiry::lineSeen() {
    return [this](const calculation::StructureLine& line) {
        calculation::DoubtfulStructureLine(line, asked_->sources, doubtful());
        calculation::UnregisteredFactorOf(line, doubtful());
    };
}

// Starts a group when the parent or its revision differs from the row before. The separator keeps
// the pairs "AB" + "1" and "A" + "B1" apart. Row 0 always writes its parent, because
// previousParent_ may still hold the last run's value. True also means that nothing needed
// writing; false means the row did not fit.
bool ProductCostInquiry::parentRowIfNew(const ShownRow& shown, size_t r) {
    const WorkRow& w = shown.work;
    const QString parent = w.parent + u'\x1f' + w.parentRevision;
    if (r > 0 && parent == previousParent_) return true;
    previousParent_ = parent;
    const ItemFacts facts = facts_(w.parent);
    ResultRow row = blankRow();
    row.cells[ItemColumn] = w.parent;
    row.cells[RevisionColumn] = w.parentRevision;
    row.cells[columns_.description] = facts.description;
    row.setBold({ItemColumn, RevisionColumn, columns_.description});
    if (facts.inactive) row.setForeColor(common::InactiveColor, {ItemColumn, columns_.description});
    return add(std::move(row));
}

bool ProductCostInquiry::itemRow(const ShownRow& shown, int r) {
    const WorkRow& w = shown.work;
    const ItemFacts facts = facts_(w.item);
    ResultRow row = blankRow();
    row.cells[ItemColumn] = w.item;
    row.cells[RevisionColumn] = w.revision;
    row.cells[ProcedenceColumn] = w.procedence;
    row.cells[StructureQuantityColumn] = QuantityText(shown.lineQuantity);
    row.cells[LevelColumn] = r == 0 ? QStringLiteral("0") : QString::number(shown.depth);
    row.cells[CalculatedQuantityColumn] = QuantityText(w.quantity);
    row.cells[columns_.description] = facts.description;
    if (facts.inactive) row.setForeColor(common::InactiveColor, {ItemColumn, columns_.description});
    // Taken before the append, when the row count equals the index the new row will get. If the
    // append fails, the index points past the end, so the caller must not go on to write a total
    // or a mark.
    itemRow_ = table_->rowCount();
    return add(std::move(row));
}

// Uses the caption cell of the item's row, the same cell writeTotal() fills, so whichever runs
// later wins.
void ProductCostInquiry::markCycle() {
    ResultRow& mark = table_->row(itemRow_);
    mark.cells[columns_.caption] = CycleMark;
    mark.setForeColor(common::InactiveColor, {columns_.caption});
}

// Compares row counts, so a step that wrote nothing leaves no stray blank row behind it.
bool ProductCostInquiry::withBlankAfter(const std::function<bool()>& write) {
    const int before = table_->rowCount();
    if (!write()) return false;
    return table_->rowCount() == before || add(blankRow());
}

// An empty component in the settings is an unused slot and is never matched, so a rate with an
// empty component gives -1 as well.
int ProductCostInquiry::slotOf(const QString& component) const {
    for (int k = 0; k < static_cast<int>(settings_.components.size()); ++k)
        if (!settings_.components[k].isEmpty() && settings_.components[k] == component) return k;
    return -1;
}

QString ProductCostInquiry::abbreviationOf(const QString& component) const {
    const int k = slotOf(component);
    return k < 0 ? QString() : settings_.abbreviations[k];
}

// Costs one item's operations: the sheet lines become a demand per sub-centre, and each demand is
// multiplied by the rates found for the cut-off. A demand of 2.5 at rates 4, 0 and 1 gives 10, 0
// and 2.5. False means a rate line did not fit, and the item's total is then not written.
bool ProductCostInquiry::processCost(const WorkRow& row,
                                     const std::vector<calculation::SheetLine>& lines) {
    QStringList zeroBatch;
    const std::vector<SubcentreDemand> demands =
        SubcentreDemands(lines, row.item, row.quantity, settings_.timeFactor, asked_->sources,
                         &zeroBatch, doubtful());
    for (const QString& text : zeroBatch) note(text);
    if (!demands.empty()) calculation::TimeFactorTakenAsOne(settings_, doubtful());
    Money sums{};
    for (const SubcentreDemand& d : demands) {
        const std::vector<calculation::RateRow> rates = inputs_.rates(d.subcentre, cutOff_);
        // A sub-centre without rates is noted and adds nothing to the cost, as the loop below has
        // nothing to go through.
        if (rates.empty()) calculation::NoRateAt(row.item, d.subcentre, cutOff_, doubtful());
        for (const calculation::RateRow& rate : rates) {
            const int k = slotOf(rate.component);
            // A component outside the settings is passed over before the checks, so it is neither
            // counted nor noted.
            if (k < 0) continue;
            calculation::CheckRate(rate, row.item, d.subcentre);
            calculation::DoubtfulRate(rate, row.item, d.subcentre, doubtful());
            const Money v{rate.values[0] * d.demand, rate.values[1] * d.demand,
                          rate.values[2] * d.demand};
            // Has to come before rateLines(), which receives the component's cost entry: the
            // accumulated amount on a line includes the line's own value.
            added(rate.component, v, true);
            for (int n = 0; n < CurrencyCount; ++n) sums[n] += v[n];
            // The amount is already in the sums at this point. One that is non-zero just in
            // currencies not ticked therefore counts in the total but gets no line.
            bool shown = false;
            for (int n = 0; n < CurrencyCount; ++n)
                shown = shown || (asked_->options.currencies[n] && v[n] != 0.0);
            if (!shown) continue;
            if (!rateLines(d, rate, v, cost_.entries()[k], settings_.abbreviations[k]))
                return false;
        }
    }
    // Goes back to the item's own row, which stands above its rate lines.
    if (AnyNonZero(sums)) writeTotal(QStringLiteral("Total Processo"), sums);
    return true;
}

void ProductCostInquiry::valueCells(ResultRow& row, const Money& values,
                                    const CostTable::Entry& entry) const {
    for (int n = 0; n < CurrencyCount; ++n) {
        row.cells[columns_.valueAt(n)] = ValueText(values[n]);
        // The accumulated amount joins the material and process cost of the component up to this
        // line.
        row.cells[columns_.accumulatedAt(n)] = ValueText(entry.material[n] + entry.process[n]);
    }
}

// Fills the caption and the value columns; the accumulated columns of a total row stay as they
// were.
void ProductCostInquiry::totalCells(ResultRow& row, const QString& caption,
                                    const Money& sums) const {
    row.cells[columns_.caption] = caption;
    row.setBold({columns_.caption});
    for (int n = 0; n < CurrencyCount; ++n) {
        row.cells[columns_.valueAt(n)] = ValueText(sums[n]);
        row.setBold({columns_.valueAt(n)});
    }
}

void ProductCostInquiry::writeTotal(const QString& caption, const Money& sums) {
    totalCells(table_->row(itemRow_), caption, sums);
}

// The pointers refer to entries inside the given table and hold while that table is alive and
// unchanged.
std::vector<const CostTable::Entry*> ProductCostInquiry::CostedEntries(const CostTable& table) {
    std::vector<const CostTable::Entry*> parts;
    for (const CostTable::Entry& e : table.entries())
        if (!e.component.isEmpty() && (AnyNonZero(e.material) || AnyNonZero(e.process)))
            parts.push_back(&e);
    return parts;
}

// Writes a blank row, one row per component and a closing total. With no amounts it still writes
// the blank row and a total of zeros.
bool ProductCostInquiry::componentTotals(const QString& caption,
                                         const std::vector<ComponentAmount>& amounts) {
    if (!add(blankRow())) return false;
    Money sums{};
    bool first = true;
    for (const ComponentAmount& a : amounts) {
        for (int n = 0; n < CurrencyCount; ++n) sums[n] += a.values[n];
        ResultRow line = blankRow();
        // Component rows are hidden, not left out, when the detail is not asked for. Their amounts
        // are in the sum either way: 10 and 4 close with 14.
        line.hidden = !asked_->options.detailed;
        if (first) {
            line.cells[StructureQuantityColumn] = caption;
            line.cells[LevelColumn] = asked_->budgetDate.toString(QStringLiteral("dd/MM/yyyy"));
            line.cells[CalculatedQuantityColumn] = QuantityText(asked_->quantity);
            first = false;
        }
        line.cells[columns_.component] = a.abbreviation;
        for (int n = 0; n < CurrencyCount; ++n) {
            line.cells[columns_.accumulatedAt(n)] = ValueText(a.values[n]);
            // With accumulated amounts asked for, the value cells stay blank and the amount stands
            // in the accumulated column alone; otherwise both cells get it.
            if (!asked_->options.accumulated)
                line.cells[columns_.valueAt(n)] = ValueText(a.values[n]);
        }
        if (!add(std::move(line))) return false;
    }
    ResultRow total = blankRow();
    totalCells(total, caption, sums);
    return add(std::move(total));
}

}  // namespace calc_inquiries
