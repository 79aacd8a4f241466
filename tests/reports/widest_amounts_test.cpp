// Every printout with the widest values its columns can hold: each amount is printed
// whole (never cut to its last digits, never masked), and the codes and texts beside it
// are still there.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "calculation/budget_display.h"
#include "calculation/calculation_reports.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/kit/test_hooks.h"
#include "common/services/session.h"
#include "comparisons/comparison_print.h"
#include "comparisons/comparison_rows.h"
#include "comparisons/consumption_comparison.h"
#include "comparisons/price_comparison.h"
#include "comparisons/sales_values.h"
#include "platform/printer.h"
#include "reports/application_budget.h"
#include "reports/application_lines.h"
#include "reports/budget_costs.h"
#include "reports/items_without_budget.h"
#include "reports/master_plan.h"
#include "reports/price_percent_report.h"
#include "reports/rate_report.h"
#include "reports/stock_valuation.h"

namespace {

using Cells = std::map<int, QString>;

// NUMERIC(15,5) at its widest.
const QString Value5 = QStringLiteral("9.999.999.999,99999");
// A value of NUMERIC(15,5) with two decimals, and a margin of two of them.
const QString Value2 = QStringLiteral("10.000.000.000,00");
const QString Margin2 = QStringLiteral("-10.000.000.000,00");
// NUMERIC(15,3) quantities.
const QString Quantity3 = QStringLiteral("999.999.999.999,999");
// A margin of seven digits in percent (an order total against a unit cost).
const QString Percent7 = QStringLiteral("-1.999.900,00");
// NUMERIC(13,2): the price percentages and added values.
const QString Percent13 = QStringLiteral("99.999.999.999,99");
// The position in this array is the currency index used in the rows below: BudgetColumn(0) belongs
// to R$, BudgetColumn(1) to US$ and BudgetColumn(2) to EUR. It lives at namespace scope, so the
// factories can use it without capturing it.
const std::array<QString, 3> Currencies = {QStringLiteral("R$"), QStringLiteral("US$"),
                                           QStringLiteral("EUR")};

// A printout: its result table with the rows below its captions, and its layout.
struct Printout {
    // Kept behind a pointer because the factories hand the table's address to the layout. That
    // address stays the same when a Printout is returned, copied or moved, which a table held by
    // value could not promise.
    std::shared_ptr<common::ResultTable> table;
    // Declared after the table, so it is destroyed first and does not outlive this Printout's hold
    // on the rows it was made over.
    common::GridReport report;
};

// One printout to try. The table and layout are not built until make is called, so the list itself
// is only data and factories, and each call of make gives a fresh table with none of this case's
// rows in it.
struct Case {
    // Points at a string literal, so nothing owns or frees it. It is the label a failure is
    // reported under.
    const char* name;
    // The table and the layout over it.
    std::function<Printout()> make;
    // One map per table row, from column number to text. Columns left out are printed from empty
    // cells. The texts go in as they stand and nothing is calculated from them, so a percentage
    // need not follow from the amounts beside it.
    std::vector<Cells> rows;
    // What must be printed whole.
    QStringList whole;
};

// Fills the table, prints it on a job held in memory and returns the text of its pages. The
// Printout is a copy, but its table is shared, so the rows added here are the ones the layout
// sees.
QString printed(Printout p, const std::vector<Cells>& rows) {
    for (const Cells& cells : rows) {
        // The row starts with an empty cell for each column of the table, because the next line
        // assigns by index and does not extend the list. A column number in a case must therefore
        // be below cols().
        common::ResultRow row{QStringList(p.table->cols(), QString())};
        for (const auto& [c, text] : cells) row.cells[c] = text;
        // A row the table refuses must fail here, not just be absent from the page. This has to be
        // EXPECT: an ASSERT returns without a value, which a function returning QString does not
        // allow.
        EXPECT_TRUE(p.table->append(std::move(row)));
    }
    // The page below is built on this job, and the text is read back from the job at the end, so
    // it has to outlive the page.
    platform::PrintJob job;
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    // The orientation is set before the page is made and its font chosen, so that what follows is
    // laid out for landscape paper.
    job.applySetup(landscape);
    common::ReportPage page(job);
    page.setFont();
    page.centre();
    // A layout with its own printBody is given only the page and must reach the rows through the
    // table it was built over, which is why they are added before this point. A layout without one
    // has its rows printed by the page itself.
    if (p.report.printBody)
        p.report.printBody(page);
    else
        page.printRows(*p.table, p.report);
    // Each line and each page ends in a line break, so the end of one line and the start of the
    // next cannot run together into an amount that was never printed whole.
    QString text;
    for (int n = 0; n < static_cast<int>(job.pages().size()); ++n)
        text += job.pageLines(n).join(u'\n') + u'\n';
    return text;
}

// Moves a table returned by value into shared storage; the calls below all pass such temporaries.
// A named table passed here would be copied, and the caller's own would then not see the rows
// added later.
template <class T>
std::shared_ptr<common::ResultTable> shared(T&& table) {
    return std::make_shared<common::ResultTable>(std::forward<T>(table));
}

// The factories outlive this function, so they capture nothing, or the source by value. A
// reference to a local or to a loop variable would dangle by the time the test calls them.
std::vector<Case> cases() {
    using namespace comparisons;
    using namespace reports;
    std::vector<Case> all;

    // 3.3.1 and 3.3.3: budget, actual, margin and margin in percent per currency.
    for (const ActualSource source : {ActualSource::Average, ActualSource::Production}) {
        // Both sources share one set of rows. Each currency has a block of four columns from
        // BudgetColumn(i): two values at +0 and +1, the margin at +2 and the percentage at +3. The
        // three percentages differ on purpose in size and sign: the last, with 22 characters, is
        // wider than the margin beside it, with 18.
        all.push_back(
            {source == ActualSource::Average ? "3.3.1 average cost" : "3.3.3 production cost",
             [source] {
                 ComparisonReportParams p;
                 // The same source goes to the table and to the layout, since both are built from
                 // it and have to agree on the columns.
                 p.source = source;
                 // All three currencies are switched on because the rows fill all three blocks and
                 // their amounts are looked for on the page.
                 p.view.currencies = {true, true, true};
                 Printout out{shared(ComparisonTable(source, Currencies, p.view)), {}};
                 // The table has to exist before this call, which takes its address. It has no
                 // item rows yet: they are added after make returns, so a layout must read them
                 // while printing and not while it is being built.
                 out.report = ComparisonReport(p, Currencies, out.table.get());
                 return out;
             },
             {{{CmpFamily, "FAMILIA123"}, {CmpDescription, "Familia de teste"}},
              {{CmpItem, "ITEM567890123456"},
               {CmpRevision, "01"},
               {CmpDescription, "Produto de teste"},
               {CmpTypeOrBudgetDate, "Custo Padrão"},
               {CmpDate, "01/06/2024"},
               {BudgetColumn(0), Value2},
               {BudgetColumn(0) + 1, Value2},
               {BudgetColumn(0) + 2, Margin2},
               {BudgetColumn(0) + 3, Percent7},
               {BudgetColumn(1), Value2},
               {BudgetColumn(1) + 1, Value2},
               {BudgetColumn(1) + 2, Margin2},
               {BudgetColumn(1) + 3, "18.181.718,18"},
               {BudgetColumn(2), Value2},
               {BudgetColumn(2) + 1, Value2},
               {BudgetColumn(2) + 2, Margin2},
               {BudgetColumn(2) + 3, "-99.999.999.999.900,00"}}},
             {"FAMILIA123", "ITEM567890123456", Value2, Margin2, Percent7, "18.181.718,18",
              "-99.999.999.999.900,00"}});
    }
    // 3.3.2: the item's price, then per currency price, budget, margin and percentage.
    all.push_back({"3.3.2 price",
                   [] {
                       // No currency is chosen here: the case runs on the default choice and fills
                       // only the first block. Beside it stands the item's own price, which keeps
                       // five decimals where the block has two.
                       PriceReportParams p;
                       Printout out{shared(PriceComparisonTable(Currencies, p.currencies)), {}};
                       out.report = PriceComparisonReport(p, Currencies, *out.table);
                       return out;
                   },
                   {{{PrcItem, "ITEM567890123456"},
                     {PrcRevision, "01"},
                     {PrcDescription, "Produto de teste"},
                     {PrcDate, "01/06/2024"},
                     {PrcCurrency, "US$"},
                     {PrcPrice, Value5},
                     {PriceBlock(0), Value2},
                     {PriceBlock(0) + 1, Value2},
                     {PriceBlock(0) + 2, Margin2},
                     {PriceBlock(0) + 3, Percent7}}},
                   {"ITEM567890123456", Value5, Value2, Margin2, Percent7}});
    // 3.3.4: an order's quantities, a component's planned and consumed quantities and costs.
    all.push_back(
        {"3.3.4 consumption",
         [] {
             // The two rows use the same columns for different things. ConEnd holds the end date
             // in the order's row and the budget type in the component's row, so its width has to
             // suit both.
             ConsumptionReportParams p;
             p.currencies = {true, true, true};
             Printout out{shared(ConsumptionTable(Currencies, p.currencies, false, true)), {}};
             // This layout takes the table by reference where others take a pointer. It is still
             // the shared table, so the rows added later reach it.
             out.report = ConsumptionReport(p, Currencies, *out.table);
             return out;
         },
         {{{ConOrder, "1234567890"},
           {ConItem, "ITEM567890123456"},
           {ConRevision, "01"},
           {ConDescription, "Produto de teste"},
           {ConEffective, "01/06/2024"},
           {ConEnd, "30/06/2024"},
           {ConUnit, "PC"},
           {ConPlanned, Quantity3},
           {ConConsumed, Quantity3}},
          {{ConItem, "COMP567890123456"},
           {ConDescription, "Componente"},
           {ConUnit, "KG"},
           {ConEnd, "Custo Padrão"},
           {ConEffective, "01/06/2024"},
           {ConPlanned, Quantity3},
           {ConConsumed, Quantity3},
           {ConBudgetColumn(0), Value5},
           {ConCostColumn(0), Value5},
           {ConBudgetColumn(1), Value5},
           {ConCostColumn(1), Value5},
           {ConBudgetColumn(2), Value5},
           {ConCostColumn(2), Value5}}},
         {"1234567890", "COMP567890123456", Quantity3, Value5}});
    // 3.3.5 and 3.3.6: the budget against the invoiced or ordered value.
    for (const SalesSource source : {SalesSource::Invoice, SalesSource::Order}) {
        // The third row has no item or revision: it stands for a further sale under the item above
        // it. Its smaller amounts show that a row without a code is printed whole too.
        all.push_back(
            {source == SalesSource::Invoice ? "3.3.5 invoice value" : "3.3.6 order value",
             [source] {
                 SalesValueReportParams p;
                 p.source = source;
                 // This report shows a single currency, so the table is given one name and not the
                 // array of three.
                 p.currency = QStringLiteral("R$");
                 Printout out{shared(SalesValueTable(source, p.currency)), {}};
                 out.report = SalesValueReport(p, out.table.get());
                 return out;
             },
             {{{SvFamily, "FAMILIA123"}, {SvDescription, "Familia"}},
              {{SvItem, "ITEM567890123456"},
               {SvRevision, "01"},
               {SvDescription, "Produto de teste"},
               {SvBudgetDate, "01/06/2024"},
               {SvSalesDate, "02/06/2024"},
               {SvBudget, Value2},
               {SvValue, Value2},
               {SvMargin, Margin2},
               {SvPercent, "18.181.718,18"}},
              {{SvBudgetDate, "01/06/2024"},
               {SvSalesDate, "03/06/2024"},
               {SvBudget, "11,00"},
               {SvValue, "219.998,00"},
               {SvMargin, "219.987,00"},
               {SvPercent, "1.999.900,00"}}},
             {"ITEM567890123456", Value2, Margin2, "18.181.718,18", "219.987,00", "1.999.900,00"}});
    }
    // 3.1.1: a budget's lines with their values and shares.
    all.push_back({"3.1.1 budget costs",
                   [] {
                       // The shares are texts that already carry a blank and the percent sign. The
                       // widest is looked for together with its sign, so losing the last character
                       // counts as a cut.
                       BudgetCostReportParams p;
                       Printout out{shared(BudgetCostTable(Currencies, p.view)), {}};
                       out.report = BudgetCostReport(p, Currencies, out.table.get());
                       return out;
                   },
                   {{{CostType, "Custo Padrão"},
                     {CostDate, "01/06/2024"},
                     {CostQuantity, Quantity3},
                     {CostComponent, "MAP"},
                     {CostValue1, Value5},
                     {CostShare1, "-9.999.999,99 %"},
                     {CostValue2, Value5},
                     {CostShare2, "100,00 %"},
                     {CostValue3, Value5},
                     {CostShare3, "100,00 %"}}},
                   {"Custo Padrão", Quantity3, "MAP", Value5, "-9.999.999,99 %"}});
    // 3.1.2: the rates of a sub-centre.
    all.push_back({"3.1.2 rates",
                   [] {
                       // The component is one text made of code and name, and it is looked for
                       // whole, beside three rates at their widest.
                       RateReportParams p;
                       Printout out{shared(RateTable(Currencies, p.view)), {}};
                       out.report = RateReport(p, Currencies, out.table.get());
                       return out;
                   },
                   {{{RateSubcentre, "SUBCENTRO012345"},
                     {RateStart, "01/01/2024"},
                     {RateEnd, "31/12/2024"},
                     {RateComponent, "001 MAP"},
                     {RateValue1, Value5},
                     {RateValue2, Value5},
                     {RateValue3, Value5}}},
                   {"001 MAP", Value5}});
    // The price-formation percentages.
    all.push_back({"price percentages",
                   [] {
                       // Two lines of one price table, each in its own currency. The second has
                       // small amounts and no description, so a wide line and a narrow one are
                       // printed under the same captions.
                       PricePercentReportParams p;
                       Printout out{shared(PricePercentTable(p.view)), {}};
                       out.report = PricePercentReport(p, out.table.get());
                       return out;
                   },
                   {{{PercentFamily, "FAMILIA123"},
                     {PercentTable, "TAB01"},
                     {PercentDescription, "Tabela de teste"},
                     {PercentLine, "01 IPI"},
                     {PercentValue, Percent13},
                     {PercentCurrency, "R$"},
                     {PercentAdded, Percent13}},
                    {{PercentFamily, "FAMILIA123"},
                     {PercentTable, "TAB01"},
                     {PercentLine, "02 COMISSÃO"},
                     {PercentValue, "1.000,00"},
                     {PercentCurrency, "US$"},
                     {PercentAdded, "1,00"}}},
                   {"01 IPI", "02 COMISSÃO", Percent13, "1.000,00"}});
    // The stock valuation: an item's quantity, unit costs and values.
    all.push_back({"stock valuation",
                   [] {
                       StockReportParams p;
                       // The grand totals reach the layout as ready texts in the parameters and
                       // not as a row of the table, so their widest values have to be set here.
                       p.totals = {Value5, Value5, Value5};
                       Printout out{shared(StockTable(Currencies, p.view)), {}};
                       out.report = StockReport(p, Currencies, out.table.get());
                       return out;
                   },
                   {{{StockItem, "ITEM567890123456"},
                     {StockRevision, "01"},
                     {StockUnit, "PC"},
                     {StockDescription, "Produto de teste"},
                     {StockQuantity, Quantity3},
                     {StockDate, "01/06/2024"},
                     {StockValue1, Value5},
                     {StockValue2, Value5},
                     {StockValue3, Value5},
                     {StockUnitCost1, Value5},
                     {StockUnitCost2, Value5},
                     {StockUnitCost3, Value5}}},
                   {"ITEM567890123456", Quantity3, Value5}});
    // The master plan: quantities and the budget's unit cost and value.
    all.push_back({"master plan",
                   [] {
                       MasterPlanReportParams p;
                       // The choice of what is shown is passed from the same parameters the layout
                       // gets, so that table and layout agree on the columns.
                       Printout out{shared(MasterPlanTable(Currencies, p.shown)), {}};
                       out.report = MasterPlanReport(p, Currencies, out.table.get());
                       return out;
                   },
                   {{{PlanApplication, "APLICACAO012345"},
                     {PlanItem, "ITEM567890123456"},
                     {PlanRevision, "01"},
                     {PlanDate, "01/06/2024"},
                     {PlanQuantity, Quantity3},
                     {PlanBudgetDate, "01/05/2024"},
                     {PlanValue1, Value5},
                     {PlanValue2, Value5},
                     {PlanValue3, Value5},
                     {PlanUnitCost1, Value5},
                     {PlanUnitCost2, Value5},
                     {PlanUnitCost3, Value5},
                     {PlanDescription, "Produto de teste"}}},
                   {"APLICACAO012345", "ITEM567890123456", Quantity3, Value5}});
    // The budget by application.
    all.push_back({"application budget",
                   [] {
                       ApplicationBudgetReportParams p;
                       // Quantity and values are both 19 characters wide here, so neither column
                       // can borrow room from the other.
                       Printout out{shared(ApplicationBudgetTable(Currencies, p.view)), {}};
                       out.report = ApplicationBudgetReport(p, Currencies, out.table.get());
                       return out;
                   },
                   {{{AppItem, "ITEM567890123456"},
                     {AppRevision, "01"},
                     {AppQuantity, Quantity3},
                     {AppDate, "01/06/2024"},
                     {AppValue1, Value5},
                     {AppValue2, Value5},
                     {AppValue3, Value5},
                     {AppDescription, "Produto de teste"}}},
                   {"ITEM567890123456", Quantity3, Value5}});
    // The application lines and the items without a budget: a quantity each.
    all.push_back({"application lines",
                   [] {
                       ApplicationLinesReportParams p;
                       // This table has no currency columns and takes no arguments. The quantity
                       // is the only amount, next to two dates and a type that must keep their
                       // places.
                       Printout out{shared(ApplicationLinesTable()), {}};
                       out.report = ApplicationLinesReport(p, out.table.get());
                       return out;
                   },
                   {{{LineItem, "ITEM567890123456"},
                     {LineRevision, "01"},
                     {LineDescription, "Produto de teste"},
                     {LineType, "Custo Padrão"},
                     {LineDate, "01/06/2024"},
                     {LineLastUpdate, "02/06/2024"},
                     {LineQuantity, Quantity3}}},
                   {"ITEM567890123456", "02/06/2024", Quantity3}});
    all.push_back({"items without budget",
                   [] {
                       ItemsWithoutBudgetReportParams p;
                       // The quantity to watch here is the economic lot, in the same row as three
                       // short codes.
                       Printout out{shared(ItemsWithoutBudgetTable()), {}};
                       out.report = ItemsWithoutBudgetReport(p, out.table.get());
                       return out;
                   },
                   {{{LackItem, "ITEM567890123456"},
                     {LackRevision, "01"},
                     {LackDescription, "Produto de teste"},
                     {LackProcedence, "F"},
                     {LackUnit, "PC"},
                     {LackStatus, "LB"},
                     {LackEconomicLot, Quantity3}}},
                   {"ITEM567890123456", Quantity3}});
    // The calculation lines of an item.
    all.push_back({"calculation lines",
                   [] {
                       calculation::ItemReportParams p;
                       // The quantity is given twice, once to the layout through the parameters
                       // and once as a cell of the row, so both places are tried at full width.
                       p.quantity = Quantity3;
                       Printout out{shared(calculation::BudgetDisplayTable(Currencies)), {}};
                       // These names are written with their namespace because only comparisons and
                       // reports are opened at the top of this function.
                       out.report =
                           calculation::ItemCalculationReport(p, Currencies, out.table.get());
                       return out;
                   },
                   {{{calculation::ColType, "Custo Padrão"},
                     {calculation::ColDate, "01/06/2024"},
                     {calculation::ColQuantity, Quantity3},
                     {calculation::ColComponent, "MAP"},
                     {calculation::ColValue1, Value5},
                     {calculation::ColValue2, Value5},
                     {calculation::ColValue3, Value5}}},
                   {Quantity3, "MAP", Value5}});
    return all;
}

// Runs each case through printed and searches the resulting text. The checks between setting and
// resetting the shared state are all EXPECT, which do not leave the function, so one bad printout
// neither hides the others nor skips the clean-up at the end.
TEST(WidestAmounts, EveryPrintoutPrintsItsWidestAmountsWholeAndNeverMasked) {
    // The user context is shared by the whole program; the name set here is undone at the end of
    // the test.
    common::ctx().companyName = QStringLiteral("METALEX INDUSTRIA LTDA");
    // A fixed clock, 01/07/2024 at 09:30, makes a printed date and time the same on every run.
    common::testHooks::setReportClock([] { return QDateTime(QDate(2024, 7, 1), QTime(9, 30)); });
    for (const Case& c : cases()) {
        // Adds the case's name to a failure, since the checks below are the same lines for all
        // cases.
        SCOPED_TRACE(c.name);
        const QString text = printed(c.make(), c.rows);
        // As many times as the rows hold it: one cut copy is not hidden by a whole one.
        for (const QString& whole : c.whole) {
            qsizetype times = 0;
            // Counts the cells equal to the text, not those that merely contain it. In the
            // consumption case Quantity3 fills two cells in each of two rows, so four copies are
            // asked for, and Value5 fills six cells, so six.
            for (const Cells& cells : c.rows)
                for (const auto& cell : cells) times += cell.second == whole ? 1 : 0;
            // At least that many, because a layout may print the same text outside the rows, as
            // with totals taken from the parameters. The floor of one matters when no cell equals
            // the text, for instance after a typing slip in a case: a count of zero would
            // otherwise be enough to pass.
            EXPECT_GE(text.count(whole), std::max<qsizetype>(times, 1))
                << whole.toStdString() << "\n"
                << text.toStdString();
        }
        // The search covers the whole page, captions included, so no text in a case may itself
        // contain an asterisk or the number sign checked next.
        EXPECT_FALSE(text.contains(u'*')) << text.toStdString();
        EXPECT_FALSE(text.contains(u'#')) << text.toStdString();
    }
    // An empty function takes the fixed clock away again. Without this and the reset of the
    // context below, tests run later in the same program would inherit the date and company name
    // set here.
    common::testHooks::setReportClock({});
    common::ctx() = common::UserContext{};
}

}  // namespace
