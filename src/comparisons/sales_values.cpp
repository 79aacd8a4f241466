#include "comparisons/sales_values.h"

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/bounded_read.h"
#include "common/services/item_families.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "comparisons/comparison_print.h"
#include "comparisons/comparison_rows.h"
#include "platform/grid.h"

namespace comparisons {

namespace {

using common::padTo;
using common::RightTrimmed;
using common::text;

using common::number;

const QString CustomerCaption = QStringLiteral("Selecione uma Empresa");

// The columns each source sums, as the texts naming them show them: the invoice lines'
// value and quantity; the order's value, then its discount and charges.
const QStringList InvoiceColumns = {QStringLiteral("VNDANFLN.ANFLN_VALOR_LINHA"),
                                    QStringLiteral("VNDANFLN.ANFLN_QTD_ENTR")};
const QStringList OrderColumns = {
    QStringLiteral("VNDAPEPC.APEPC_VALOR_ENC"), QStringLiteral("VNDAPEPC.APEPC_VLR_DESCONTO"),
    QStringLiteral("VNDAPEPC.APEPC_VALOR_1"),   QStringLiteral("VNDAPEPC.APEPC_VALOR_2"),
    QStringLiteral("VNDAPEPC.APEPC_VALOR_3"),   QStringLiteral("VNDAPEPC.APEPC_VALOR_4"),
    QStringLiteral("VNDAPEPC.APEPC_VALOR_5")};

// An invoice counts when its flag is "K"; an order line when its status is neither "C"
// nor "S". A row whose flag or status is NULL cannot be told counted or not: it is read
// with the others, and how many each day holds is asked with them (nullCountSql), so
// that the day is named rather than passed over.
const QString InvoiceFlagColumn = QStringLiteral("VNDANFCD.ANFCD_FLAG_NOTA");
const QString OrderStatusColumn = QStringLiteral("VNDAPEPC.APEPC_STATUS");

QString nullCountSql(const QString& column) {
    return QStringLiteral("SUM(CASE WHEN %1 IS NULL THEN 1 ELSE 0 END)").arg(column);
}

// The day's text naming a flag or status that is NULL, when `count` says a row holds one.
QString nullOf(const QVariant& count, const QString& column,
               const std::function<QString()>& where) {
    return number(count) > 0.0 ? common::NullNumberText(column, where()) : QString();
}

// How a day's sales of an item name themselves: by their day, or, read without one, by
// the invoice or order that lacks it (the first by number, and how many more lack it).
QString salesWhere(const SalesValueRecord& rec, SalesSource source, const QVariant& first,
                   const QVariant& count) {
    const QString item =
        common::ItemWhere(rec.item) + QStringLiteral(", revisão ") + rec.revision.trimmed();
    if (!rec.date.isEmpty()) return item + QStringLiteral(", data ") + common::ShownDate(rec.date);
    const bool invoice = source == SalesSource::Invoice;
    const QString missing =
        invoice ? QStringLiteral(" sem data de emissão") : QStringLiteral(" sem data contratual");
    const int n = static_cast<int>(number(count));
    if (n <= 1)
        return item + (invoice ? QStringLiteral(", nota fiscal ") : QStringLiteral(", pedido ")) +
               text(first).trimmed() + missing;
    return item + QStringLiteral(", %1 ").arg(n) +
           (invoice ? QStringLiteral("notas fiscais") : QStringLiteral("pedidos")) + missing +
           (invoice ? QStringLiteral(", a primeira ") : QStringLiteral(", o primeiro ")) +
           text(first).trimmed();
}

// The text naming the first of the sums read that is no value, by its column; empty when
// every one is a number.
QString noValueOf(std::initializer_list<std::pair<QVariant, QString>> sums,
                  const std::function<QString()>& where) {
    for (const auto& [value, column] : sums)
        if (const auto text = common::NoFigure(value.isNull(), number(value), column, where))
            return *text;
    return {};
}

// The conditions both sources share after their own: the sales family and its item.
// `itemColumn` is the sales line's item code. The family range is put on the item's
// family, not on the family table: a planner that takes the few families for fewer
// still would read every sales line once per family.
QString familyJoin(const QString& itemColumn) {
    const common::ItemFamilySql& family = common::ItemFamily(true);
    return u' ' + family.itemIs(itemColumn) + family.link + family.itemBounds +
           QStringLiteral("AND %1 >= ? AND %1 <= ?").arg(itemColumn);
}

void rangeParams(QVariantList& params, const SalesValueFilter& f) {
    params << padTo(f.familyFrom, 10) << padTo(f.familyTo, 10) << padTo(f.itemFrom, 16)
           << padTo(f.itemTo, 16);
}

// The customer bounds on a party type of one character and its code: the same as
// comparing type and code joined as one text, in a form whose share of the rows a
// planner can tell.
QString customerBounds(const QString& typeColumn, const QString& codeColumn) {
    return QStringLiteral(
               " AND (%1 > ? OR (%1 = ? AND %2 >= ?)) AND (%1 < ? OR (%1 = ? AND %2 <= ?))")
        .arg(typeColumn, codeColumn);
}

void customerParams(QVariantList& params, const SalesValueFilter& f) {
    const QString from = padTo(f.customerFrom, 6), to = padTo(f.customerTo, 6);
    params << from.left(1) << from.left(1) << from.mid(1) << to.left(1) << to.left(1) << to.mid(1);
}

// The bounds of a sale's day. A sale without its day is read within any bounds: it
// cannot be told inside them or not, and is named (dayOf).
void addDayBounds(QString& sql, QVariantList& params, const QString& column,
                  const SalesValueFilter& f) {
    if (f.dateFrom.isEmpty() && f.dateTo.isEmpty()) return;
    sql += QStringLiteral(" AND (%1 IS NULL OR (1 = 1 ").arg(column);
    common::AddDateBounds(sql, params, column, f.dateFrom, f.dateTo);
    sql += QStringLiteral(")) ");
}

// The text naming a day's sales read without their day: no budget can be told in force
// for them, nor whether they fall within the dates asked.
QString dayOf(const QVariant& day, const QString& column, const std::function<QString()>& where) {
    return day.isNull() ? common::NullNumberText(column, where()) : QString();
}

SalesValueRecord recordOf(const QVariantList& r) {
    SalesValueRecord rec;
    rec.family = text(r[0]);
    rec.familyDescription = text(r[1]);
    rec.item = text(r[2]);
    rec.revision = text(r[3]);
    rec.description = text(r[4]);
    rec.date = text(r[5]);
    return rec;
}

// The sales family's code and description, the first columns of both sources.
QString familyColumns() {
    const common::ItemFamilySql& family = common::ItemFamily(true);
    return family.code + QStringLiteral(", ") + family.description;
}

// The rows each source sums: a day's sales of an item's revision, by `item`,
// `revision` and `date`.
QString groupBy(const QString& item, const QString& revision, const QString& date) {
    return QStringLiteral(" GROUP BY ") + familyColumns() +
           QStringLiteral(", %1, %2, ENGAITCD.AITCD_DESCRICAO, %3").arg(item, revision, date);
}

}  // namespace

bool SameSalesDay(const SalesValueRecord& a, const SalesValueRecord& b) {
    return a.family == b.family && a.item == b.item && a.revision == b.revision && a.date == b.date;
}

std::vector<SalesValueRecord> ReadInvoiceValues(platform::Database& db, const QString& company,
                                                const QString& unit, const SalesValueFilter& f,
                                                int limit) {
    QString sql = QStringLiteral(
                      "SELECT %1, VNDANFLN.ANFLN_PRODUTO, VNDANFLN.ANFLN_REVISAO,"
                      " ENGAITCD.AITCD_DESCRICAO, VNDANFCD.ANFCD_DATA_EMISSAO,"
                      " SUM(VNDANFLN.ANFLN_VALOR_LINHA), SUM(VNDANFLN.ANFLN_QTD_ENTR), %3, %4,"
                      " MIN(VNDANFCD.ANFCD_NUM_NOTA), COUNT(DISTINCT VNDANFCD.ANFCD_NUM_NOTA)"
                      " FROM VNDANFCD, VNDANFLN, ENGAITCD, %2"
                      " WHERE VNDANFCD.ANFCD_EMPRESA = ? AND VNDANFCD.ANFCD_UNIDADE = ?"
                      " AND (VNDANFCD.ANFCD_FLAG_NOTA = 'K' OR VNDANFCD.ANFCD_FLAG_NOTA IS NULL)"
                      " AND VNDANFCD.ANFCD_TIPO_NOTA = 'S'")
                      .arg(familyColumns(), common::ItemFamily(true).tables,
                           common::NoNumberInSumSql(InvoiceColumns, db.isSqlite()),
                           nullCountSql(InvoiceFlagColumn));
    QVariantList params = {padTo(company, 2), padTo(unit, 8)};
    addDayBounds(sql, params, QStringLiteral("VNDANFCD.ANFCD_DATA_EMISSAO"), f);
    sql +=
        customerBounds(QStringLiteral("VNDANFCD.ANFCD_TIPO_EMPR"),
                       QStringLiteral("VNDANFCD.ANFCD_CLIENTE")) +
        QStringLiteral(
            " AND VNDANFCD.ANFCD_EMPRESA = VNDANFLN.ANFLN_EMPRESA"
            " AND VNDANFCD.ANFCD_UNIDADE = VNDANFLN.ANFLN_UNIDADE"
            " AND VNDANFCD.ANFCD_TIPO_NOTA = VNDANFLN.ANFLN_TIPO_NOTA"
            " AND VNDANFCD.ANFCD_NUM_NOTA = VNDANFLN.ANFLN_NUM_NOTA") +
        familyJoin(QStringLiteral("VNDANFLN.ANFLN_PRODUTO")) +
        groupBy(QStringLiteral("VNDANFLN.ANFLN_PRODUTO"), QStringLiteral("VNDANFLN.ANFLN_REVISAO"),
                QStringLiteral("VNDANFCD.ANFCD_DATA_EMISSAO")) +
        QStringLiteral(" ORDER BY 1, 3, 4, 6");
    customerParams(params, f);
    rangeParams(params, f);
    std::vector<SalesValueRecord> records;
    common::ReadBounded(db, sql, params, limit, [&](const QVariantList& r) {
        SalesValueRecord rec = recordOf(r);
        const auto where = [&] { return salesWhere(rec, SalesSource::Invoice, r[10], r[11]); };
        rec.noValue = dayOf(r[5], QStringLiteral("VNDANFCD.ANFCD_DATA_EMISSAO"), where);
        if (rec.noValue.isEmpty()) rec.noValue = nullOf(r[9], InvoiceFlagColumn, where);
        if (rec.noValue.isEmpty())
            rec.noValue = noValueOf({{r[6], InvoiceColumns[0]}, {r[7], InvoiceColumns[1]}}, where);
        if (rec.noValue.isEmpty())
            rec.noValue = common::NoNumberInSum(r[8], InvoiceColumns, where).value_or(QString());
        // The day's unit value; a day whose quantities add up to nothing has none.
        const double quantity = number(r[7]);
        if (rec.noValue.isEmpty() && quantity != 0.0) rec.value = number(r[6]) / quantity;
        records.push_back(std::move(rec));
    });
    return records;
}

std::vector<SalesValueRecord> ReadOrderValues(platform::Database& db, const QString& company,
                                              const QString& unit, const SalesValueFilter& f,
                                              const QString& currency,
                                              const CurrencyConversion& convert, int limit,
                                              bool* cut) {
    // Each value summed on its own, so that a value left empty counts as 0.
    const common::ItemFamilySql& family = common::ItemFamily(true);
    QString sql = QStringLiteral(
                      "SELECT %1, VNDAPEIT.APEIT_COD_ITEM, VNDAPEIT.APEIT_REV_ITEM,"
                      " ENGAITCD.AITCD_DESCRICAO, VNDAPEPC.APEPC_DATA_CONTR, VNDAPEPC.APEPC_MOEDA,"
                      " SUM(VNDAPEPC.APEPC_VALOR_ENC), SUM(VNDAPEPC.APEPC_VLR_DESCONTO),"
                      " SUM(VNDAPEPC.APEPC_VALOR_1), SUM(VNDAPEPC.APEPC_VALOR_2),"
                      " SUM(VNDAPEPC.APEPC_VALOR_3), SUM(VNDAPEPC.APEPC_VALOR_4),"
                      " SUM(VNDAPEPC.APEPC_VALOR_5), %4, %5, %6,"
                      " MIN(VNDAPEPC.APEPC_PEDIDO), COUNT(DISTINCT VNDAPEPC.APEPC_PEDIDO)"
                      // From the orders to their families: a planner without statistics would
                      // otherwise start from the few families and read every order line for each.
                      " FROM VNDAPECD CROSS JOIN VNDAPEIT CROSS JOIN VNDAPEPC CROSS JOIN %2"
                      " CROSS JOIN ENGAITCD CROSS JOIN %3"
                      " WHERE VNDAPECD.APECD_EMPRESA = ? AND VNDAPECD.APECD_UNIDADE = ?")
                      .arg(familyColumns(), family.itemTable, family.table,
                           common::NoNumberInSumSql({OrderColumns[0]}, db.isSqlite()),
                           common::NoNumberInSumSql(OrderColumns.mid(1), db.isSqlite(), false),
                           nullCountSql(OrderStatusColumn));
    sql += customerBounds(QStringLiteral("VNDAPECD.APECD_TIPO_CLI"),
                          QStringLiteral("VNDAPECD.APECD_CLIENTE")) +
           QStringLiteral(
               " AND VNDAPECD.APECD_EMPRESA = VNDAPEIT.APEIT_EMPRESA"
               " AND VNDAPECD.APECD_UNIDADE = VNDAPEIT.APEIT_UNIDADE"
               " AND VNDAPECD.APECD_PEDIDO = VNDAPEIT.APEIT_PEDIDO") +
           familyJoin(QStringLiteral("VNDAPEIT.APEIT_COD_ITEM")) +
           QStringLiteral(
               " AND VNDAPEPC.APEPC_EMPRESA = VNDAPEIT.APEIT_EMPRESA"
               " AND VNDAPEPC.APEPC_UNIDADE = VNDAPEIT.APEIT_UNIDADE"
               " AND VNDAPEPC.APEPC_PEDIDO = VNDAPEIT.APEIT_PEDIDO"
               " AND VNDAPEPC.APEPC_LINHA = VNDAPEIT.APEIT_LINHA"
               " AND (VNDAPEPC.APEPC_STATUS IS NULL"
               " OR (VNDAPEPC.APEPC_STATUS <> 'C' AND VNDAPEPC.APEPC_STATUS <> 'S'))");
    QVariantList params = {padTo(company, 2), padTo(unit, 8)};
    customerParams(params, f);
    rangeParams(params, f);
    addDayBounds(sql, params, QStringLiteral("VNDAPEPC.APEPC_DATA_CONTR"), f);
    sql += groupBy(QStringLiteral("VNDAPEIT.APEIT_COD_ITEM"),
                   QStringLiteral("VNDAPEIT.APEIT_REV_ITEM"),
                   QStringLiteral("VNDAPEPC.APEPC_DATA_CONTR")) +
           QStringLiteral(", VNDAPEPC.APEPC_MOEDA ORDER BY 1, 3, 4, 6");
    std::vector<SalesValueRecord> records;
    int sums = 0;
    common::ReadBounded(db, sql, params, limit, [&](const QVariantList& r) {
        ++sums;
        SalesValueRecord rec = recordOf(r);
        const auto where = [&] { return salesWhere(rec, SalesSource::Order, r[17], r[18]); };
        // The order's status, value and currency must be there; a discount or charge left
        // empty counts as 0.
        rec.noValue = dayOf(r[5], QStringLiteral("VNDAPEPC.APEPC_DATA_CONTR"), where);
        if (rec.noValue.isEmpty()) rec.noValue = nullOf(r[16], OrderStatusColumn, where);
        if (rec.noValue.isEmpty()) rec.noValue = noValueOf({{r[7], OrderColumns[0]}}, where);
        if (rec.noValue.isEmpty() && r[6].isNull())
            rec.noValue = common::NullNumberText(QStringLiteral("VNDAPEPC.APEPC_MOEDA"), where());
        for (int c = 8; c <= 13 && rec.noValue.isEmpty(); ++c)
            if (!r[c].isNull()) rec.noValue = noValueOf({{r[c], OrderColumns[c - 7]}}, where);
        if (rec.noValue.isEmpty())
            rec.noValue =
                common::NoNumberInSum(r[14], {OrderColumns[0]}, where).value_or(QString());
        if (rec.noValue.isEmpty())
            rec.noValue =
                common::NoNumberInSum(r[15], OrderColumns.mid(1), where).value_or(QString());
        std::optional<double> value;
        if (rec.noValue.isEmpty()) {
            const double total = number(r[7]) - number(r[8]) + number(r[9]) + number(r[10]) +
                                 number(r[11]) + number(r[12]) + number(r[13]);
            value = convert(currency, text(r[6]), total, rec.date);
        }
        // The currencies of one day follow one another: their values add up.
        if (!records.empty() && SameSalesDay(records.back(), rec)) {
            SalesValueRecord& day = records.back();
            if (day.noValue.isEmpty()) day.noValue = rec.noValue;
            if (day.value && value)
                *day.value += *value;
            else
                day.value.reset();
            return;
        }
        rec.value = value;
        records.push_back(std::move(rec));
    });
    const bool reached = limit != common::Unbounded && sums >= limit;
    if (reached) records.pop_back();
    if (cut) *cut = reached;
    return records;
}

common::LookupRequest InvoiceCustomerLookup(const QString& company, const QString& unit) {
    return {CustomerCaption,
            QStringLiteral("SELECT AEMPR_CODIGO AS CODIGO, AEMPR_RAZAO_SOCIAL AS NOME FROM SUPAEMPR"
                           " WHERE EXISTS (SELECT 1 FROM VNDANFCD WHERE VNDANFCD.ANFCD_EMPRESA = ?"
                           " AND VNDANFCD.ANFCD_UNIDADE = ? AND VNDANFCD.ANFCD_TIPO_NOTA = 'S'"
                           " AND VNDANFCD.ANFCD_FLAG_NOTA = 'K'"
                           " AND SUPAEMPR.AEMPR_TIPO = VNDANFCD.ANFCD_TIPO_EMPR"
                           " AND SUPAEMPR.AEMPR_CODIGO = VNDANFCD.ANFCD_CLIENTE) ORDER BY 1"),
            {padTo(company, 2), padTo(unit, 8)}};
}

common::LookupRequest OrderCustomerLookup(const QString& company, const QString& unit) {
    return {CustomerCaption,
            QStringLiteral("SELECT AEMPR_CODIGO AS CODIGO, AEMPR_RAZAO_SOCIAL AS NOME FROM SUPAEMPR"
                           " WHERE EXISTS (SELECT 1 FROM VNDAPECD WHERE VNDAPECD.APECD_EMPRESA = ?"
                           " AND VNDAPECD.APECD_UNIDADE = ?"
                           " AND SUPAEMPR.AEMPR_TIPO = VNDAPECD.APECD_TIPO_CLI"
                           " AND SUPAEMPR.AEMPR_CODIGO = VNDAPECD.APECD_CLIENTE) ORDER BY 2"),
            {padTo(company, 2), padTo(unit, 8)}};
}

budget_tables::BudgetHistory ReadSalesBudgets(platform::Database& db, const SalesValueFilter& f) {
    return budget_tables::BudgetHistory::read(db, f.type, f.itemFrom, f.itemTo, f.dateTo);
}

common::ResultTable SalesValueTable(SalesSource source, const QString& currency) {
    using common::ResultColumn;
    namespace align = platform::align;
    const QString code = RightTrimmed(currency);
    std::vector<ResultColumn> columns = {
        {QStringLiteral("Família")},
        {QStringLiteral("Produto")},
        {QStringLiteral("Rv")},
        {QStringLiteral("Data Orc."), align::CenterCenter},
        {source == SalesSource::Invoice ? QStringLiteral("Emissão NF")
                                        : QStringLiteral("Contratual PV"),
         align::CenterCenter},
        {code, align::RightCenter},
        {code, align::RightCenter},
        {code, align::RightCenter},
        {QStringLiteral("%"), align::RightCenter},
        {QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true},
    };
    common::ResultTable table(std::move(columns));
    QStringList second(SalesValueColumnCount, QString());
    second[SvBudget] = QStringLiteral("Custo Orçado");
    second[SvValue] =
        source == SalesSource::Invoice ? QStringLiteral("Valor Fat.") : QStringLiteral("Valor PV");
    second[SvMargin] = QStringLiteral("Margem");
    second[SvPercent] = QStringLiteral("Margem");
    table.addHeadingRow(second);
    // The budget date's caption stands on the left over its centred dates.
    table.row(0).style(SvBudgetDate).alignment = align::LeftCenter;
    for (int c = SvBudget; c <= SvPercent; ++c) {
        table.row(0).style(c).alignment = align::RightTop;
        table.row(1).style(c).alignment = align::RightTop;
    }
    table.addEqualWidths({SvBudget, SvValue, SvMargin, SvPercent});
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, SvFamily);
    return table;
}

