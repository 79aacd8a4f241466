#include "calc_inquiries/process_cost_inquiry.h"

#include "calc_inquiries/cost_rows.h"
#include "calculation/read_checks.h"
#include "calculation/run_issue.h"
#include "platform/grid.h"

namespace calc_inquiries {

namespace {

using calculation::CostTable;
using calculation::CurrencyCount;
using calculation::Money;
using calculation::SheetLine;
using calculation::WorkRow;
using common::ResultRow;

const QString TotalProcess = QStringLiteral("Total Processo");

}  // namespace

common::ResultTable ProcessTable(const InquiryOptions& options,
                                 const std::array<QString, 3>& currencies) {
    using common::FitWidth;
    using common::HiddenWidth;
    using common::ResultColumn;
    namespace align = platform::align;
    std::vector<ResultColumn> columns = {{QStringLiteral("Código de Item"), align::LeftCenter},
                                         {QStringLiteral("Rv"), align::LeftCenter},
                                         {QStringLiteral("Proc."), align::CenterCenter},
                                         {QStringLiteral("Qtd. Estr."), align::RightCenter},
                                         {QStringLiteral("Nível"), align::CenterCenter},
                                         {QStringLiteral("Qtd. Calc."), align::RightTop},
                                         {QStringLiteral("Subcentro"), align::LeftCenter},
                                         {QStringLiteral("Componente"), align::LeftCenter}};
    for (int n = 0; n < CurrencyCount; ++n) {
        const int width = options.currencies[n] ? FitWidth : HiddenWidth;
        columns.push_back({QStringLiteral("Taxa em"), align::RightTop, width});
        columns.push_back({QStringLiteral("Valor em"), align::RightTop, width});
    }
    for (int n = 0; n < CurrencyCount; ++n)
        columns.push_back({QStringLiteral("Acumulado em"), align::RightTop,
                           options.currencies[n] && options.accumulated ? FitWidth : HiddenWidth});
    columns.push_back({QStringLiteral("Descrição"), align::LeftCenter, FitWidth, true});
    columns.push_back({QString(), align::LeftCenter, HiddenWidth});
    common::ResultTable table(std::move(columns));
    QStringList second(ProcessColumnCount);
    second[PcLevel] = QStringLiteral("Data");
    second[PcCalculatedQuantity] = QStringLiteral("Demanda");
    for (int n = 0; n < CurrencyCount; ++n) {
        const QString name = RightTrimmed(currencies[n]);
        second[PcRate + 2 * n] = name;
        second[PcValue + 2 * n] = name;
        second[PcAccumulated + n] = name;
    }
    table.addHeadingRow(second);
    table.setDescriptionShrinks(true);
    table.addEqualWidths({PcStructureQuantity, PcCalculatedQuantity});
    table.setEmptyText(common::NoMovementText, PcItem);
    return table;
}

ProcessCostInquiry::ProcessCostInquiry(const calculation::CostSettings& settings,
                                       calculation::CalculationInputs& inputs,
                                       ItemFactsReader facts, SheetReadError sheetError)
    : settings_(settings),
      inputs_(inputs),
      facts_(std::move(facts)),
      sheetError_(std::move(sheetError)) {
    cost_.setComponents(settings_.components);
}

void ProcessCostInquiry::note(const QString& text) {
    if (!notes_.contains(text)) notes_ << text;
}

ResultRow ProcessCostInquiry::blankRow() const {
    ResultRow row;
    row.cells = QStringList(ProcessColumnCount);
    return row;
}

bool ProcessCostInquiry::add(ResultRow row) { return table_->append(std::move(row)); }

void ProcessCostInquiry::run(const ProcessParameters& parameters, common::ResultTable& table) {
    p_ = parameters;
    table_ = &table;
    cost_.clear();
    notes_.clear();
    itemRow_ = -1;
    const std::optional<calculation::Product> product =
        inputs_.findProduct(p_.item, p_.revision, p_.sources);
    if (!product) return;
    cutOff_ = p_.budgetDate.toString(QStringLiteral("yyyyMMdd"));
    // A number read that is no number has no cost to show: the user reads why
    // instead of the rows.
    try {
        walkProduct(*product);
    } catch (const calculation::ProductStopped& stop) {
        table.clearRows();
        cost_.clear();
        note(stop.text());
    }
}

void ProcessCostInquiry::walkProduct(const calculation::Product& product) {
    const size_t rowLimit = static_cast<size_t>(table_->capacity() / ProcessColumnCount) + 1;
    const ShownExplosion explosion = ExplodeLevelsShown(
        inputs_, p_.sources, product.item, p_.revision, product.procedence, p_.quantity, rowLimit);
    for (const QString& cycle : explosion.cycles) note(cycle);
    QString previousParent;
    for (size_t r = 0; r < explosion.rows.size(); ++r) {
        const ShownRow& shown = explosion.rows[r];
        const WorkRow& row = shown.work;
        const QString parent = row.parent + u'\x1f' + row.parentRevision;
        if (r == 0 || parent != previousParent) {
            if (!parentLine(shown)) return;
            previousParent = parent;
        }
        bool failed = false;
        const std::vector<SheetLine> lines = sheetOf(row, &failed);
        if (p_.onlyWithSheet && lines.empty()) continue;
        if (!itemLine(shown, static_cast<int>(r))) return;
        // A product met again below itself is shown, marked, and costed once only.
        if (shown.cycle) {
            ResultRow& mark = table_->row(itemRow_);
            mark.cells[PcSubcentre] = CycleMark;
            mark.setForeColor(InactiveItemColor, {PcSubcentre});
            continue;
        }
        const int before = table_->rowCount();
        if (!processLines(row, lines)) return;
        if (table_->rowCount() != before && !add(blankRow())) return;
    }
    totals();
}

std::vector<SheetLine> ProcessCostInquiry::sheetOf(const WorkRow& row, bool* failed) {
    try {
        return inputs_.sheetLines(row.item, row.revision, p_.sources);
    } catch (const std::exception& failure) {
        *failed = true;
        if (sheetError_)
            sheetError_(failure, QStringLiteral("Erro verificando FO do Item: ") +
                                     RightTrimmed(row.item) + u' ' + row.revision);
        return {};
    }
}

bool ProcessCostInquiry::parentLine(const ShownRow& shown) {
    const ItemFacts facts = facts_(shown.work.parent);
    ResultRow row = blankRow();
    row.cells[PcItem] = shown.work.parent;
    row.cells[PcRevision] = shown.work.parentRevision;
    row.cells[PcDescription] = facts.description;
    row.setBold({PcItem, PcRevision, PcDescription});
    if (facts.inactive) row.setForeColor(InactiveItemColor, {PcItem, PcDescription});
    return add(std::move(row));
}

bool ProcessCostInquiry::itemLine(const ShownRow& shown, int r) {
    const WorkRow& w = shown.work;
    const ItemFacts facts = facts_(w.item);
    ResultRow row = blankRow();
    row.cells[PcItem] = w.item;
    row.cells[PcRevision] = w.revision;
    row.cells[PcProcedence] = w.procedence;
    row.cells[PcStructureQuantity] = QuantityText(shown.lineQuantity);
    row.cells[PcLevel] = r == 0 ? QStringLiteral("0") : QString::number(shown.depth);
    row.cells[PcCalculatedQuantity] = QuantityText(w.quantity);
    row.cells[PcDescription] = facts.description;
    if (facts.inactive) row.setForeColor(InactiveItemColor, {PcItem, PcDescription});
    itemRow_ = table_->rowCount();
    return add(std::move(row));
}

bool ProcessCostInquiry::processLines(const WorkRow& row, const std::vector<SheetLine>& lines) {
    QStringList zeroBatch;
    const std::vector<SubcentreDemand> demands = SubcentreDemands(
        lines, row.item, row.quantity, settings_.timeFactor, p_.sources, &zeroBatch);
    for (const QString& text : zeroBatch) note(text);
    Money sums{};
    for (const SubcentreDemand& d : demands) {
        for (const calculation::RateRow& rate : inputs_.rates(d.subcentre, cutOff_)) {
            int k = -1;
            for (int c = 0; c < 8; ++c)
                if (!settings_.components[c].isEmpty() && settings_.components[c] == rate.component)
                    k = c;
            if (k < 0) continue;
            calculation::CheckRate(rate, row.item, d.subcentre);
            const Money v{rate.values[0] * d.demand, rate.values[1] * d.demand,
                          rate.values[2] * d.demand};
            cost_.addProcess(rate.component, v);
            for (int n = 0; n < CurrencyCount; ++n) sums[n] += v[n];
            bool shown = false;
            for (int n = 0; n < CurrencyCount; ++n)
                shown = shown || (p_.options.currencies[n] && v[n] != 0.0);
            if (!shown) continue;
            const CostTable::Entry& entry = cost_.entries()[k];
            ResultRow line = blankRow();
            line.hidden = !p_.options.detailed;
            line.cells[PcLevel] = ShownDate(rate.from);
            line.cells[PcCalculatedQuantity] = QuantityText(d.demand);
            line.cells[PcSubcentre] = RightTrimmed(d.subcentre);
            line.cells[PcComponent] = settings_.abbreviations[k];
            for (int n = 0; n < CurrencyCount; ++n) {
                line.cells[PcRate + 2 * n] = RateText(rate.values[n]);
                line.cells[PcValue + 2 * n] = ValueText(v[n]);
                line.cells[PcAccumulated + n] = ValueText(entry.process[n] + entry.material[n]);
            }
            if (!add(std::move(line))) return false;
        }
    }
    if (AnyNonZero(sums)) {
        ResultRow& item = table_->row(itemRow_);
        item.cells[PcSubcentre] = TotalProcess;
        item.setBold({PcSubcentre});
        for (int n = 0; n < CurrencyCount; ++n) {
            item.cells[PcValue + 2 * n] = ValueText(sums[n]);
            item.setBold({PcValue + 2 * n});
        }
    }
    return true;
}

// ShowCostTotals: a component with any value takes part, so that the closing line is
// the sum of the lines above it.
bool ProcessCostInquiry::totals() {
    if (!add(blankRow())) return false;
    Money sums{};
    bool first = true;
    for (size_t k = 0; k < cost_.entries().size(); ++k) {
        const CostTable::Entry& e = cost_.entries()[k];
        if (e.component.isEmpty() || !(AnyNonZero(e.process) || AnyNonZero(e.material))) continue;
        for (int n = 0; n < CurrencyCount; ++n) sums[n] += e.process[n];
        ResultRow line = blankRow();
        line.hidden = !p_.options.detailed;
        if (first) {
            line.cells[PcStructureQuantity] = TotalProcess;
            line.cells[PcLevel] = p_.budgetDate.toString(QStringLiteral("dd/MM/yyyy"));
            line.cells[PcCalculatedQuantity] = QuantityText(p_.quantity);
            first = false;
        }
        line.cells[PcComponent] = settings_.abbreviations[k];
        for (int n = 0; n < CurrencyCount; ++n) {
            line.cells[PcAccumulated + n] = ValueText(e.process[n]);
            if (!p_.options.accumulated) line.cells[PcValue + 2 * n] = ValueText(e.process[n]);
        }
        if (!add(std::move(line))) return false;
    }
    ResultRow closing = blankRow();
    closing.cells[PcSubcentre] = TotalProcess;
    closing.setBold({PcSubcentre});
    for (int n = 0; n < CurrencyCount; ++n) {
        closing.cells[PcValue + 2 * n] = ValueText(sums[n]);
        closing.setBold({PcValue + 2 * n});
    }
    return add(std::move(closing));
}

}  // namespace calc_inquiries
