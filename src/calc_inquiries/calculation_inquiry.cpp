#include "calc_inquiries/calculation_inquiry.h"

#include <cmath>

#include "calc_inquiries/cost_rows.h"
#include "calculation/budget_writes.h"
#include "calculation/cost_engine.h"
#include "calculation/read_checks.h"
#include "calculation/run_issue.h"
#include "common/services/lookups.h"
#include "platform/grid.h"

namespace calc_inquiries {

namespace {

using calculation::CostTable;
using calculation::CurrencyCount;
using calculation::ElementCount;
using calculation::Money;
using calculation::OriginKind;
using calculation::StockRecord;
using calculation::WorkRow;
using common::CellStyle;
using common::ResultRow;

void bold(ResultRow& row, int column) { row.style(column).bold = true; }

// Values as the budget table holds them: a value not above zero as zero.
Money storedForm(const Money& values) {
    return {calculation::StoredAmount(values[0]), calculation::StoredAmount(values[1]),
            calculation::StoredAmount(values[2])};
}

// A writer that keeps nothing: the calculation run only to learn what it refuses.
class NoWrites : public calculation::BudgetWriter {
  public:
    void storeProduct(const std::vector<calculation::BudgetWrite>&) override {}
};

}  // namespace

common::ResultTable InquiryTable(const InquiryOptions& options,
                                 const std::array<QString, 3>& currencies) {
    using common::FitWidth;
    using common::HiddenWidth;
    using common::ResultColumn;
    namespace align = platform::align;
    // The lines' alignments, and the captions' where they differ.
    std::vector<ResultColumn> columns = {
        {QStringLiteral("Código de Item"), align::LeftCenter},
        {QStringLiteral("Rv"), align::LeftCenter},
        {QStringLiteral("Proc."), align::CenterCenter, FitWidth, false, align::LeftCenter},
        {QStringLiteral("Qtd. Estr."), align::RightCenter, FitWidth, false, align::RightTop},
        {QStringLiteral("Nível"), align::CenterCenter},
        {QStringLiteral("Qtd. Calc."), align::RightTop},
        {QStringLiteral("Componente"), align::LeftCenter}};
    for (int n = 0; n < CurrencyCount; ++n)
        columns.push_back({QStringLiteral("Valor em"), align::RightCenter,
                           options.currencies[n] ? FitWidth : HiddenWidth, false, align::RightTop});
    for (int n = 0; n < CurrencyCount; ++n)
        columns.push_back({QStringLiteral("Acumulado em"), align::RightCenter,
                           options.currencies[n] && options.accumulated ? FitWidth : HiddenWidth,
                           false, align::RightTop});
    columns.push_back({QStringLiteral("Descrição"), align::LeftCenter, FitWidth, true});
    columns.push_back({QString(), align::LeftCenter, HiddenWidth});
    common::ResultTable table(std::move(columns));
    QStringList second(InquiryColumnCount);
    second[ColLevel] = QStringLiteral("Data");
    second[ColCalculatedQuantity] = QStringLiteral("Demanda");
    for (int n = 0; n < CurrencyCount; ++n) {
        second[ColValue + n] = RightTrimmed(currencies[n]);
        second[ColAccumulated + n] = RightTrimmed(currencies[n]);
    }
    table.addHeadingRow(second);
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, ColItem);
    return table;
}

CalculationInquiry::CalculationInquiry(const calculation::CostSettings& settings,
                                       calculation::CalculationInputs& inputs,
                                       ItemFactsReader facts)
    : settings_(settings), inputs_(inputs), facts_(std::move(facts)) {
    cost_.setComponents(settings_.components);
}

void CalculationInquiry::note(const QString& text) {
    if (!notes_.contains(text)) notes_ << text;
}

ResultRow CalculationInquiry::blankRow() const {
    ResultRow row;
    row.cells = QStringList(InquiryColumnCount);
    return row;
}

bool CalculationInquiry::add(ResultRow row) { return table_->append(std::move(row)); }

void CalculationInquiry::added(const QString& component, const Money& values, bool process) {
    if (process)
        cost_.addProcess(component, values);
    else
        cost_.addMaterial(component, values);
    if (!additions_.empty()) additions_.back().push_back({component, values, process});
}

