/*
 * Reads the operations of an item range from the budget or the engineering sheet and turns them
 * into a grouped result table and its printed lines. ReadOperations builds one statement for
 * either sheet, sorted by family, item, revision and operation. WriteOperationLines depends on
 * that order to open and close its groups by comparing neighbouring records. PrintedLine later
 * recognises the kind of each table row from which cells are filled, so the cells written and the
 * cells tested must change together.
 */
#include "structure_inquiries/operation_sheet.h"

#include <QHash>

#include "common/kit/report_cells.h"
#include "common/kit/row_marks.h"
#include "common/services/bounded_read.h"
#include "common/services/item_families.h"
#include "common/services/read_checks.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/system.h"

namespace structure_inquiries::fop {

namespace align = platform::align;
using common::ResultRow;

namespace {

QString number(double value, int decimals) { return common::FixedNumberText(value, decimals); }

// Goes through the regional locale, so a large count may carry its digit grouping.
QString count(int n) { return platform::regionalLocale().toString(n); }

void bold(ResultRow& row, int c, const QString& text) {
    row.cells[c] = text;
    // The grid gives a bold cell the room its face needs.
    row.style(c).bold = true;
}

// The columns of an operation-sheet table the statement reads. The budget sheet keeps
// its rows by company and unit; the engineering sheet holds every company's, of which its
// lines of the first priority ("00") are read.
struct SheetTable {
    const char* table;
    const char* item;
    const char* revision;
    const char* operation;
    const char* subcentre;
    const char* batch;
    const char* setup;
    const char* run;
    const char* operators;
    // A null here or in the two fields below changes the statement: without a company column the
    // sheet is not filtered by company and unit, and without a priority column no priority
    // condition is added.
    const char* company;   // null for a sheet of every company
    const char* unit;      // likewise
    const char* priority;  // null for a sheet without priorities
};

// The values are matched to the fields by position, so a field added to SheetTable needs its place
// in both sheets.
constexpr SheetTable BudgetSheet{"FolhaOperOrc", "CodigoItem",   "RevItem",       "Operacao",
                                 "Subcentro",    "LoteProducao", "Preparacao",    "Execucao",
                                 "NroOperador",  "CodigoEmp",    "CodigoUnidade", nullptr};
constexpr SheetTable EngineeringSheet{"ENGAFOSC",
                                      "AFOSC_COD_ITEM",
                                      "AFOSC_REV_ITEM",
                                      "AFOSC_OPERACAO",
                                      "AFOSC_SUBCENTRO",
                                      "AFOSC_LT_PRODUCAO",
                                      "AFOSC_PREPARACAO",
                                      "AFOSC_EXECUCAO",
                                      "AFOSC_NRO_OPERADOR",
                                      nullptr,
                                      nullptr,
                                      "AFOSC_PRIO_SCT"};

// The operations of the ranges in the sheet, with the material family of their item and
// their sub-centre in the company; values into `params`.
QString operationsSql(const SheetTable& t, const OperationRanges& r, QVariantList& params) {
    // Placeholders are positional, so values must enter `params` in the order their marks appear
    // in the final text. For the engineering sheet with a sub-centre range and a released revision
    // that is: company (join), items from and to, sub-centres from and to, families from and to,
    // then company and unit again. The budget sheet binds company and unit once, in its
    // conditions, and uses its own columns elsewhere.
    const common::ItemFamilySql& family = common::ItemFamily(false);
    const auto column = [&](const char* name) -> QString {
        return QLatin1String(t.table) + u'.' + QLatin1String(name);
    };
    // The company or unit a condition compares with: the sheet's own column where its
    // rows are kept by them (those rows chosen by the ranges' values), else bound.
    const auto keptOr = [&](const char* name, const QString& value) -> QString {
        if (name) return column(name);
        params << value;
        return QStringLiteral("?");
    };
    // The sub-centre's row of the company, joined to the line's sub-centre: a line whose
    // sub-centre is left empty is shown blank, without a description or a status.
    const QString subcentreRow = QStringLiteral(" LEFT JOIN GRLASBCT ON GRLASBCT.EMPRESA = ") +
                                 keptOr(t.company, r.company) +
                                 QStringLiteral(" AND GRLASBCT.SUBCENTRO = ") + column(t.subcentre);
    QStringList conditions;
    // This comes after the sub-centre join has been built, because the join stands before the
    // WHERE and may already have bound a company.
    if (t.company) {
        conditions << column(t.company) + QStringLiteral(" = ?")
                   << column(t.unit) + QStringLiteral(" = ?");
        params << r.company << r.unit;
    }
    conditions << column(t.item) + QStringLiteral(" >= ?")
               << column(t.item) + QStringLiteral(" <= ?");
    params << r.itemFrom << r.itemTo;
    if (t.priority) conditions << common::FirstPriorityLine(column(t.priority));
    conditions << column(t.item) + QStringLiteral(" = ENGAITCD.AITCD_COD_ITEM");
    // A sub-centre left empty is blank: below every sub-centre typed, within a range that
    // starts blank.
    if (r.subcentreFrom.trimmed().isEmpty()) {
        // This form has a single mark, for the upper limit, so the lower limit is not bound here.
        // COALESCE is needed because a comparison with NULL would drop the lines whose sub-centre
        // is NULL.
        conditions << QStringLiteral("COALESCE(%1, '') <= ?").arg(column(t.subcentre));
    } else {
        conditions << column(t.subcentre) + QStringLiteral(" >= ?")
                   << column(t.subcentre) + QStringLiteral(" <= ?");
        params << r.subcentreFrom;
    }
    // The upper sub-centre limit is bound in both cases above. The family limits follow it because
    // family.join is appended after the joined conditions.
    params << r.subcentreTo << r.familyFrom << r.familyTo;
    // The sheet's table is named last in the FROM list because the LEFT JOIN that follows attaches
    // to that table, and its ON clause refers to the sheet's columns. The aliases are the names
    // ReadOperations looks the values up by.
    QString sql =
        QStringLiteral(
            "SELECT %1 AS Familia, %2 AS CodigoItem, %3 AS RevItem, %4 AS Operacao, "
            " %5 AS Subcentro, %6 AS LoteProducao, %7 AS Preparacao, %8 AS Execucao, "
            " %9 AS NroOperador, %10 AS DescFamilia, ENGAITCD.AITCD_DESCRICAO AS DescItem, "
            " GRLASBCT.DESC_SUBCENTRO AS DescSubcentro, "
            " GRLASBCT.STATUS_SUBCENTRO AS StatusSubcentro "
            " FROM ENGAITCD, %11, %12")
            .arg(family.code, column(t.item), column(t.revision), column(t.operation),
                 column(t.subcentre), column(t.batch), column(t.setup), column(t.run),
                 column(t.operators), family.description, family.tables, QLatin1String(t.table)) +
        subcentreRow + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")) + u' ' +
        family.join;
    if (r.releasedRevision) {
        // Company and unit are resolved in separate statements because keptOr may bind a value as
        // it runs. Calling it twice inside one argument list would leave the order of the two
        // values unspecified.
        const QString company = keptOr(t.company, r.company);
        const QString unit = keptOr(t.unit, r.unit);
        sql += QStringLiteral(
                   " AND EXISTS (SELECT 1 FROM ENGAITDT "
                   " WHERE ENGAITDT.AITDT_EMPRESA = %1 "
                   "  AND  ENGAITDT.AITDT_UNIDADE = %2 "
                   "  AND  ENGAITDT.AITDT_COD_ITEM = %3 "
                   "  AND  ENGAITDT.AITDT_RV_LIB = %4 ) ")
                   .arg(company, unit, column(t.item), column(t.revision));
    } else {
        sql += QStringLiteral(" AND %1 >= ? AND %1 <= ? ").arg(column(t.revision));
        params << r.revisionFrom << r.revisionTo;
    }
    // The positions are family, item, revision and operation, the first four columns selected.
    // Reordering the SELECT list would change the sort and split the groups in
    // WriteOperationLines.
    return sql + QStringLiteral(" ORDER BY 1,2,3,4 ");
}

}  // namespace

std::vector<OperationRecord> ReadOperations(platform::Database& db, const OperationRanges& r,
                                            int limit) {
    QVariantList params;
    const QString sql = operationsSql(r.budgetSheet ? BudgetSheet : EngineeringSheet, r, params);
    // Kept beside the statement so that a failing figure is reported under the sheet's real table
    // and column, not under the alias.
    const SheetTable& t = r.budgetSheet ? BudgetSheet : EngineeringSheet;
    const platform::RowSet rows = common::ReadBounded(db, sql, params, limit);
    std::vector<OperationRecord> out;
    for (int i = 0; i < rows.rowCount(); ++i) {
        auto text = [&](const char* column) { return rows.text(i, QString::fromLatin1(column)); };
        OperationRecord o;
        // A number shown that is no value (NULL, a text, NaN) fails the query, naming it.
        auto num = [&](const char* column, const char* tableColumn) {
            return common::FigureOf(
                rows.value(i, QString::fromLatin1(column)),
                [&] {
                    return QString::fromLatin1(t.table) + u'.' + QString::fromLatin1(tableColumn);
                },
                [&] { return common::OperationWhere(o.item, o.operation); });
        };
        o.family = text("Familia");
        // The item and the operation must be filled before the first num() call, since its failure
        // message reads them from `o` to say which operation is at fault.
        o.item = text("CodigoItem");
        o.revision = text("RevItem");
        o.operation = text("Operacao");
        o.subcentre = text("Subcentro");
        o.batch = num("LoteProducao", t.batch);
        o.setup = num("Preparacao", t.setup);
        o.run = num("Execucao", t.run);
        o.operators = num("NroOperador", t.operators);
        o.familyDescription = text("DescFamilia");
        o.itemDescription = text("DescItem");
        o.subcentreDescription = text("DescSubcentro");
        out.push_back(std::move(o));
    }
    return out;
}

QString OperationMask(const QString& code) {
    if (code.size() > 5) return code;
    // Shorter codes are padded on the left to five places before the point goes in: "1234" becomes
    // " 1.234" and "00010" becomes "00.010". Even an empty code yields a point, so the cell is not
    // blank and PrintedLine still sees an operation row.
    const QString places = QString(5 - code.size(), u' ') + code;
    return places.left(2) + u'.' + places.mid(2);
}

std::vector<common::ResultColumn> ResultColumns() {
    // The captions are split over two rows: the family, item and revision named here belong to the
    // group rows, while SecondCaptionRow names the cells of the operation rows.
    std::vector<common::ResultColumn> c(Columns,
                                        common::ResultColumn{QString(), align::LeftCenter});
    c[0].caption = QStringLiteral("Família/Item");
    c[1].caption = QStringLiteral("Rv");
    for (int k = 4; k <= 7; ++k) c[k].alignment = align::RightCenter;
    c[Description] = {QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true};
    return c;
}

QStringList SecondCaptionRow(const QString& timeUnit) {
    // Trailing blanks are cut so that the closing parenthesis directly follows the unit.
    const QString unit = common::RightTrimmed(timeUnit);
    return {QString(),
            QString(),
            QStringLiteral("Operação"),
            QStringLiteral("Subcentro"),
            QStringLiteral("Lote Produção"),
            QStringLiteral("Tempo Prep.(") + unit + u')',
            QStringLiteral("Tempo Exec.(") + unit + u')',
            QStringLiteral("Mão de Obra"),
            QStringLiteral("Descrição")};
}

bool WriteOperationLines(common::ResultTable& table, const std::vector<OperationRecord>& records,
                         const std::function<bool(const QString& item)>& itemInactive,
                         const std::function<bool(const QString& subcentre)>& subcentreInactive) {
    // Remembers the answer for each sub-centre, so the callback runs once per code however many
    // operations use it. With an empty callback nothing is marked inactive.
    QHash<QString, bool> inactiveSubcentres;
    const auto subcentreRed = [&](const QString& subcentre) {
        auto it = inactiveSubcentres.find(subcentre);
        if (it == inactiveSubcentres.end())
            it = inactiveSubcentres.insert(subcentre,
                                           subcentreInactive && subcentreInactive(subcentre));
        return *it;
    };
    int items = 0;
    int operations = 0;
    bool itemRed = false;
    for (size_t i = 0; i < records.size(); ++i) {
        const OperationRecord& o = records[i];
        // A new family also forces a new item, so an item code that continues across two families
        // gets its own heading in each. The test on `i` comes first to keep the first record from
        // looking at one before it.
        const bool newFamily = i == 0 || records[i - 1].family != o.family;
        const bool newItem =
            newFamily || records[i - 1].item != o.item || records[i - 1].revision != o.revision;
        if (newFamily) {
            // One family with item A (two operations) and item B (one) gives ten rows: family, A,
            // two lines, "2 operações", B, one line, "1 operação", "2 itens" and a blank row.
            items = 0;
            ResultRow row{common::EmptyCells(Columns)};
            bold(row, 0, o.family);
            bold(row, Description, o.familyDescription);
            // A refused row ends the writing at once, here and at each append below; the rows
            // already added stay in the table.
            if (!table.append(std::move(row))) return false;
        }
        if (newItem) {
            // Counts item and revision pairs: the same item in two revisions adds two.
            ++items;
            operations = 0;
            // Asked once per item group and kept, so that the heading and the closing row get the
            // same colour.
            itemRed = itemInactive && itemInactive(o.item);
            ResultRow row{common::EmptyCells(Columns)};
            bold(row, 0, o.item);
            bold(row, 1, o.revision);
            bold(row, Description, o.itemDescription);
            if (itemRed) row.setForeColor(common::InactiveColor, {0, Description});
            if (!table.append(std::move(row))) return false;
        }
        ResultRow line{common::EmptyCells(Columns)};
        line.cells[2] = OperationMask(o.operation);
        line.cells[3] = o.subcentre;
        line.cells[4] = number(o.batch, 3);
        line.cells[5] = number(o.setup, 2);
        line.cells[6] = number(o.run, 2);
        // Shown as a whole number with the fraction cut off, so 1.5 appears as 1.
        line.cells[7] = QString::number(static_cast<long long>(o.operators));
        line.cells[Description] = o.subcentreDescription;
        // Colouring starts at column 3, leaving the operation code in column 2 as it was.
        if (subcentreRed(o.subcentre)) line.setForeColor(InactiveSubcentreColor, {3, Description});
        if (!table.append(std::move(line))) return false;
        ++operations;
        // The last record closes both groups, and because `last` is tested first the record after
        // it is not read.
        const bool last = i + 1 == records.size();
        const bool familyEnds = last || records[i + 1].family != o.family;
        const bool itemEnds =
            familyEnds || records[i + 1].item != o.item || records[i + 1].revision != o.revision;
        if (itemEnds) {
            ResultRow row{common::EmptyCells(Columns)};
            bold(row, 0, o.item);
            bold(row, 1, o.revision);
            bold(row, Count,
                 count(operations) +
                     (operations > 1 ? QStringLiteral(" operações") : QStringLiteral(" operação")));
            bold(row, Description, o.itemDescription);
            if (itemRed) row.setForeColor(common::InactiveColor, {0, Description});
            if (!table.append(std::move(row))) return false;
        }
        if (familyEnds) {
            ResultRow row{common::EmptyCells(Columns)};
            bold(row, 0, o.family);
            bold(row, Count,
                 count(items) + (items > 1 ? QStringLiteral(" itens") : QStringLiteral(" item")) +
                     QStringLiteral("     "));
            bold(row, Description, o.familyDescription);
            if (!table.append(std::move(row))) return false;
            if (!table.append(ResultRow{common::EmptyCells(Columns)})) return false;
        }
    }
    return true;
}

common::PrintLine PrintedLine(const common::ResultTable& t, int r) {
    if (!common::BlankText(t.text(r, 0))) {
        // Closing rows repeat the code and description of their heading, so the filled Count cell
        // is what tells them apart; their count is printed where a heading shows its description.
        const bool footer = !common::BlankText(t.text(r, Count));
        return {{1, t.text(r, 0)},
                {18, t.text(r, 1)},
                {28, footer ? t.text(r, Count) : t.text(r, Description)}};
    }
    if (!common::BlankText(t.text(r, 2))) {
        // Cut to 87 characters, the text starting at column 28 ends at 114, clear of the batch
        // size at 116.
        const QString subcentre = (common::RightTrimmed(t.text(r, 3)) + u'-' +
                                   common::RightTrimmed(t.text(r, Description)))
                                      .left(87);
        return {{21, t.text(r, 2)},
                {28, subcentre},
                common::AmountField(116, 14, t.text(r, 4)),
                common::AmountField(131, 10, t.text(r, 5)),
                common::AmountField(142, 10, t.text(r, 6)),
                common::AmountField(153, 3, t.text(r, 7))};
    }
    // Neither a group code nor an operation: the blank row after a family prints as an empty line.
    return {};
}

std::vector<common::PrintLine> HeadingLines(const OperationRanges& r, const QString& timeUnits) {
    // Exactly four characters, padded or cut, since the captions below depend on the width: PREP(
    // ) then fills columns 131 to 140, EXEC( ) 142 to 151 and M.O 153 to 155, the same fields
    // PrintedLine uses for the figures.
    const QString unit = timeUnits.leftJustified(4, u' ').left(4);
    const QString revisions = r.releasedRevision ? QStringLiteral("ULTIMA REVISÃO")
                                                 : QStringLiteral("REVISÃO DE: ") + r.revisionFrom +
                                                       QStringLiteral(" ATÉ ") + r.revisionTo;
    QString captions = QStringLiteral("                    OPER.  SUBCENTRO") + QString(77, u' ') +
                       QStringLiteral("LOTE DE PRODUÇÃO PREP(") + unit + QStringLiteral(") EXEC(") +
                       unit + QStringLiteral(") M.O");
    return {{},
            {{1, QStringLiteral("FAMÍLIA DE MATERIAIS DE: ") + r.familyFrom +
                     QStringLiteral(" ATÉ ") + r.familyTo},
             {57, QStringLiteral("CÓDIGO DE ITEM DE: ") + r.itemFrom + QStringLiteral(" ATÉ ") +
                      r.itemTo},
             {119, revisions}},
            {{1, QStringLiteral("SUBCENTRO DE: ") + r.subcentreFrom + QStringLiteral(" ATÉ ") +
                     r.subcentreTo}},
            {},
            {{1, common::LeftIn(QStringLiteral("FAMÍLIA/CÓDIGO DO ITEM"), 155)}},
            {{1, captions}}};
}

}  // namespace structure_inquiries::fop
