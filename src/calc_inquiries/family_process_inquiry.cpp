/*
 * Selects the item revisions of a family range and an item range that have an operation-sheet
 * line, and fills a grid with their process cost. run() stores the parameters, the table and the
 * cut-off date that its helpers read, then writes a family line at each change of family and an
 * item line per item. For each item, processLines() multiplies sub-centre demands by dated rates,
 * appends the detail lines and goes back to the item line with the totals. Remarks gather without
 * repeats in notes_ for the caller to read after the run. A row the table does not accept ends the
 * whole run.
 */
#include "calc_inquiries/family_process_inquiry.h"

#include <algorithm>

#include "calc_inquiries/cost_rows.h"
#include "calculation/number_checks.h"
#include "calculation/run_issue.h"
#include "common/kit/fill_limit.h"
#include "common/kit/report_cells.h"
#include "common/services/bounded_read.h"
#include "common/services/item_families.h"
#include "platform/database_rows.h"
#include "platform/grid.h"

namespace calc_inquiries {

namespace {

using calculation::CurrencyCount;
using calculation::Money;
using calculation::SheetLine;
using common::ResultRow;

// The sheet condition of the engineering source: the item revision's sheet has a line.
// Neither source asks for a rate: an item whose sub-centres have none at the date is
// listed without values, and its process names each of them, rather than left out.
const QString EngineeringSheetCondition = QStringLiteral(
    "  AND  EXISTS (SELECT * FROM ENGAFOSC "
    " WHERE ENGAFOSC.AFOSC_COD_ITEM     = ENGAIREF.AIREF_COD_ITEM "
    "  AND  ENGAFOSC.AFOSC_REV_ITEM     = ENGAIREF.AIREF_REV_ITEM "
    "  AND  ENGAFOSC.AFOSC_REV_FO       = ENGAIREF.AIREF_REV_FO) ");

}  // namespace

// Builds the statement from fragments that depend on the sheet source, the family kind and the
// revision option. The placeholders are positional, so each value must join `params` in the order
// its question mark stands in the text. The columns are read back by alias, which is why both
// sources name them alike.
std::vector<FamilyItem> SelectFamilyItems(platform::Database& db, const QString& company,
                                          const QString& unit, const FamilyParameters& p,
                                          int limit) {
    const common::ItemFamilySql& family = common::ItemFamily(p.salesFamilies);
    QString sql;
    QVariantList params;
    // The budget sheet is joined line by line, so an item with five operations would come back
    // five times; DISTINCT folds them into one row. The engineering source only tests its lines
    // with EXISTS and does not multiply rows that way.
    if (p.budgetSheet) {
        sql = QStringLiteral(" SELECT DISTINCT ") + family.code + QStringLiteral(" AS FAMILIA, ");
        sql += QStringLiteral(
            "                 ENGAITCD.AITCD_COD_ITEM     AS CODITEM, "
            "                 ENGAITDT.AITDT_PROCEDENCIA  AS PROCEDENCIA,");
        // With the last revision asked for, the released revision is shown and the join further
        // down ties the sheet to it. Otherwise the revision comes from the sheet source, and an
        // item with sheets under two revisions gives two rows.
        sql += p.lastRevision
                   ? QStringLiteral("              ENGAITDT.AITDT_RV_LIB       AS REVITEM, ")
                   : QStringLiteral("              FolhaOperOrc.RevItem        AS REVITEM, ");
        sql += QStringLiteral("                 ENGAITCD.AITCD_DESCRICAO    AS DESCITEM, ");
        sql += family.description +
               QStringLiteral(" AS DESCFAMILIA FROM ENGAITCD, ENGAITDT, FolhaOperOrc, ");
    } else {
        sql = QStringLiteral(" SELECT ") + family.code + QStringLiteral(" AS FAMILIA, ");
        sql += QStringLiteral(
            "        ENGAITCD.AITCD_COD_ITEM     AS CODITEM, "
            "        ENGAITDT.AITDT_PROCEDENCIA  AS PROCEDENCIA,");
        sql += p.lastRevision ? QStringLiteral("     ENGAITDT.AITDT_RV_LIB      AS REVITEM, ")
                              : QStringLiteral("     ENGAIREF.AIREF_REV_ITEM     AS REVITEM, ");
        sql += QStringLiteral(
            "        ENGAIREF.AIREF_REV_FO       AS REVITEMFO, "
            "        ENGAITCD.AITCD_DESCRICAO    AS DESCITEM, ");
        sql += family.description +
               QStringLiteral(" AS DESCFAMILIA FROM ENGAITCD, ENGAITDT, ENGAIREF, ");
    }
    sql += family.tables;
    sql += QStringLiteral(
        " WHERE ENGAITCD.AITCD_COD_ITEM  >= ? "
        "  AND  ENGAITCD.AITCD_COD_ITEM  <= ? "
        "  AND  ENGAITDT.AITDT_EMPRESA    = ? "
        "  AND  ENGAITDT.AITDT_UNIDADE    = ? "
        "  AND  ENGAITDT.AITDT_COD_ITEM   = ENGAITCD.AITCD_COD_ITEM ");
    params << p.itemFrom << p.itemTo << company << unit;
    sql += family.join;
    // The family range follows the item range, company and unit because family.join is appended
    // after their conditions. Moving the join without moving these two values would bind the codes
    // to the wrong columns.
    params << p.familyFrom << p.familyTo;
    if (p.budgetSheet) {
        sql += QStringLiteral(
            "  AND  FolhaOperOrc.CodigoEmp     = ENGAITDT.AITDT_EMPRESA "
            "  AND  FolhaOperOrc.CodigoUnidade = ENGAITDT.AITDT_UNIDADE "
            "  AND  FolhaOperOrc.CodigoItem    = ENGAITDT.AITDT_COD_ITEM ");
        if (p.lastRevision)
            sql += QStringLiteral("  AND  FolhaOperOrc.RevItem    = ENGAITDT.AITDT_RV_LIB ");
    } else {
        sql += QStringLiteral("  AND  ENGAIREF.AIREF_COD_ITEM   = ENGAITCD.AITCD_COD_ITEM ");
        if (p.lastRevision)
            sql += QStringLiteral("  AND  ENGAIREF.AIREF_REV_ITEM   = ENGAITDT.AITDT_RV_LIB ");
        sql += EngineeringSheetCondition;
    }
    // The numbers are select-list positions: family, item, procedence, revision. Both select lists
    // must keep these four first and in this order, as run() needs the rows of a family side by
    // side to write its heading once.
    sql += QStringLiteral("  ORDER BY 1,2,3,4 ");
    const platform::RowSet rows = common::ReadBounded(db, sql, params, limit);
    std::vector<FamilyItem> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        FamilyItem i;
        i.family = rows.text(r, QStringLiteral("FAMILIA"));
        i.familyDescription = rows.text(r, QStringLiteral("DESCFAMILIA"));
        i.item = rows.text(r, QStringLiteral("CODITEM"));
        i.procedence = rows.text(r, QStringLiteral("PROCEDENCIA"));
        i.revision = rows.text(r, QStringLiteral("REVITEM"));
        // Only the engineering statement selects REVITEMFO; for the budget sheet the sheet
        // revision stays empty, and its column is hidden.
        if (!p.budgetSheet) i.sheetRevision = rows.text(r, QStringLiteral("REVITEMFO"));
        i.description = rows.text(r, QStringLiteral("DESCITEM"));
        out.push_back(i);
    }
    return out;
}