CostTable CalculationInquiry::closingTable() const {
    CostTable table;
    table.setComponents(settings_.components);
    const bool byStock = p_.budgetType == QLatin1String("U") || p_.budgetType == QLatin1String("M");
    auto replay = [&](size_t r) {
        for (const Addition& a : additions_[r]) {
            if (a.process)
                table.addProcess(a.component, a.values);
            else
                table.addMaterial(a.component, a.values);
        }
    };
    // Under U and M the engine costs the product and the rows it keeps whole first.
    for (int pass = 0; pass < (byStock ? 2 : 1); ++pass)
        for (size_t r = 0; r < additions_.size(); ++r)
            if (!byStock || costedFirst_[r] == (pass == 0) || r == 0) {
                if (byStock && r == 0 && pass == 1) continue;
                replay(r);
            }
    return table;
}

const CostTable::Entry* CalculationInquiry::entryOf(const QString& component) const {
    for (const CostTable::Entry& e : cost_.entries())
        if (!e.component.isEmpty() && e.component == component) return &e;
    return nullptr;
}

QString CalculationInquiry::abbreviationOf(const QString& component) const {
    for (size_t k = 0; k < settings_.components.size(); ++k)
        if (settings_.components[k] == component) return settings_.abbreviations[k];
    return {};
}

void CalculationInquiry::run(const InquiryParameters& parameters, common::ResultTable& table) {
    p_ = parameters;
    table_ = &table;
    cost_.clear();
    notes_.clear();
    additions_.clear();
    costedFirst_.clear();
    componentRow_ = -1;
    const std::optional<calculation::Product> product =
        inputs_.findProduct(p_.item, p_.revision, p_.sources);
    if (!product) return;
    product_ = product->item;
    cutOff_ = p_.budgetDate.toString(QStringLiteral("yyyyMMdd"));
    // A work table the grid could not show is not worked out beyond what it can show:
    // the walk then meets the grid's capacity and ends there.
    const size_t rowLimit = static_cast<size_t>(table.capacity() / InquiryColumnCount) + 1;
    const bool byStock = p_.budgetType == QLatin1String("U") || p_.budgetType == QLatin1String("M");
    // A number read that is no number has no cost to show: the user reads why
    // instead of the rows.
    try {
        walkProduct(*product, rowLimit, byStock);
    } catch (const calculation::ProductStopped& stop) {
        table.clearRows();
        cost_.clear();
        // Where the calculation meets the number before the inquiry does (it works
        // from the lowest level up), the user reads the calculation's words.
        const QString said = calculationStop(calculation::IssueKind::InvalidNumber);
        note(said.isEmpty() ? stop.text() : said);
    }
}

void CalculationInquiry::walkProduct(const calculation::Product& product, size_t rowLimit,
                                     bool byStock) {
    const ShownExplosion explosion =
        byStock ? ExplodePhantomsShown(inputs_, p_.sources, product.item, p_.revision,
                                       product.procedence, p_.quantity, rowLimit)
                : ExplodeLevelsShown(inputs_, p_.sources, product.item, p_.revision,
                                     product.procedence, p_.quantity, rowLimit);
    for (const QString& cycle : explosion.cycles) note(cycle);
    if (!walk(explosion)) return;
    const QString refusal = storeRefusal(explosion);
    if (refusal.isEmpty()) {
        totals();
        return;
    }
    // The calculation would store nothing of this product: the user reads why
    // instead of totals it would never hold.
    note(refusal);
    if (add(blankRow())) {
        ResultRow row = blankRow();
        row.cells[ColStructureQuantity] = refusal;
        bold(row, ColStructureQuantity);
        add(std::move(row));
    }
}

QString CalculationInquiry::storeRefusal(const ShownExplosion& explosion) {
    // Whatever the calculation stores is a sum of the amounts shown, for one of the
    // quantities shown: when none of them comes near the limits, nothing is refused.
    double amounts = 0.0;
    bool nearLimit = false;
    for (const ShownRow& shown : explosion.rows)
        nearLimit = nearLimit || !(shown.work.quantity < calculation::MaxStoredQuantity);
    for (const std::vector<Addition>& row : additions_)
        for (const Addition& a : row)
            for (double v : a.values) amounts += std::fabs(v);
    if (!nearLimit && amounts < calculation::MaxStoredValue / 2) return {};
    // Near them, the calculation itself says what it would refuse, and in its words.
    return calculationStop(calculation::IssueKind::ValueLimit);
}

