/*
 * Reads the budget lines of one application, turns them into grid rows with product and grand
 * totals, and lays the filled grid out for print. The read returns its lines sorted by product,
 * revision and component code, and the fill depends on that order to find where a product ends.
 * The columns and the fill have to be given the same view, since it decides which currencies and
 * which component cells carry text. The printout works from the text of the filled grid, not from
 * the lines, and tells the kinds of row apart by their blank cells, so a change to the rows needs
 * a matching change there. A cost that is no number does not stop the read: it travels with the
 * line as a text, and the fill throws it if its currency is ticked.
 */
#include "reports/application_budget.h"

#include <memory>

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/bounded_read.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "platform/database_rows.h"
#include "platform/grid.h"

namespace reports {

using common::PeriodText;
using common::RightTrimmed;
using common::TwoDecimals;

namespace {

using common::padTo;
using common::text;

// Must equal the '000' literal in the second half of the statement below: the read and the fill
// recognise a product without a budget by this code alone.
const QString NoBudgetComponent = QStringLiteral("000");
const QString Blank = QStringLiteral(" ");

// One cell per member of ApplicationBudgetColumn, so the App* values can index a row directly,
// hidden columns included.
QStringList emptyCells() { return QStringList(ApplicationBudgetColumnCount, QString()); }

// A bold code fitted with room to spare.
void boldCode(common::ResultRow& row, int column, const QString& code) {
    row.cells[column] = code;
    common::CellStyle& s = row.style(column);
    s.bold = true;
    s.fitText = common::BoldRoom + code.trimmed();
}

}  // namespace

// Runs one statement made of two halves: products with a budget, one row per component, and
// products without one, a single row each time with zero costs. Both halves must select the same
// columns in the same order, because the rows are read by position.
std::vector<ApplicationBudgetLine> ReadApplicationBudget(platform::Database& db,
                                                         const QString& company,
                                                         const QString& unit,
                                                         const ApplicationBudgetFilter& f,
                                                         int limit) {
    // These five values open the WHERE of both halves, in the order of their placeholders. The
    // padding applies to the codes as compared in the statement, so a short code is filled up to
    // its width first.
    const QVariantList common = {padTo(company, 2), padTo(unit, 8), padTo(f.application, 15),
                                 padTo(f.itemFrom, 16), padTo(f.itemTo, 16)};
    QString sql = QStringLiteral(
        "SELECT ORCAORPR.AORPR_COD_PRODUTO AS CODITEM, ORCAORPR.AORPR_REV_PRODUTO AS REVITEM, "
        "ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ORCAORPR.AORPR_QTD_ORCADA AS QTDAORCAR, "
        "ORCAORCA.AORCA_DATA AS DATAORC, GRLACMPC.ACMPC_CODIGO AS CODCOMPONENTE, "
        "GRLACMPC.ACMPC_ABREVIADA AS COMPONENTE, ");
    // Each currency's value for one piece.
    const QString quantity = QStringLiteral("ORCAORCA.AORCA_QTD_ORCADA");
    // The stored value covers the whole budgeted quantity, so it is divided by it: a value of 500
    // for a quantity of 20 gives a unit cost of 25. The fill later multiplies this by the quantity
    // of the application.
    sql += common::SqlQuotient(QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_01"), quantity) +
           QStringLiteral(" AS TOTAL_01, ") +
           common::SqlQuotient(QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_02"), quantity) +
           QStringLiteral(" AS TOTAL_02, ") +
           common::SqlQuotient(QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_03"), quantity) +
           QStringLiteral(" AS TOTAL_03, ORCAORCA.AORCA_QTD_ORCADA AS QTDORC ");
    // Budgets of quantity zero are left out, while a NULL quantity is let through on purpose, so
    // that the row loop can name it instead of the component silently disappearing. The MAX
    // subquery is tied to type, product and revision but not to the component, so the components
    // returned for a product share one date.
    sql += QStringLiteral(
        "FROM ORCAORCA, ORCAORPR, ENGAITCD, GRLACMPC "
        "WHERE ORCAORPR.AORPR_EMPRESA = ? AND ORCAORPR.AORPR_UNIDADE = ? "
        "AND ORCAORPR.AORPR_APLICACAO = ? "
        "AND ORCAORPR.AORPR_COD_PRODUTO >= ? AND ORCAORPR.AORPR_COD_PRODUTO <= ? "
        "AND ORCAORPR.AORPR_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM "
        "AND ORCAORPR.AORPR_COD_PRODUTO = ORCAORCA.AORCA_COD_ITEM "
        "AND ORCAORPR.AORPR_REV_PRODUTO = ORCAORCA.AORCA_REV_ITEM "
        "AND ORCAORCA.AORCA_TIPO = ? "
        "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
        "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE "
        "AND ORCAORCA.AORCA_COMPONENTE >= ? AND ORCAORCA.AORCA_COMPONENTE <= ? "
        "AND (ORCAORCA.AORCA_QTD_ORCADA <> 0 OR ORCAORCA.AORCA_QTD_ORCADA IS NULL) "
        "AND ORCAORCA.AORCA_DATA = (SELECT MAX(ORNOVA.AORCA_DATA) FROM ORCAORCA ORNOVA "
        "WHERE ORNOVA.AORCA_TIPO = ORCAORCA.AORCA_TIPO "
        "AND ORNOVA.AORCA_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
        "AND ORNOVA.AORCA_REV_ITEM = ORCAORCA.AORCA_REV_ITEM "
        "AND (ORNOVA.AORCA_QTD_ORCADA <> 0 OR ORNOVA.AORCA_QTD_ORCADA IS NULL) ");
    QVariantList params = common;
    // The order follows the placeholders of the text above: type, company, unit, then the
    // component range. The date bounds come after these because their condition is appended last.
    params << f.type << padTo(company, 2) << padTo(unit, 8) << padTo(f.componentFrom, 3)
           << padTo(f.componentTo, 3);
    // The bounds sit inside the subquery so that the latest budget within the period is chosen.
    // With budgets of 20240110 and 20240305 and a period ending 20240131, the first is found;
    // bounds on the outer query alone would compare with 20240305 and lose the product.
    common::AddDateBounds(sql, params, QStringLiteral("ORNOVA.AORCA_DATA"), f.dateFrom, f.dateTo);
    sql += QStringLiteral(") ");
    // NOT EXISTS repeats the conditions of the first half on type, quantity, period and component
    // range. A product that gave rows there is therefore excluded here, and UNION ALL brings no
    // product twice. A condition changed in one half has to be changed in the other. The constant
    // quantity of 1 keeps the check for a missing quantity from firing on these rows.
    sql += QStringLiteral(
        "UNION ALL "
        "SELECT ORCAORPR.AORPR_COD_PRODUTO AS CODITEM, ORCAORPR.AORPR_REV_PRODUTO AS REVITEM, "
        "ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ORCAORPR.AORPR_QTD_ORCADA AS QTDAORCAR, "
        "'' AS DATAORC, '000' AS CODCOMPONENTE, '' AS COMPONENTE, 0 AS TOTAL_01, "
        "0 AS TOTAL_02, 0 AS TOTAL_03, 1 AS QTDORC "
        "FROM ORCAORPR, ENGAITCD "
        "WHERE ORCAORPR.AORPR_EMPRESA = ? AND ORCAORPR.AORPR_UNIDADE = ? "
        "AND ORCAORPR.AORPR_APLICACAO = ? "
        "AND ORCAORPR.AORPR_COD_PRODUTO >= ? AND ORCAORPR.AORPR_COD_PRODUTO <= ? "
        "AND ORCAORPR.AORPR_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM "
        "AND NOT EXISTS (SELECT 1 FROM ORCAORCA, GRLACMPC "
        "WHERE ORCAORCA.AORCA_COD_ITEM = ORCAORPR.AORPR_COD_PRODUTO "
        "AND ORCAORCA.AORCA_REV_ITEM = ORCAORPR.AORPR_REV_PRODUTO "
        "AND ORCAORCA.AORCA_TIPO = ? "
        "AND (ORCAORCA.AORCA_QTD_ORCADA <> 0 OR ORCAORCA.AORCA_QTD_ORCADA IS NULL) ");
    params << common << f.type;
    // Here the date condition falls between the type and the company in the text, so its
    // parameters must be added at this point and not at the end as in the first half.
    common::AddDateBounds(sql, params, QStringLiteral("ORCAORCA.AORCA_DATA"), f.dateFrom, f.dateTo);
    // The closing bracket ends the NOT EXISTS. ORDER BY counts columns: product, revision and
    // component code, which puts the lines of one product next to each other.
    sql += QStringLiteral(
        "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
        "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE "
        "AND ORCAORCA.AORCA_COMPONENTE >= ? AND ORCAORCA.AORCA_COMPONENTE <= ?) "
        "ORDER BY 1, 2, 6");
    params << padTo(company, 2) << padTo(unit, 8) << padTo(f.componentFrom, 3)
           << padTo(f.componentTo, 3);
    std::vector<ApplicationBudgetLine> lines;
    // The indexes follow the SELECT list: 3 is the quantity to budget, 7 to 9 are the unit costs
    // and 10 is the budgeted quantity.
    common::ReadBounded(db, sql, params, limit, [&](const QVariantList& r) {
        ApplicationBudgetLine l;
        l.item = text(r[0]);
        l.revision = text(r[1]);
        l.description = text(r[2]);
        l.date = text(r[4]);
        l.componentCode = text(r[5]);
        l.component = text(r[6]);
        l.quantity = common::FigureOf(r[3], QStringLiteral("ORCAORPR.AORPR_QTD_ORCADA"), [&] {
            return common::ApplicationLineWhere(l.item, l.revision, f.application);
        });
        const auto budgetRow = [&] { return common::ItemComponentWhere(l.item, l.componentCode); };
        // A value over a quantity that is none is none either: named by the quantity.
        const QVariant& budgetQuantity = r[10];
        const std::optional<QString> noQuantity =
            common::NoFigure(budgetQuantity.isNull(), platform::NumberOfValue(budgetQuantity),
                             QStringLiteral("ORCAORCA.AORCA_QTD_ORCADA"), budgetRow);
        // Currency n is read from column 7 + n and named by the column ending in n + 1, so n = 2
        // reads r[9] and names AORCA_VALOR_UNI_03. The reason is stored rather than thrown,
        // because the read does not know which currencies are ticked.
        for (int n = 0; n < 3; ++n) {
            const QVariant& v = r[7 + n];
            l.unitCosts[n] = platform::NumberOfValue(v);
            if (noQuantity)
                l.noValue[n] = *noQuantity;
            else if (const auto why = common::NoFigure(
                         v.isNull(), l.unitCosts[n],
                         [n] { return QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_0%1").arg(n + 1); },
                         budgetRow))
                l.noValue[n] = *why;
        }
        // A product without a budget carries the end of the period as its date.
        if (l.componentCode == NoBudgetComponent) l.date = f.dateTo;
        lines.push_back(std::move(l));
    });
    return lines;
}

common::ResultTable ApplicationBudgetTable(const std::array<QString, 3>& currencies,
                                           const ApplicationBudgetView& view) {
    using common::ShownOrHidden;
    using namespace platform::align;
    const std::array<QString, 3> codes = common::CurrencyCodes(currencies);
    // The entries must stand in the order of ApplicationBudgetColumn. Unwanted columns are hidden
    // instead of left out, so the indexes used by the fill and the printout stay valid for any
    // choice of view.
    common::ResultTable table({
        {QStringLiteral("Produto"), LeftCenter},
        {QStringLiteral("Rv"), LeftCenter},
        {QStringLiteral("Qtd. a Orçar"), RightCenter},
        {QStringLiteral("Data"), CenterCenter},
        ShownOrHidden(view.detailed, {QStringLiteral("Componente"), LeftCenter}),
        ShownOrHidden(view.currencies[0],
                      {QStringLiteral("Vlr. Orçado em ") + codes[0], RightCenter}),
        ShownOrHidden(view.currencies[1],
                      {QStringLiteral("Vlr. Orçado em ") + codes[1], RightCenter}),
        ShownOrHidden(view.currencies[2],
                      {QStringLiteral("Vlr. Orçado em ") + codes[2], RightCenter}),
        {QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
    });
    table.addEqualWidths({AppValue1, AppValue2, AppValue3});
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, AppItem);
    return table;
}

// Walks the sorted lines one product at a time, adding up its components and then the grand total.
// Returns false as soon as a row does not fit, leaving the rows already appended in the table.
bool FillApplicationBudget(common::ResultTable& table,
                           const std::vector<ApplicationBudgetLine>& lines,
                           const ApplicationBudgetView& view, const common::InactiveTest& inactive,
                           bool cut) {
    std::array<double, 3> grand{};
    const auto productRow = [&](const ApplicationBudgetLine& l) {
        common::ResultRow row{emptyCells()};
        boldCode(row, AppItem, l.item);
        boldCode(row, AppRevision, l.revision);
        row.cells[AppQuantity] = common::ThreeDecimals(l.quantity);
        row.cells[AppDate] = common::ShownDate(l.date);
        row.style(AppDate).fitText = common::DateRoom;
        row.cells[AppDescription] = l.description;
        row.style(AppDescription).bold = true;
        row.style(AppDescription).fitText = l.description;
        // The colour for a missing budget takes precedence, so an inactive product without a
        // budget is not shown as inactive. The test itself may be an empty function.
        if (l.componentCode == NoBudgetComponent)
            row.setForeColor(common::NoBudgetColor, {AppItem, AppDescription});
        else if (inactive && inactive(l.item))
            row.setForeColor(common::InactiveColor, {AppItem, AppDescription});
        return row;
    };
    const auto values = [&](common::ResultRow& row, const std::array<double, 3>& v, bool bold) {
        for (int n = 0; n < 3; ++n) {
            if (!view.currencies[n]) continue;
            row.cells[AppValue1 + n] = TwoDecimals(v[n]);
            // A bold total keeps room for three more digits.
            if (bold) row.style(AppValue1 + n).bold = true;
        }
    };
    size_t i = 0;
    while (i < lines.size()) {
        const ApplicationBudgetLine& first = lines[i];
        std::array<double, 3> product{};
        // Finds the end of the group that starts at i. With lines A/1, A/1, B/1, the first pass
        // gets end = 2 and the next one starts at 2.
        size_t end = i;
        while (end < lines.size() && lines[end].item == first.item &&
               lines[end].revision == first.revision)
            ++end;
        for (size_t k = i; k < end; ++k) {
            // Only ticked currencies are checked, so a bad value in a currency nobody asked for
            // does not block the report. The throw can come after rows of earlier products were
            // appended.
            for (int n = 0; n < 3; ++n)
                if (view.currencies[n] && !lines[k].noValue[n].isEmpty())
                    throw common::NoFigureRead(lines[k].noValue[n]);
            std::array<double, 3> v{};
            for (int n = 0; n < 3; ++n) {
                // For a quantity of 10 and component costs of 2.50 and 4.00, v is 25 and then 40,
                // and the product total becomes 65. Unticked currencies are summed too, but their
                // sums are never written.
                v[n] = lines[k].quantity * lines[k].unitCosts[n];
                product[n] += v[n];
            }
            if (!view.detailed) continue;
            common::ResultRow row{emptyCells()};
            if (k == i) {
                row = productRow(lines[k]);
            } else {
                // Further components of the same product leave its own cells blank. The printout
                // takes a blank product cell as a sign to keep the description it already holds.
                for (int c : {int(AppItem), int(AppRevision), int(AppQuantity), int(AppDate),
                              int(AppDescription)})
                    row.cells[c] = Blank;
            }
            row.cells[AppComponent] = lines[k].component;
            values(row, v, false);
            if (!table.append(std::move(row))) return false;
        }
        if (view.detailed) {
            common::ResultRow total{emptyCells()};
            boldCode(total, AppComponent, QStringLiteral("TOTAL"));
            values(total, product, true);
            // The empty row is more than spacing: in the detailed printout it is where the
            // product's description is printed.
            if (!table.append(std::move(total)) || !table.append(emptyCells())) return false;
        } else {
            // One date applies to the whole group, so the first line can stand for the product.
            common::ResultRow row = productRow(first);
            values(row, product, false);
            if (!table.append(std::move(row))) return false;
        }
        for (int n = 0; n < 3; ++n) grand[n] += product[n];
        i = end;
    }
    if (lines.empty() || cut) return true;
    // In the detailed view the last product has already left an empty row before the grand total.
    if (!view.detailed && !table.append(emptyCells())) return false;
    common::ResultRow total{emptyCells()};
    boldCode(total, AppItem, QStringLiteral("TOTAL ORÇADO"));
    values(total, grand, false);
    return table.append(std::move(total));
}

// The returned report keeps the table pointer and reads it when rows are printed, so the table
// must outlive the report.
common::GridReport ApplicationBudgetReport(const ApplicationBudgetReportParams& p,
                                           const std::array<QString, 3>& currencies,
                                           const common::ResultTable* table) {
    common::GridReport report = common::GridReportOf(ApplicationBudgetMenuCaption,
                                                     QStringLiteral("ORÇAMENTO PARA APLICAÇÃO: ") +
                                                         RightTrimmed(p.application) +
                                                         QStringLiteral(" EMPRESA: ") + p.party,
                                                     10, 2);
    common::PrintLine captions = {
        {1, p.view.detailed
                ? QStringLiteral("PRODUTO                 QTD. A ORÇAR DATA       COMPONENTE      "
                                 "                            ")
                : QStringLiteral("PRODUTO                 QTD. A ORÇAR DATA                       "
                                 "                            ")}};
    // Captions 21 wide from 93 and amounts 20 wide from 94 end in the same column, 113 for the
    // first currency.
    common::AddCurrencyCaptions(
        captions, 93, 21, currencies, p.view.currencies, [](const QString& code) {
            return common::RightIn(QStringLiteral("VLR. ORÇADO EM ") + code, 21);
        });
    report.headingLines = {
        {},
        {{1, QStringLiteral("TIPO: ") + p.typeText},
         {50, common::RangeText(QStringLiteral("PRODUTO DE: "), p.itemFrom, p.itemTo)},
         {110, common::RangeText(QStringLiteral("COMPONENTE DE CUSTO DE: "), p.componentFrom,
                                 p.componentTo)}},
        {{1, PeriodText(QStringLiteral("REGISTRO"), p.dateFrom, p.dateTo,
                        QStringLiteral("TODOS OS REGISTRO"))}},
        {},
        captions,
    };
    const ApplicationBudgetView view = p.view;
    // The description of the product printed last, for the line that follows it.
    auto description = std::make_shared<QString>();
    // Returns the number of lines it ended, which must agree with the endLine calls on each path.
    // The description lives behind a shared pointer because this lambda is not mutable, yet has to
    // carry it from one row to the next; rows must be printed in order.
    report.printRow = [table, view, description](common::ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        const auto blank = [&](int c) { return t.text(r, c).trimmed().isEmpty(); };
        if (blank(AppItem) && blank(AppRevision) && blank(AppComponent) && blank(AppValue1) &&
            blank(AppValue2) && blank(AppValue3)) {
            if (view.detailed) {
                page.at(18, RightTrimmed(*description).left(138));
                page.endLine();
            }
            page.endLine();
            return view.detailed ? 2 : 1;
        }
        if (!blank(AppItem)) {
            page.at(1, RightTrimmed(t.text(r, AppItem)));
            page.at(18, RightTrimmed(t.text(r, AppRevision)));
            page.amountAt(21, 16, t.text(r, AppQuantity).trimmed());
            page.at(38, t.text(r, AppDate));
            *description = t.text(r, AppDescription);
        }
        // Cut to 44 so that the text from 49 ends at 92, just before the currency captions.
        if (view.detailed) page.at(49, RightTrimmed(t.text(r, AppComponent)).left(44));
        for (int n = 0; n < 3; ++n)
            if (view.currencies[n])
                page.amountAt(94 + 21 * n, 20, t.text(r, AppValue1 + n).trimmed());
        page.endLine();
        if (view.detailed) return 1;
        // In the summary view the description goes on a second line under its product. From 18,
        // its 138 characters reach 155, where the third amount also ends.
        page.at(18, RightTrimmed(*description).left(138));
        page.endLine();
        return 2;
    };
    return report;
}

}  // namespace reports