// Both forms bind company and unit, in that order. The budget sheet carries its own company and
// unit, to which the rates are joined; the engineering sheet is reached through the item revision,
// so there the two values restrict the rates alone. EXISTS keeps an item with many rated lines
// from being listed more than once.
common::Statement RatedItemsLookup(bool budgetSheet, const QString& company, const QString& unit) {
    if (budgetSheet)
        return {QStringLiteral(" SELECT AITCD_COD_ITEM AS CODIGO, AITCD_DESCRICAO AS NOME FROM "
                               "ENGAITCD "
                               " WHERE EXISTS (SELECT * FROM FolhaOperOrc, ORCATAXA "
                               " WHERE FolhaOperOrc.CodigoEmp = ? "
                               "  AND  FolhaOperOrc.CodigoUnidade = ? "
                               "  AND  FolhaOperOrc.CodigoItem    = ENGAITCD.AITCD_COD_ITEM "
                               "  AND  ORCATAXA.ATAXA_EMPRESA   = FolhaOperOrc.CodigoEmp "
                               "  AND  ORCATAXA.ATAXA_UNIDADE   = FolhaOperOrc.CodigoUnidade "
                               "  AND  ORCATAXA.ATAXA_SUBCENTRO = FolhaOperOrc.Subcentro) "
                               " ORDER BY 1 "),
                {company, unit}};
    return {
        QStringLiteral(" SELECT AITCD_COD_ITEM AS CODIGO, AITCD_DESCRICAO AS NOME FROM ENGAITCD "
                       " WHERE EXISTS (SELECT * FROM ENGAFOSC, ORCATAXA, ENGAIREF "
                       " WHERE ENGAIREF.AIREF_COD_ITEM  = ENGAITCD.AITCD_COD_ITEM "
                       "  AND  ENGAFOSC.AFOSC_COD_ITEM  = ENGAIREF.AIREF_COD_ITEM "
                       "  AND  ENGAFOSC.AFOSC_REV_ITEM  = ENGAIREF.AIREF_REV_ITEM "
                       "  AND  ENGAFOSC.AFOSC_REV_FO    = ENGAIREF.AIREF_REV_FO "
                       "  AND  ORCATAXA.ATAXA_EMPRESA = ? "
                       "  AND  ORCATAXA.ATAXA_UNIDADE = ? "
                       "  AND  ORCATAXA.ATAXA_SUBCENTRO = ENGAFOSC.AFOSC_SUBCENTRO) "
                       " ORDER BY 1 "),
        {company, unit}};
}