QString CalculationInquiry::calculationStop(calculation::IssueKind kind) {
    NoWrites nothing;
    calculation::CostEngine engine(settings_, inputs_, nothing);
    calculation::CalculationRequest request;
    request.budgetType = p_.budgetType;
    request.budgetDate = p_.budgetDate;
    request.quantity = p_.quantity;
    request.sources = p_.sources;
    for (const calculation::RunIssue& issue :
         engine.calculateItem(request, p_.item, p_.revision).issues)
        if (issue.kind == kind) return issue.text;
    return {};
}

bool CalculationInquiry::walk(const ShownExplosion& explosion) {
    QString previousParent;
    bool first = true;
    for (size_t r = 0; r < explosion.rows.size(); ++r) {
        const ShownRow& shown = explosion.rows[r];
        const WorkRow& row = shown.work;
        const QString parent = row.parent + u'\x1f' + row.parentRevision;
        if (first || parent != previousParent) {
            if (!headingRow(shown)) return false;
            previousParent = parent;
            first = false;
        }
        if (!itemRow(shown, static_cast<int>(r))) return false;
        additions_.emplace_back();
        costedFirst_.push_back(row.level != QLatin1String("P"));
        // A product met again below itself is shown, marked, and costed once only:
        // where it stands first.
        if (shown.cycle) {
            ResultRow& mark = table_->row(componentRow_);
            mark.cells[ColComponent] = CycleMark;
            mark.style(ColComponent).foreColor = InactiveItemColor;
            continue;
        }
        const int before = table_->rowCount();
        bool ok = true;
        const QString& type = p_.budgetType;
        if (type == QLatin1String("P") || type == QLatin1String("E")) {
            ok = type == QLatin1String("P") ? standardCost(row) : stockCost(row, type);
            ok = ok && processCost(row);
        } else if (r > 0 && inputs_.originKind(row.procedence) != OriginKind::Phantom) {
            ok = stockCost(row, type);
        } else {
            ok = processCost(row);
        }
        if (!ok) return false;
        if (table_->rowCount() != before && !add(blankRow())) return false;
    }
    return true;
}

bool CalculationInquiry::headingRow(const ShownRow& shown) {
    const ItemFacts facts = facts_(shown.work.parent);
    ResultRow row = blankRow();
    row.cells[ColItem] = shown.work.parent;
    row.cells[ColRevision] = shown.work.parentRevision;
    row.cells[ColDescription] = facts.description;
    for (int c : {int(ColItem), int(ColRevision), int(ColDescription)})
        row.cellStyles[c] = {true,
                             facts.inactive && c != ColRevision ? InactiveItemColor : QColor()};
    return add(std::move(row));
}

bool CalculationInquiry::itemRow(const ShownRow& shown, int r) {
    const WorkRow& w = shown.work;
    const ItemFacts facts = facts_(w.item);
    ResultRow row = blankRow();
    row.cells[ColItem] = w.item;
    row.cells[ColRevision] = w.revision;
    row.cells[ColProcedence] = w.procedence;
    row.cells[ColStructureQuantity] = QuantityText(shown.lineQuantity);
    row.cells[ColLevel] = r == 0 ? QStringLiteral("0") : QString::number(shown.depth);
    row.cells[ColCalculatedQuantity] = QuantityText(w.quantity);
    row.cells[ColDescription] = facts.description;
    if (facts.inactive)
        for (int c : {int(ColItem), int(ColDescription)})
            row.style(c).foreColor = InactiveItemColor;
    componentRow_ = table_->rowCount();
    return add(std::move(row));
}

void CalculationInquiry::fillValues(ResultRow& row, const Money& values,
                                    const CostTable::Entry& entry) const {
    for (int n = 0; n < CurrencyCount; ++n) {
        row.cells[ColValue + n] = ValueText(values[n]);
        row.cells[ColAccumulated + n] = ValueText(entry.material[n] + entry.process[n]);
    }
}

void CalculationInquiry::writeTotal(const QString& caption, const Money& sums) {
    ResultRow& row = table_->row(componentRow_);
    row.cells[ColComponent] = caption;
    bold(row, ColComponent);
    for (int n = 0; n < CurrencyCount; ++n) {
        row.cells[ColValue + n] = ValueText(sums[n]);
        bold(row, ColValue + n);
    }
}

