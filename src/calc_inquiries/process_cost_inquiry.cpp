/*
 * Shows the process cost of a product by exploding its structure level by level and costing the
 * operation sheet of each row. run() keeps the parameters and enters the shared product routine of
 * ProductCostInquiry; walkProduct() then writes the item rows, has their sheets costed and ends
 * with the totals per component. ProcessLayout tells the shared code which columns to fill, so it
 * must agree with the columns built in ProcessTable().
 */
#include "calc_inquiries/process_cost_inquiry.h"

#include "calc_inquiries/cost_rows.h"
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

// The grid's columns (count, caption, component, value and step, accumulated,
// description, rate): totals and the cycle mark stand in the sub-centre's column,
// each currency's rate before its value.
const ProductColumns ProcessLayout = {ProcessColumnCount, PcSubcentre,   PcComponent, PcValue, 2,
                                      PcAccumulated,      PcDescription, PcRate};

}  // namespace

common::ResultTable ProcessTable(const InquiryOptions& options,
                                 const std::array<QString, 3>& currencies) {
    namespace align = platform::align;
    std::vector<common::ResultColumn> columns = ProductLeadColumns();
    columns.push_back({QStringLiteral("Subcentro"), align::LeftCenter});
    columns.push_back({QStringLiteral("Componente"), align::LeftCenter});
    // Rate and value alternate for each currency, which is what the step of 2 in ProcessLayout
    // relies on; the accumulated columns therefore need a loop of their own after this one.
    for (int n = 0; n < CurrencyCount; ++n) {
        const int width = options.currencies[n] ? common::FitWidth : common::HiddenWidth;
        columns.push_back({QStringLiteral("Taxa em"), align::RightTop, width});
        columns.push_back({QStringLiteral("Valor em"), align::RightTop, width});
    }
    for (int n = 0; n < CurrencyCount; ++n)
        columns.push_back({QStringLiteral("Acumulado em"), align::RightTop,
                           options.currencies[n] && options.accumulated ? common::FitWidth
                                                                        : common::HiddenWidth});
    common::ResultTable table = ProductTable(std::move(columns), ProcessLayout, currencies);
    table.addEqualWidths({PcStructureQuantity, PcCalculatedQuantity});
    return table;
}

// The grid starts with the six columns every product inquiry writes alike.
static_assert(static_cast<int>(PcCalculatedQuantity) == CalculatedQuantityColumn);

ProcessCostInquiry::ProcessCostInquiry(const calculation::CostSettings& settings,
                                       calculation::CalculationInputs& inputs,
                                       ItemFactsReader facts, SheetReadError sheetError)
    : ProductCostInquiry(settings, inputs, std::move(facts), ProcessLayout),
      sheetError_(std::move(sheetError)) {}

// The copy comes first because walkProduct() and rateLines() read their options from p_.
void ProcessCostInquiry::run(const ProcessParameters& parameters, common::ResultTable& table) {
    p_ = parameters;
    runProduct(p_, table);
}

// A false from any of the row writers returns at once, so a walk cut short has no component
// totals. Reaching the explosion's own row limit does not end it: the rows obtained are still
// costed and totalled.
void ProcessCostInquiry::walkProduct(const calculation::Product& product) {
    const ShownExplosion explosion =
        ExplodeLevelsShown(inputs_, p_.sources, product.item, p_.revision, product.procedence,
                           p_.quantity, rowLimit(), lineSeen());
    for (const QString& cycle : explosion.cycles) note(cycle);
    for (size_t r = 0; r < explosion.rows.size(); ++r) {
        const ShownRow& shown = explosion.rows[r];
        if (!parentRowIfNew(shown, r)) return;
        const std::vector<SheetLine> lines = sheetOf(shown.work);
        // A sheet that could not be read also arrives here as an empty list, so with this option
        // its item is left out as well.
        if (p_.onlyWithSheet && lines.empty()) continue;
        if (!itemRow(shown, static_cast<int>(r))) return;
        // A product met again below itself is shown, marked, and costed once only.
        if (shown.cycle)
            markCycle();
        else if (!withBlankAfter([&] { return processCost(shown.work, lines); }))
            return;
    }
    // ShowCostTotals
    std::vector<ComponentAmount> amounts;
    for (const CostTable::Entry* e : CostedEntries(cost_))
        amounts.push_back({abbreviationOf(e->component), e->process});
    componentTotals(TotalProcess, amounts);
}

// A failed read is reported through sheetError_, if one was given, and becomes an empty sheet, so
// one unreadable item does not end the walk for the rest.
std::vector<SheetLine> ProcessCostInquiry::sheetOf(const WorkRow& row) {
    try {
        return inputs_.sheetLines(row.item, row.revision, p_.sources);
    } catch (const std::exception& failure) {
        if (sheetError_)
            sheetError_(failure, QStringLiteral("Erro verificando FO do Item: ") +
                                     RightTrimmed(row.item) + u' ' + row.revision);
        return {};
    }
}

// On a rate line the level column holds the date the rate starts from, and the calculated quantity
// column holds the sub-centre's demand.
bool ProcessCostInquiry::rateLines(const SubcentreDemand& d, const calculation::RateRow& rate,
                                   const Money& v, const CostTable::Entry& entry,
                                   const QString& abbreviation) {
    ResultRow line = blankRow();
    line.hidden = !p_.options.detailed;
    line.cells[PcLevel] = ShownDate(rate.from);
    line.cells[PcCalculatedQuantity] = QuantityText(d.demand);
    line.cells[PcSubcentre] = RightTrimmed(d.subcentre);
    line.cells[PcComponent] = abbreviation;
    // The step of 2 skips the value columns: the three rates go to PcRate, PcRate + 2 and PcRate +
    // 4.
    for (int n = 0; n < CurrencyCount; ++n) line.cells[PcRate + 2 * n] = RateText(rate.values[n]);
    valueCells(line, v, entry);
    return add(std::move(line));
}

}  // namespace calc_inquiries