// The columns must be pushed in the order of FamilyColumn: eight leading ones, three currencies,
// then the description at index 11. An option that is off hides its column instead of dropping it,
// so the enum's indexes hold for every choice of options.
common::ResultTable FamilyProcessTable(const FamilyParameters& p,
                                       const std::array<QString, 3>& currencies) {
    using common::FitWidth;
    using common::HiddenWidth;
    namespace align = platform::align;
    const bool d = p.options.detailed;
    std::vector<common::ResultColumn> columns = {
        {QStringLiteral("Família"), align::LeftCenter},
        {QStringLiteral("Produto"), align::LeftCenter},
        {QStringLiteral("Rv"), align::LeftCenter},
        {p.budgetSheet ? QString() : QStringLiteral("Rv FO"), align::LeftCenter,
         p.budgetSheet ? HiddenWidth : FitWidth},
        {d ? QStringLiteral("Subcentro") : QString(), align::LeftCenter,
         d ? FitWidth : HiddenWidth},
        {d ? QStringLiteral("Data") : QString(), align::CenterCenter, d ? FitWidth : HiddenWidth},
        {QStringLiteral("Demanda"), align::RightCenter},
        {d ? QStringLiteral("Componente") : QString(), align::LeftCenter,
         d ? FitWidth : HiddenWidth}};
    for (int n = 0; n < CurrencyCount; ++n)
        columns.push_back({p.options.currencies[n] ? RightTrimmed(currencies[n]) : QString(),
                           align::RightCenter, p.options.currencies[n] ? FitWidth : HiddenWidth});
    columns.push_back({QStringLiteral("Descrição"), align::LeftCenter, FitWidth, true});
    common::ResultTable table(std::move(columns));
    table.setDescriptionShrinks(true);
    table.addEqualWidths({FcValue, FcValue + 1, FcValue + 2});
    table.setEmptyText(common::NoMovementText, FcRevision);
    return table;
}

// The settings are copied, while the database and the inputs are kept by reference and must
// outlive the inquiry.
FamilyProcessInquiry::FamilyProcessInquiry(const calculation::CostSettings& settings,
                                           platform::Database& db,
                                           calculation::StatementInputs& inputs, QString company,
                                           ItemFactsReader facts)
    : settings_(settings),
      db_(db),
      inputs_(inputs),
      company_(std::move(company)),
      facts_(std::move(facts)) {}

