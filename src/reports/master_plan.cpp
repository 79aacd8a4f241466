/*
 * Values the planned quantities of the master plan at budgeted cost. The read sums the quantities
 * per application, product, revision and contractual date; the fill looks up the budget in force
 * for each line in the history it is handed, and writes both the texts to show and plain keys for
 * sorting. The printout takes its figures from the filled table, so the fill and the report need
 * the same ticked currencies.
 */
#include "reports/master_plan.h"

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "platform/grid.h"
#include "reports/valued_at_budget.h"

namespace reports {

using common::PeriodText;
using common::Placed;
using common::RightTrimmed;

namespace {

using budget_tables::BudgetHistory;
using budget_tables::CurrencyValues;
using common::padTo;
using common::text;

// The quantity of the master plan, summed per application, product and contractual date.
const QStringList PlanQuantityColumns = {QStringLiteral("VNDAMSET.AMSET_QTD_ENC")};

// A sort key of a number: fixed decimals, "." as decimal mark, no grouping.
QString numberKey(double value, int decimals) { return common::PointNumberText(value, decimals); }

}  // namespace

std::vector<MasterPlanLine> ReadMasterPlan(platform::Database& db, const QString& company,
                                           const QString& unit, const MasterPlanFilter& f,
                                           int limit) {
    QString sql =
        QStringLiteral(
            "SELECT VNDAMSET.AMSET_APLICACAO AS APLICACAO, VNDAMSET.AMSET_PRODUTO AS CODITEM, "
            "VNDAMSET.AMSET_REV AS REVITEM, ENGAITCD.AITCD_DESCRICAO AS DESCITEM, "
            "VNDAMSET.AMSET_ENTRE_CONT AS DATACONTR, SUM(VNDAMSET.AMSET_QTD_ENC) AS QTD_PLANO, ") +
        common::NoNumberInSumSql(PlanQuantityColumns, db.isSqlite()) +
        QStringLiteral(
            " AS SEM_NUMERO "
            "FROM VNDAMSET, ENGAITCD "
            "WHERE VNDAMSET.AMSET_EMPRESA = ? AND VNDAMSET.AMSET_UNIDADE = ? "
            "AND VNDAMSET.AMSET_APLICACAO >= ? AND VNDAMSET.AMSET_APLICACAO <= ? "
            "AND VNDAMSET.AMSET_PRODUTO >= ? AND VNDAMSET.AMSET_PRODUTO <= ? ");
    // Six values for the six placeholders so far, in the same order. AddDateBounds extends both
    // the text and this list, so it has to run after the list is made and before the GROUP BY is
    // appended.
    QVariantList params = {
        padTo(company, 2),          padTo(unit, 8),        padTo(f.applicationFrom, 15),
        padTo(f.applicationTo, 15), padTo(f.itemFrom, 16), padTo(f.itemTo, 16)};
    common::AddDateBounds(sql, params, QStringLiteral("VNDAMSET.AMSET_ENTRE_CONT"), f.dateFrom,
                          f.dateTo);
    // Sorted by application, product, revision and date. Position 4, the description, is grouped
    // only because it is selected without an aggregate.
    sql += QStringLiteral(
        "AND ENGAITCD.AITCD_COD_ITEM = VNDAMSET.AMSET_PRODUTO "
        "GROUP BY VNDAMSET.AMSET_APLICACAO, VNDAMSET.AMSET_PRODUTO, VNDAMSET.AMSET_REV, "
        "ENGAITCD.AITCD_DESCRICAO, VNDAMSET.AMSET_ENTRE_CONT ORDER BY 1, 2, 3, 5");
    std::vector<MasterPlanLine> lines;
    common::ReadBounded(db, sql, params, limit, [&](const QVariantList& r) {
        MasterPlanLine l;
        l.application = text(r[0]);
        l.item = text(r[1]);
        l.revision = text(r[2]);
        l.description = text(r[3]);
        l.date = text(r[4]);
        // A sum that passed over a row without a number, or is none itself, is no
        // quantity: the query fails, naming it.
        const auto where = [&] {
            // The text is built only when called and reads l by reference, so item, application
            // and date have to be set before the checks, and l moved away only after them.
            return common::ItemWhere(l.item) + QStringLiteral(", aplicação ") +
                   l.application.trimmed() + QStringLiteral(", data ") + common::ShownDate(l.date);
        };
        // SUM passes over nulls silently, so the extra column SEM_NUMERO, r[6], is tested first;
        // only then is the total in r[5] turned into a figure.
        common::FailOnNoNumberInSum(r[6], PlanQuantityColumns, where);
        l.quantity = common::FigureOf(r[5], PlanQuantityColumns.front(), where);
        lines.push_back(std::move(l));
    });
    return lines;
}

common::ResultTable MasterPlanTable(const std::array<QString, 3>& currencies,
                                    const std::array<bool, 3>& shown) {
    using namespace platform::align;
    QStringList second(MasterPlanColumnCount, QString());
    second[PlanDate] = QStringLiteral("Contratual");
    second[PlanBudgetDate] = QStringLiteral("Orçamento");
    return ValuedTable({QStringLiteral("Aplicação"), LeftCenter},
                       {QStringLiteral("Data"), CenterCenter}, second, MasterPlanColumnCount,
                       currencies, shown);
}

bool FillMasterPlan(common::ResultTable& table, const std::vector<MasterPlanLine>& lines,
                    const BudgetHistory& budgets, const std::array<bool, 3>& shown,
                    const common::InactiveTest& inactive) {
    for (const MasterPlanLine& line : lines) {
        // Null when no budget applies; the line is still listed, with zeros as its budget date
        // key.
        const BudgetHistory::Budget* budget = budgets.inForce(line.item, line.revision, line.date);
        common::ResultRow row{QStringList(MasterPlanColumnCount, QString())};
        QStringList& cells = row.cells;
        cells[PlanApplication] = line.application;
        cells[PlanItem] = line.item;
        cells[PlanRevision] = line.revision;
        cells[PlanDate] = common::ShownDate(line.date);
        row.style(PlanDate).fitText = common::DateRoom;
        cells[PlanQuantity] = common::ThreeDecimals(line.quantity);
        cells[PlanDescription] = line.description;
        // The unit cost in each currency comes back for the sort keys below. The row is passed in
        // as well, since the cells of the budget date and the values are not filled here.
        const CurrencyValues unit =
            ValueAtBudget(row, budget, line.item, line.quantity,
                          {PlanItem, PlanBudgetDate, PlanValue1, PlanDescription}, shown, inactive);
        // The key cells repeat the figures in a form that sorts: a quantity of 1234.5 becomes
        // "1234.500", with no grouping.
        cells[PlanDateKey] = line.date;
        cells[PlanQuantityKey] = numberKey(line.quantity, 3);
        // Eight zeros compare lower than any real date of eight digits, so lines without a budget
        // sort together at one end.
        cells[PlanBudgetDateKey] = budget ? budget->date : QStringLiteral("00000000");
        for (int n = 0; n < 3; ++n) {
            // Each key gets a number, "0" for a currency that is not ticked. The offsets need the
            // three columns of each kind to be neighbours in the enum.
            cells[PlanValueKey1 + n] = cells[PlanUnitCostKey1 + n] = QStringLiteral("0");
            if (!shown[n]) continue;
            // A quantity of 12.5 at a unit cost of 4.20 gives the keys "52.50" and "4.20".
            cells[PlanValueKey1 + n] = numberKey(line.quantity * unit[n], 2);
            cells[PlanUnitCostKey1 + n] = numberKey(unit[n], 2);
        }
        if (!table.append(std::move(row))) return false;
    }
    return true;
}

common::GridReport MasterPlanReport(const MasterPlanReportParams& p,
                                    const std::array<QString, 3>& currencies,
                                    const common::ResultTable* table) {
    common::GridReport report = common::GridReportOf(MasterPlanMenuCaption);
    report.title =
        QStringLiteral("PLANO MESTRE VALORIZADO POR CUSTO ORÇADO: ") + p.typeText.toUpper();
    report.firstRow = 2;
    report.pageReserve = 4;
    report.headingLineCount = 9;
    report.headingLines = {
        {},
        {{1,
          common::RangeText(QStringLiteral("APLICAÇÃO DE: "), p.applicationFrom, p.applicationTo)},
         {54, common::RangeText(QStringLiteral("PRODUTO DE: "), p.itemFrom, p.itemTo)},
         {107, PeriodText(QStringLiteral("DATA CONTRATUAL"), p.dateFrom, p.dateTo,
                          QStringLiteral("TODAS AS DATAS CONTRATUAIS"))}},
        {},
        {{1, Placed({{1, QStringLiteral("APLICAÇÃO")},
                     {17, QStringLiteral("PRODUTO")},
                     {33, QStringLiteral("RV")},
                     {74, QStringLiteral("DATA CONTR.")},
                     {93, QStringLiteral("QUANTIDADE")},
                     {104, QStringLiteral("DATA ORC.")},
                     {115, QStringLiteral("MOEDA")},
                     {124, QStringLiteral("VALOR UNITÁRIO")},
                     {144, QStringLiteral("VALOR ORÇADO")}},
                    common::ReportColumns)}},
    };
    // Copied into the print function, which can run after this call has returned, when the
    // references p and currencies may no longer be valid. The table is only pointed to and must
    // live until printing ends.
    const std::array<bool, 3> shown = p.shown;
    const std::array<QString, 3> codes = common::CurrencyCodes(currencies);
    report.printRow = [table, shown, codes](common::ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        page.at(1, RightTrimmed(t.text(r, PlanApplication)));
        page.at(17, RightTrimmed(t.text(r, PlanItem)));
        page.at(33, RightTrimmed(t.text(r, PlanRevision)));
        page.at(74, t.text(r, PlanDate));
        page.amountAt(85, 18, t.text(r, PlanQuantity).trimmed());
        page.at(104, t.text(r, PlanBudgetDate));
        // The description, cut before the currency part, starts the second line.
        const QString description = RightTrimmed(t.text(r, PlanDescription)).left(97);
        // The line number counts from 0, so 1 is the second currency's line. Cut to 97 characters
        // from column 17, the description ends at the latest in 113, clear of the currency code in
        // 115.
        const int lines = common::PrintCurrencyLines(page, shown, [&](int n, int line) {
            if (line == 1) page.at(17, description);
            page.at(115, codes[n]);
            PrintValuedAmounts(page, t, r, PlanValue1, n);
        });
        // With at most one currency there was no second line to carry the description, so it gets
        // its own.
        if (lines <= 1) {
            page.at(17, description);
            page.endLine();
        }
        page.endLine();
        // One currency takes its own line, the description's and the blank one, 3 in all; two take
        // 2 + 1 = 3; three take 3 + 1 = 4.
        return lines == 3 ? 4 : 3;
    };
    return report;
}

}  // namespace reports