bool FillSalesValues(common::ResultTable& table, const std::vector<SalesValueRecord>& records,
                     const budget_tables::BudgetHistory& budgets,
                     const common::InactiveTest& inactive) {
    static const QStringList empty(SalesValueColumnCount, QString());
    const SalesValueRecord* last = nullptr;  // the record of the last row written
    bool red = false;
    for (const SalesValueRecord& rec : records) {
        // A day's sales without their day cannot be compared: named.
        if (rec.date.isEmpty() && !rec.noValue.isEmpty()) throw common::NoFigureRead(rec.noValue);
        // Only a day with a budget of the type in force is compared.
        const budget_tables::BudgetHistory::Budget* budget =
            budgets.inForce(rec.item, rec.revision, rec.date);
        if (!budget) continue;
        // What the row's figures are made from must be there: the day's sales and the
        // budget's cost in the first currency.
        if (!rec.noValue.isEmpty()) throw common::NoFigureRead(rec.noValue);
        if (const QString why = budget->unknownCosts(rec.item)[0]; !why.isEmpty())
            throw common::NoFigureRead(why);
        const bool newFamily = !last || last->family != rec.family;
        const bool newItem = newFamily || last->item != rec.item || last->revision != rec.revision;
        if (last && newItem && !table.append(common::ResultRow{empty})) return false;
        if (newFamily) {
            common::ResultRow row{empty};
            row.cells[SvFamily] = rec.family;
            row.cells[SvDescription] = rec.familyDescription;
            row.setBold({SvFamily, SvDescription});
            if (!table.append(std::move(row))) return false;
        }
        if (newItem) red = inactive && inactive(rec.item);
        last = &rec;

        const double cost = budget->unitCosts()[0];
        common::ResultRow row{empty};
        row.cells[SvFamily] = QStringLiteral(" ");
        row.cells[SvItem] = rec.item;
        row.cells[SvRevision] = rec.revision;
        row.setBold({SvItem, SvRevision, SvDescription});
        row.cells[SvBudgetDate] = common::ShownDate(budget->date);
        row.cells[SvSalesDate] = common::ShownDate(rec.date);
        row.style(SvBudgetDate).fitText = common::DateRoom;
        row.style(SvSalesDate).fitText = common::DateRoom;
        row.cells[SvBudget] = ComparisonValueText(cost);
        if (rec.value) {
            const double margin = *rec.value - cost;
            row.cells[SvValue] = ComparisonValueText(*rec.value);
            row.cells[SvMargin] = ComparisonValueText(margin);
            row.cells[SvPercent] = ComparisonValueText(MarginPercent(margin, cost));
        }
        row.cells[SvDescription] = rec.description;
        if (red) row.setForeColor(common::InactiveColor, {SvItem, SvDescription});
        if (!table.append(std::move(row))) return false;
    }
    return true;
}