// Gives the row all twelve cells at once, so that callers can assign by FamilyColumn index without
// growing the list.
ResultRow FamilyProcessInquiry::blankRow() const {
    ResultRow row;
    row.cells = QStringList(FamilyColumnCount);
    return row;
}

// Callers must stop on false: processLines() hands it up to run(), which returns with the rows
// written so far.
bool FamilyProcessInquiry::add(ResultRow row) { return table_->append(std::move(row)); }

void FamilyProcessInquiry::run(const FamilyParameters& parameters, common::ResultTable& table) {
    p_ = parameters;
    table_ = &table;
    notes_.clear();
    cutOff_ = p_.date.toString(QStringLiteral("yyyyMMdd"));
    // Each item is a grid row at least: the items the grid has room for and one more.
    const std::vector<FamilyItem> items =
        SelectFamilyItems(db_, company_, settings_.unit, p_, common::FillLimit(table));
    QString previous;
    for (size_t i = 0; i < items.size(); ++i) {
        const FamilyItem& it = items[i];
        // The test on the first index gives a heading even to a first family with an empty code,
        // which would equal the initial `previous`. Families A, A, B get headings before the first
        // and third items.
        if (i == 0 || it.family != previous) {
            ResultRow family = blankRow();
            family.cells[FcFamily] = it.family;
            family.cells[FcDescription] = it.familyDescription;
            family.setBold({FcFamily, FcDescription});
            if (!add(std::move(family))) return;
            previous = it.family;
        }
        ResultRow row = blankRow();
        row.cells[FcFamily] = QStringLiteral(" ");
        row.cells[FcItem] = it.item;
        row.cells[FcRevision] = it.revision;
        row.cells[FcSheetRevision] = p_.budgetSheet ? QString() : it.sheetRevision;
        row.cells[FcDescription] = it.description;
        if (facts_(it.item).inactive)
            row.setForeColor(common::InactiveColor, {FcItem, FcDescription});
        if (p_.options.detailed) row.setBold({FcItem, FcRevision, FcSheetRevision, FcDescription});
        // Taken before the append, the row count is the index the item line is about to get: with
        // 7 rows present it becomes row 7. processLines() needs it to write the totals after the
        // detail lines have followed.
        const int itemRow = table_->rowCount();
        if (!add(std::move(row))) return;
        if (!processLines(it, itemRow)) return;
    }
}

// Only the engineering read takes a sheet revision. processLines() calls this inside its try
// block, so a ProductStopped raised while reading the lines is handled like one raised by the
// checks.
std::vector<SheetLine> FamilyProcessInquiry::sheetLines(const FamilyItem& item) {
    if (p_.budgetSheet)
        return inputs_.sheetLines(item.item, item.revision, calculation::Sources{true, true});
    // The sheet revision the selection gave, not read again.
    return inputs_.engineeringSheetLines(item.item, item.revision, item.sheetRevision);
}

