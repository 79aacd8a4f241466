/*
 * Finds the items of a company and unit that have a planning row but no budget of a type in the
 * given range, and turns them into grid rows and a printout. The statement orders them by family
 * and item code, and the fill counts on that order, opening a group whenever the family differs
 * from the one before. The printout works from the filled table alone, telling family, item and
 * blank rows apart by their blank cells, so a change in which cells a row fills also changes how
 * it prints.
 */
#include "reports/items_without_budget.h"

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/bounded_read.h"
#include "common/services/field_checks.h"
#include "common/services/item_families.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace reports {

using common::Placed;
using common::RightTrimmed;

namespace {

using common::padTo;
using common::text;

}  // namespace

std::vector<ItemWithoutBudget> ReadItemsWithoutBudget(platform::Database& db,
                                                      const QString& company, const QString& unit,
                                                      const ItemsWithoutBudgetFilter& f,
                                                      int limit) {
    const common::ItemFamilySql& family = common::ItemFamily(f.salesFamily);
    QString sql =
        QStringLiteral("SELECT ") + family.code + QStringLiteral(" AS FAMILIA, ") +
        family.description +
        QStringLiteral(
            " AS DESCFAMILIA, "
            "ENGAITCD.AITCD_COD_ITEM AS CODITEM, ENGAITDT.AITDT_RV_LIB AS REVITEM, "
            "ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ENGAITCD.AITCD_UNID_MEDIDA AS UNIDMED, "
            "ENGAITDT.AITDT_PROCEDENCIA AS PROCEDENCIA, ENGAITCD.AITCD_STS_DOCUM AS STATUS, "
            "ADMAPEST.APEST_LT_ECONOMICO AS LOTEECONOMICO "
            "FROM ADMAPEST, ENGAITDT, ENGAITCD, ") +
        family.tables +
        QStringLiteral(" WHERE ENGAITCD.AITCD_COD_ITEM >= ? AND ENGAITCD.AITCD_COD_ITEM <= ? ") +
        family.join +
        QStringLiteral(
            "AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "
            "AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
            "AND ADMAPEST.APEST_EMPRESA = ENGAITDT.AITDT_EMPRESA "
            "AND ADMAPEST.APEST_UNIDADE = ENGAITDT.AITDT_UNIDADE "
            "AND ADMAPEST.APEST_COD_ITEM = ENGAITDT.AITDT_COD_ITEM "
            "AND NOT EXISTS (SELECT 1 FROM ORCAORCA WHERE ORCAORCA.AORCA_TIPO >= ? "
            "AND ORCAORCA.AORCA_TIPO <= ? "
            "AND ORCAORCA.AORCA_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
    // Budgets of any date count; with the box ticked, only those of the released
    // revision.
    if (f.releasedRevisionOnly)
        sql += QStringLiteral("AND ORCAORCA.AORCA_REV_ITEM = ENGAITDT.AITDT_RV_LIB ");
    // The parenthesis closes the NOT EXISTS subquery, so the revision condition has to be added
    // before it. Positions 1 and 3 are the family code and the item code; without the family
    // first, the fill would repeat a family's heading row each time that family came up again.
    sql += QStringLiteral(") ORDER BY 1, 3");
    std::vector<ItemWithoutBudget> out;
    // The eight values fill the placeholders by position. The text above holds six of them: two
    // for the item range, one each for company and unit, two for the type range. The family range
    // is bound between items and company, so family.join has to bring exactly two, the lower end
    // first.
    common::ReadBounded(
        db, sql,
        {padTo(f.itemFrom, 16), padTo(f.itemTo, 16), padTo(f.familyFrom, 10), padTo(f.familyTo, 10),
         padTo(company, 2), padTo(unit, 8), f.typeFrom, f.typeTo},
        limit, [&](const QVariantList& r) {
            ItemWithoutBudget i;
            i.family = text(r[0]);
            i.familyDescription = text(r[1]);
            i.item = text(r[2]);
            i.revision = text(r[3]);
            i.description = text(r[4]);
            i.unitOfMeasure = text(r[5]);
            i.procedence = text(r[6]);
            i.status = text(r[7]);
            // Kept as the raw database value, so that the fill can still tell a missing lot from a
            // zero one.
            i.economicLot = r[8];
            out.push_back(std::move(i));
        });
    return out;
}

common::ResultTable ItemsWithoutBudgetTable() {
    using namespace platform::align;
    // The captions stand in the order of ItemsWithoutBudgetColumn, since the fill and the printout
    // address cells by those indexes; a column added here needs its place in the enum too.
    common::ResultTable table({
        {QStringLiteral("Família"), LeftCenter},
        {QStringLiteral("Código de Item"), LeftCenter},
        {QStringLiteral("Rv"), LeftCenter},
        {QStringLiteral("Proc."), CenterCenter},
        {QStringLiteral("U/M"), LeftCenter},
        {QStringLiteral("Status"), CenterCenter},
        {QStringLiteral("Lote Econômico"), RightCenter},
        {QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
    });
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, LackFamily);
    return table;
}

// When the table is full, the rows already appended stay, which can leave a family row at the end
// without its items.
bool FillItemsWithoutBudget(common::ResultTable& table, const std::vector<ItemWithoutBudget>& items,
                            const std::function<bool(const QString& item)>& inactive) {
    QString family;
    for (size_t i = 0; i < items.size(); ++i) {
        const ItemWithoutBudget& it = items[i];
        // The test for the first item matters when its family is empty: it would equal the empty
        // start value and get no family row. Items of families A, A and B give six rows: A, item,
        // item, blank, B, item.
        if (i == 0 || it.family != family) {
            if (i > 0 &&
                !table.append(common::ResultRow{common::EmptyCells(ItemsWithoutBudgetColumnCount)}))
                return false;
            family = it.family;
            common::ResultRow row{common::EmptyCells(ItemsWithoutBudgetColumnCount)};
            row.cells[LackFamily] = it.family;
            row.cells[LackDescription] = it.familyDescription;
            for (int c : {int(LackFamily), int(LackDescription)}) {
                common::CellStyle& s = row.style(c);
                s.bold = true;
                s.fitText = common::BoldRoom + RightTrimmed(row.cells[c]);
            }
            if (!table.append(std::move(row))) return false;
        }
        common::ResultRow row{common::EmptyCells(ItemsWithoutBudgetColumnCount)};
        // One space rather than an empty cell. The printout trims before it tests, so the row
        // still counts as having no family and prints as an item.
        row.cells[LackFamily] = QStringLiteral(" ");
        row.cells[LackItem] = it.item;
        row.cells[LackRevision] = it.revision;
        row.cells[LackProcedence] = it.procedence;
        row.cells[LackUnit] = it.unitOfMeasure;
        row.cells[LackStatus] = it.status;
        // An item without an economic lot (its planning row holding none) shows none; a
        // lot that is no number (a text, NaN) fails the query, naming it.
        if (!it.economicLot.isNull())
            row.cells[LackEconomicLot] = common::QuantityText(common::ToCurrency(
                common::FigureOf(it.economicLot, QStringLiteral("ADMAPEST.APEST_LT_ECONOMICO"),
                                 [&] { return common::ItemWhere(it.item); })));
        row.cells[LackDescription] = it.description;
        // An empty test function marks nothing; calling it without this check would throw. Only
        // the code and the description take the colour.
        if (inactive && inactive(it.item))
            row.setForeColor(common::InactiveColor, {LackItem, LackDescription});
        if (!table.append(std::move(row))) return false;
    }
    return true;
}

namespace {

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

common::GridReport ItemsWithoutBudgetReport(const ItemsWithoutBudgetReportParams& p,
                                            const common::ResultTable* table) {
    common::GridReport report = common::GridReportOf(ItemsWithoutBudgetMenuCaption);
    report.title =
        QStringLiteral("ITENS SEM ORÇAMENTO POR FAMÍLIA DE") +
        (p.salesFamily ? QStringLiteral(" VENDAS") : QStringLiteral(" MATERIAIS")) +
        (p.releasedRevisionOnly ? QStringLiteral(" NA REVISÃO ATUAL DO ITEM") : QString());
    report.headingLineCount = 10;
    report.pageReserve = 2;
    report.headingLines = {
        {},
        {{1, common::RangeText(QStringLiteral("FAMÍLIA DE : "), p.familyFrom, p.familyTo)},
         {42, common::RangeText(QStringLiteral("PRODUTO DE: "), p.itemFrom, p.itemTo)},
         {94, common::RangeText(QStringLiteral("TIPO DE: "), p.typeFromText, p.typeToText)}},
        {},
        {{1, common::LeftIn(p.salesFamily ? QStringLiteral("FAMÍLIA DE VENDAS")
                                          : QStringLiteral("FAMÍLIA DE MATERIAIS"),
                            134)}},
        {{1, Placed({{12, QStringLiteral("CÓDIGO DO ITEM")},
                     {29, QStringLiteral("RV")},
                     {32, QStringLiteral("DESCRIÇÃO")},
                     {88, QStringLiteral("P")},
                     {90, QStringLiteral("U/M")},
                     {95, QStringLiteral("ST")},
                     {99, QStringLiteral("LOTE ECONÔMICO")}},
                    common::ReportColumns)}},
    };
    // The print function keeps the pointer, not a copy of the rows, so the table must stay alive
    // until printing ends.
    report.printRow = [table](common::ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        if (blank(t.text(r, LackFamily)) && blank(t.text(r, LackItem))) {
            page.endLine();
        } else if (!blank(t.text(r, LackFamily))) {
            page.at(1, t.text(r, LackFamily));
            // Starting in column 12, ReportColumns - 11 characters reach exactly the last column.
            page.at(12, RightTrimmed(t.text(r, LackDescription)).left(common::ReportColumns - 11));
            page.endLine();
        } else {
            // Each field cut to the room before the next one, so the row is one line.
            page.at(12, RightTrimmed(t.text(r, LackItem)).left(16));
            // An item code fills columns 12 to 27 and the revision 29 to 30, so one column stays
            // free before the next field; the description ends at the latest in 86 (32 + 55 - 1),
            // before the 88 of the next one.
            page.at(29, RightTrimmed(t.text(r, LackRevision)).left(2));
            page.at(32, RightTrimmed(t.text(r, LackDescription)).left(55));
            page.at(88, RightTrimmed(t.text(r, LackProcedence)).left(1));
            page.at(90, RightTrimmed(t.text(r, LackUnit)).left(4));
            page.at(95, RightTrimmed(t.text(r, LackStatus)).left(2));
            // Fifteen columns from 98 end in 112, where the heading "LOTE ECONÔMICO", 14
            // characters from 99, ends too.
            page.amountAt(98, 15, t.text(r, LackEconomicLot).trimmed());
            page.endLine();
        }
        return 1;
    };
    return report;
}

}  // namespace reports