bool CalculationInquiry::standardCost(const WorkRow& row) {
    if (inputs_.originKind(row.procedence) != OriginKind::Purchased) return true;
    Money sums{};
    for (const calculation::StandardCostRow& c :
         inputs_.standardCost(p_.budgetType, row.item, row.revision, cutOff_)) {
        Money v;
        for (int n = 0; n < CurrencyCount; ++n) v[n] = c.unitValues[n] * row.quantity;
        const CostTable::Entry* entry = entryOf(c.component);
        if (!entry) continue;
        calculation::CheckStandardCost(c, row.item);
        added(c.component, v, false);
        for (int n = 0; n < CurrencyCount; ++n) sums[n] += v[n];
        if (!AnyNonZero(v)) continue;
        ResultRow detail = blankRow();
        detail.hidden = !p_.options.detailed;
        detail.cells[ColStructureQuantity] = QStringLiteral("Item");
        detail.cells[ColLevel] = ShownDate(c.date);
        if (IsOldCost(p_.budgetDate, c.date)) detail.style(ColLevel).backColor = OldCostColor;
        detail.cells[ColComponent] = abbreviationOf(c.component);
        fillValues(detail, v, *entry);
        if (!add(std::move(detail))) return false;
    }
    if (AnyNonZero(sums)) writeTotal(QStringLiteral("Total"), sums);
    return true;
}

bool CalculationInquiry::stockCost(const WorkRow& row, const QString& type) {
    const calculation::StockBasis basis = calculation::StockBasisOf(type);
    const calculation::StockFind found = calculation::FindStockRecord(
        inputs_, basis, inputs_.originKind(row.procedence), row.item, cutOff_);
    if (!found.record) return true;
    calculation::CheckStockRecord(*found.record, row.item, found.source);
    // The product found among its own components dates the rest of the query.
    if (calculation::BasisDatesTheRun(basis) && row.item == product_) cutOff_ = found.record->date;
    return detailRows(*found.record, row.quantity);
}

bool CalculationInquiry::detailRows(const StockRecord& record, double quantity) {
    const std::array<Money, ElementCount> v = calculation::StockValues(record, quantity);
    Money sums{};
    bool first = true;
    for (const CostTable::Entry& entry : cost_.entries()) {
        if (entry.component.isEmpty()) continue;
        for (int e = 0; e < ElementCount; ++e) {
            if (calculation::ElementComponent(e) != entry.component) continue;
            added(entry.component, v[e], false);
            // The element shows as the component row's budget stores it.
            if (!calculation::StoredAsCost(v[e])) continue;
            const Money kept = storedForm(v[e]);
            for (int n = 0; n < CurrencyCount; ++n) sums[n] += kept[n];
            ResultRow detail = blankRow();
            detail.hidden = !p_.options.detailed;
            if (first) {
                detail.cells[ColStructureQuantity] = QStringLiteral("Item");
                detail.cells[ColLevel] = ShownDate(record.date);
                if (IsOldCost(p_.budgetDate, record.date))
                    detail.style(ColLevel).backColor = OldCostColor;
                first = false;
            }
            detail.cells[ColComponent] = abbreviationOf(entry.component);
            fillValues(detail, kept, entry);
            if (!add(std::move(detail))) return false;
        }
    }
    if (AnyNonZero(sums)) writeTotal(QStringLiteral("Total"), sums);
    return true;
}