// Works in two passes: the first reads and checks the demands and rates, the second writes rows
// and sums. A stop in the first pass therefore leaves no half-written detail under the item. False
// means only that the table took no more rows; an item left without values still returns true.
bool FamilyProcessInquiry::processLines(const FamilyItem& item, int itemRow) {
    QStringList zeroBatch;
    // Every number of the item read first: one that is no number leaves the item
    // without values, and the user reads why.
    std::vector<std::pair<SubcentreDemand, std::vector<calculation::RateRow>>> demands;
    // A number costed as it stands that the user should know of is named, as the
    // calculation names it.
    const calculation::DoubtfulNumber doubtful = [this](const QString& text) {
        if (!notes_.contains(text)) notes_ << text;
    };
    try {
        for (const SubcentreDemand& d :
             SubcentreDemands(sheetLines(item), item.item, p_.quantity, settings_.timeFactor,
                              calculation::Sources{true, p_.budgetSheet}, &zeroBatch, doubtful)) {
            demands.emplace_back(d, inputs_.rates(d.subcentre, cutOff_));
            // The sub-centre stays in the list with no rates, so it earns a remark but adds
            // neither rows nor demand in the second pass.
            if (demands.back().second.empty())
                calculation::NoRateAt(item.item, d.subcentre, cutOff_, doubtful);
            // Only rates whose component is among the settings are checked. The others give no
            // value below, so a bad number in one of them must not cost the item its result.
            for (const calculation::RateRow& rate : demands.back().second)
                if (std::find(settings_.components.begin(), settings_.components.end(),
                              rate.component) != settings_.components.end()) {
                    calculation::CheckRate(rate, item.item, d.subcentre);
                    calculation::DoubtfulRate(rate, item.item, d.subcentre, doubtful);
                }
        }
    } catch (const calculation::ProductStopped& stop) {
        if (!notes_.contains(stop.text())) notes_ << stop.text();
        // True lets run() go on with the next item. Remarks already handed to `doubtful` stay, but
        // the zero-batch ones of this item are not added, since that loop comes later.
        return true;
    }
    for (const QString& text : zeroBatch)
        if (!notes_.contains(text)) notes_ << text;
    if (!demands.empty()) calculation::TimeFactorTakenAsOne(settings_, doubtful);
    Money sums{};
    double demandTotal = 0.0;
    for (const auto& [d, rates] : demands) {
        for (const calculation::RateRow& rate : rates) {
            // The demand is added once per rate row, before the component is looked up: a
            // sub-centre with demand 2 and three rate rows adds 6.
            demandTotal += d.demand;
            int k = -1;
            // Empty slots are passed over so that a rate with a blank component cannot match an
            // unused one. The loop does not break, so if a component stood in two slots the last
            // would supply the abbreviation.
            for (int c = 0; c < 8; ++c)
                if (!settings_.components[c].isEmpty() && settings_.components[c] == rate.component)
                    k = c;
            if (k < 0) continue;
            // A rate of 30 with a demand of 1.5 gives a value of 45, worked out for all three
            // currencies whatever the options show.
            const Money v{rate.values[0] * d.demand, rate.values[1] * d.demand,
                          rate.values[2] * d.demand};
            for (int n = 0; n < CurrencyCount; ++n) sums[n] += v[n];
            bool shown = false;
            // The sums above already include this rate. A value of 0, 12, 0 with only the first
            // currency selected counts in the totals but gets no detail lines.
            for (int n = 0; n < CurrencyCount; ++n)
                shown = shown || (p_.options.currencies[n] && v[n] != 0.0);
            if (!shown) continue;
            ResultRow rateLine = blankRow();
            // Without the detail option the two lines are still appended, only hidden, so they too
            // can meet the table's refusal. The first line carries the rates, the second the rates
            // times the demand.
            rateLine.hidden = !p_.options.detailed;
            rateLine.cells[FcSubcentre] = QStringLiteral("Taxas de: ") + RightTrimmed(d.subcentre);
            rateLine.cells[FcDate] = ShownDate(rate.from);
            rateLine.cells[FcDemand] = QuantityText(d.demand);
            rateLine.cells[FcComponent] = settings_.abbreviations[k];
            for (int n = 0; n < CurrencyCount; ++n)
                rateLine.cells[FcValue + n] = ValueText(rate.values[n]);
            if (!add(std::move(rateLine))) return false;
            ResultRow valueLine = blankRow();
            valueLine.hidden = !p_.options.detailed;
            valueLine.cells[FcComponent] = settings_.abbreviations[k];
            for (int n = 0; n < CurrencyCount; ++n) valueLine.cells[FcValue + n] = ValueText(v[n]);
            if (!add(std::move(valueLine))) return false;
        }
    }
    // All three currencies are tested, selected or not. When every sum is zero, the item line
    // keeps its demand and value cells blank rather than showing zeros.
    if (AnyNonZero(sums)) {
        ResultRow& row = table_->row(itemRow);
        row.cells[FcDemand] = QuantityText(demandTotal);
        row.setBold({FcDemand});
        for (int n = 0; n < CurrencyCount; ++n) {
            row.cells[FcValue + n] = ValueText(sums[n]);
            row.setBold({FcValue + n});
        }
    }
    return true;
}

}  // namespace calc_inquiries