common::GridReport SalesValueReport(const SalesValueReportParams& p,
                                    const common::ResultTable* table) {
    const bool invoice = p.source == SalesSource::Invoice;
    common::GridReport report = ComparisonByFamilyReport(
        invoice ? InvoiceValueMenuCaption : OrderValueMenuCaption,
        invoice ? QStringLiteral("COMPARA CUSTOS ORÇADOS X VALOR FATURADO POR FAMÍLIA DE VENDAS")
                : QStringLiteral("COMPARA CUSTOS ORÇADOS X VALOR PV POR FAMÍLIA DE VENDAS"),
        {p.familyFrom, p.familyTo, p.itemFrom, p.itemTo},
        {110, common::RangeText(QStringLiteral("EMPRESA DE: "),
                                p.customerTypeFrom + u' ' + p.customerCodeFrom,
                                p.customerTypeTo + u' ' + p.customerCodeTo)},
        {{1, common::PeriodText(
                 invoice ? QStringLiteral("EMISSÃO NF") : QStringLiteral("CONTRATUAL PV"),
                 p.dateFrom, p.dateTo, QStringLiteral("TODOS OS REGISTRO"))},
         {50, QStringLiteral("TIPO DE ORÇAMENTO: ") + p.typeText}},
        QStringLiteral("FAMÍLIA DE VENDAS"),
        {{1, invoice ? QStringLiteral("    PRODUTO             DATA          EMISSÃO NF          "
                                      "                  MOEDA         CUSTO ORÇADO       VALOR "
                                      "FATURADO               MARGEM   % MARGEM")
                     : QStringLiteral("    PRODUTO             DATA          CONTRATUAL PV       "
                                      "                  MOEDA         CUSTO ORÇADO             "
                                      "VALOR PV               MARGEM   % MARGEM")}});
    const QString currency = p.currency;
    report.printRow = [table, currency](common::ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        const auto blank = [&](int c) { return t.text(r, c).trimmed().isEmpty(); };
        if (blank(SvFamily) && blank(SvItem) && blank(SvSalesDate) && blank(SvBudget)) {
            page.endLine();
            return 1;
        }
        if (!blank(SvFamily)) {
            PrintFamilyLine(page, t.text(r, SvFamily), t.text(r, SvDescription));
            return 1;
        }
        int lines = 0;
        if (!blank(SvItem)) {
            PrintItemLine(page, t.text(r, SvItem), t.text(r, SvRevision), t.text(r, SvDescription));
            ++lines;
        }
        page.at(25, t.text(r, SvBudgetDate));
        page.at(39, t.text(r, SvSalesDate));
        page.at(77, currency);
        page.amountAt(83, 20, t.text(r, SvBudget));
        page.amountAt(104, 20, t.text(r, SvValue));
        page.amountAt(125, 20, t.text(r, SvMargin));
        page.amountAt(146, 10, t.text(r, SvPercent));
        page.endLine();
        return lines + 1;
    };
    return report;
}

}  // namespace comparisons