bool CalculationInquiry::processCost(const WorkRow& row) {
    QStringList zeroBatch;
    const std::vector<SubcentreDemand> demands =
        SubcentreDemands(inputs_.sheetLines(row.item, row.revision, p_.sources), row.item,
                         row.quantity, settings_.timeFactor, p_.sources, &zeroBatch);
    for (const QString& text : zeroBatch) note(text);
    Money sums{};
    for (const SubcentreDemand& d : demands) {
        for (const calculation::RateRow& rate : inputs_.rates(d.subcentre, cutOff_)) {
            const Money v{rate.values[0] * d.demand, rate.values[1] * d.demand,
                          rate.values[2] * d.demand};
            const CostTable::Entry* entry = entryOf(rate.component);
            if (!entry) continue;
            calculation::CheckRate(rate, row.item, d.subcentre);
            added(rate.component, v, true);
            for (int n = 0; n < CurrencyCount; ++n) sums[n] += v[n];
            bool shown = false;
            for (int n = 0; n < CurrencyCount; ++n)
                shown = shown || (p_.options.currencies[n] && v[n] != 0.0);
            if (!shown) continue;
            const QString abbreviation = abbreviationOf(rate.component);
            ResultRow rateRow = blankRow();
            rateRow.hidden = !p_.options.detailed;
            rateRow.cells[ColStructureQuantity] =
                QStringLiteral("Taxas de: ") + RightTrimmed(d.subcentre);
            rateRow.cells[ColLevel] = ShownDate(rate.from);
            if (IsOldCost(p_.budgetDate, rate.from))
                rateRow.style(ColLevel).backColor = OldCostColor;
            rateRow.cells[ColCalculatedQuantity] = QuantityText(d.demand);
            rateRow.cells[ColComponent] = abbreviation;
            for (int n = 0; n < CurrencyCount; ++n)
                rateRow.cells[ColValue + n] = ValueText(rate.values[n]);
            if (!add(std::move(rateRow))) return false;
            ResultRow valueRow = blankRow();
            valueRow.hidden = !p_.options.detailed;
            valueRow.cells[ColComponent] = abbreviation;
            fillValues(valueRow, v, *entry);
            if (!add(std::move(valueRow))) return false;
        }
    }
    if (AnyNonZero(sums)) writeTotal(QStringLiteral("Total Processo"), sums);
    return true;
}

bool CalculationInquiry::totals() {
    if (!add(blankRow())) return false;
    // A component with any value takes part, so that each section's total is the sum
    // of the lines above it.
    const CostTable closing = closingTable();
    std::vector<const CostTable::Entry*> parts;
    for (const CostTable::Entry& e : closing.entries())
        if (!e.component.isEmpty() && (AnyNonZero(e.material) || AnyNonZero(e.process)))
            parts.push_back(&e);
    // The cost total is the product's budget as stored: a component whose total is
    // not above zero has none, and a negative amount is held as zero.
    std::vector<const CostTable::Entry*> stored;
    for (const CostTable::Entry* e : parts)
        if (calculation::StoredAsCost(e->total())) stored.push_back(e);
    const QString captions[] = {QStringLiteral("Total Itens"), QStringLiteral("Total Processo"),
                                QStringLiteral("Custo Total")};
    for (int section = 0; section < 3; ++section) {
        Money sums{};
        bool first = true;
        for (const CostTable::Entry* e : section == 2 ? stored : parts) {
            const Money values = section == 0   ? e->material
                                 : section == 1 ? e->process
                                                : storedForm(e->total());
            for (int n = 0; n < CurrencyCount; ++n) sums[n] += values[n];
            ResultRow line = blankRow();
            line.hidden = !p_.options.detailed;
            if (first) {
                line.cells[ColStructureQuantity] = captions[section];
                line.cells[ColLevel] = p_.budgetDate.toString(QStringLiteral("dd/MM/yyyy"));
                line.cells[ColCalculatedQuantity] = QuantityText(p_.quantity);
                first = false;
            }
            line.cells[ColComponent] = abbreviationOf(e->component);
            for (int n = 0; n < CurrencyCount; ++n) {
                line.cells[ColAccumulated + n] = ValueText(values[n]);
                if (!p_.options.accumulated) line.cells[ColValue + n] = ValueText(values[n]);
            }
            if (!add(std::move(line))) return false;
        }
        ResultRow total = blankRow();
        total.cells[ColComponent] = captions[section];
        bold(total, ColComponent);
        for (int n = 0; n < CurrencyCount; ++n) {
            total.cells[ColValue + n] = ValueText(sums[n]);
            bold(total, ColValue + n);
        }
        if (!add(std::move(total))) return false;
        if (section < 2 && !add(blankRow())) return false;
    }
    return true;
}

QHash<QString, ItemFacts> ItemFactsOf(const QSet<QString>& items) {
    QHash<QString, ItemFacts> facts;
    const auto read = common::ItemsDescriptionAndFlag(QStringList(items.begin(), items.end()));
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        facts.insert(it.key(), {it->description, it->inactiveFlag == QLatin1String("S")});
    return facts;
}

}  // namespace calc_inquiries
