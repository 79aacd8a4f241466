#include "reports/budget_costs.h"

#include "calculation/json_rows.h"
#include "common/field_checks.h"
#include "common/session.h"
#include "common/text.h"
#include "platform/grid.h"
#include "reports/report_texts.h"

namespace reports {

namespace {

using calculation::StoredBudgetLine;
using common::padTo;

const QColor InactiveColor = QColor(255, 0, 0);
const QString Blank = QStringLiteral(" ");
const QString DateRoom = QStringLiteral("99/99/9999");
const QString BoldRoom = QStringLiteral("     ");  // a bold code is fitted with five blanks more

QStringList emptyCells() { return QStringList(BudgetCostColumnCount, QString()); }

// A cell in bold, its column fitted to `fit`.
void boldCell(common::ResultRow& row, int column, const QString& fit) {
    common::CellStyle& s = row.style(column);
    s.bold = true;
    s.fitText = fit;
}

}  // namespace

std::vector<StoredBudgetLine> ReadBudgetCosts(platform::Database& db, const QString& company,
                                              const QString& unit, const BudgetCostFilter& f) {
    const bool sales = f.salesFamily;
    QString sql =
        (sales ? QStringLiteral("SELECT GRLAFAVE.AFAVE_CODIGO AS FAMILIA, ")
               : QStringLiteral("SELECT GRLACOMC.ACOMC_COD_COMC AS FAMILIA, ")) +
        QStringLiteral(
            "ORCAORCA.AORCA_COD_ITEM AS CODITEM, ORCAORCA.AORCA_REV_ITEM AS REVITEM, "
            "ORCAORCA.AORCA_TIPO AS TIPOORC, ORCAORCA.AORCA_DATA AS DATAORC, "
            "GRLACMPC.ACMPC_CODIGO AS CODCOMPONENTE, GRLACMPC.ACMPC_ABREVIADA AS COMPONENTE, "
            "ORCAORCA.AORCA_QTD_ORCADA AS QTD_ORCADA, ORCAORCA.AORCA_VALOR_UNI_01 AS VALOR_UNI_01, "
            "ORCAORCA.AORCA_VALOR_UNI_02 AS VALOR_UNI_02, "
            "ORCAORCA.AORCA_VALOR_UNI_03 AS VALOR_UNI_03, "
            "ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ORCAORCA.AORCA_DT_ULT_ATUAL AS DATAATUAL, ") +
        (sales ? QStringLiteral("GRLAFAVE.AFAVE_DESCRICAO AS DESCFAMILIA ")
               : QStringLiteral("GRLACOMC.ACOMC_DESCR_COMC AS DESCFAMILIA ")) +
        (sales ? QStringLiteral("FROM ORCAORCA, ENGAITCD, VNDADFIT, GRLAFAVE, GRLACMPC")
               : QStringLiteral("FROM ORCAORCA, ENGAITCD, GRLACOMC, GRLACMPC")) +
        QStringLiteral("%1 ") +
        QStringLiteral(
            "WHERE ORCAORCA.AORCA_TIPO >= ? AND ORCAORCA.AORCA_TIPO <= ? "
            "AND ORCAORCA.AORCA_COD_ITEM >= ? AND ORCAORCA.AORCA_COD_ITEM <= ? "
            "AND ORCAORCA.AORCA_COMPONENTE >= ? AND ORCAORCA.AORCA_COMPONENTE <= ? "
            "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
            "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE ") +
        (sales ? QStringLiteral("AND VNDADFIT.ADFIT_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
                                "AND VNDADFIT.ADFIT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
                                "AND VNDADFIT.ADFIT_FAM_VENDA = GRLAFAVE.AFAVE_CODIGO "
                                "AND GRLAFAVE.AFAVE_CODIGO >= ? AND GRLAFAVE.AFAVE_CODIGO <= ? ")
               : QStringLiteral("AND ENGAITCD.AITCD_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
                                "AND ENGAITCD.AITCD_COMMC_CODE = GRLACOMC.ACOMC_COD_COMC "
                                "AND GRLACOMC.ACOMC_COD_COMC >= ? "
                                "AND GRLACOMC.ACOMC_COD_COMC <= ? ")) +
        QStringLiteral("AND ORCAORCA.AORCA_QTD_ORCADA <> 0 ");
    QVariantList params = {f.typeFrom,
                           f.typeTo,
                           padTo(f.itemFrom, 16),
                           padTo(f.itemTo, 16),
                           padTo(f.componentFrom, 3),
                           padTo(f.componentTo, 3),
                           padTo(company, 2),
                           padTo(unit, 8),
                           padTo(f.familyFrom, 10),
                           padTo(f.familyTo, 10)};
    QVariantList latest;
    if (f.latestDateOnly) {
        // The latest budget date inside the period, over every component of the type,
        // item and revision: one grouped read joined to the lines, rather than one
        // look-up per line.
        QString dates = QStringLiteral(
            ", (SELECT ORNOVA.AORCA_TIPO, ORNOVA.AORCA_COD_ITEM, ORNOVA.AORCA_REV_ITEM, "
            "MAX(ORNOVA.AORCA_DATA) AS AORCA_DATA FROM ORCAORCA ORNOVA "
            "WHERE ORNOVA.AORCA_TIPO >= ? AND ORNOVA.AORCA_TIPO <= ? "
            "AND ORNOVA.AORCA_COD_ITEM >= ? AND ORNOVA.AORCA_COD_ITEM <= ? "
            "AND ORNOVA.AORCA_QTD_ORCADA <> 0 ");
        latest = {f.typeFrom, f.typeTo, padTo(f.itemFrom, 16), padTo(f.itemTo, 16)};
        if (!f.dateFrom.isEmpty()) {
            dates += QStringLiteral("AND ORNOVA.AORCA_DATA >= ? ");
            latest << f.dateFrom;
        }
        if (!f.dateTo.isEmpty()) {
            dates += QStringLiteral("AND ORNOVA.AORCA_DATA <= ? ");
            latest << f.dateTo;
        }
        dates += QStringLiteral(
            "GROUP BY ORNOVA.AORCA_TIPO, ORNOVA.AORCA_COD_ITEM, ORNOVA.AORCA_REV_ITEM) ULTIMA");
        sql = sql.arg(dates);
        sql += QStringLiteral(
            "AND ULTIMA.AORCA_TIPO = ORCAORCA.AORCA_TIPO "
            "AND ULTIMA.AORCA_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
            "AND ULTIMA.AORCA_REV_ITEM = ORCAORCA.AORCA_REV_ITEM "
            "AND ULTIMA.AORCA_DATA = ORCAORCA.AORCA_DATA ");
    } else {
        sql = sql.arg(QString());
        if (!f.dateFrom.isEmpty()) {
            sql += QStringLiteral("AND ORCAORCA.AORCA_DATA >= ? ");
            params << f.dateFrom;
        }
        if (!f.dateTo.isEmpty()) {
            sql += QStringLiteral("AND ORCAORCA.AORCA_DATA <= ? ");
            params << f.dateTo;
        }
    }
    // The grouped dates stand first in the statement: their values are bound first.
    params = latest + params;
    std::vector<StoredBudgetLine> lines;
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    if (!db.isPostgres()) {
        db.readEach(sql + QStringLiteral("ORDER BY 1, 2, 3, 5, 4, 6"), params,
                    [&](const QVariantList& r) {
                        StoredBudgetLine l;
                        l.family = text(r[0]);
                        l.item = text(r[1]);
                        l.revision = text(r[2]);
                        l.type = text(r[3]);
                        l.date = text(r[4]);
                        l.componentCode = text(r[5]);
                        l.component = text(r[6]);
                        l.quantity = r[7].toDouble();
                        for (int n = 0; n < 3; ++n) l.values[n] = r[8 + n].toDouble();
                        l.description = text(r[11]);
                        l.lastUpdate = text(r[12]);
                        l.familyDescription = text(r[13]);
                        lines.push_back(std::move(l));
                    });
        return lines;
    }
    // Through ODBC every value fetched costs a call: on PostgreSQL the lines of one
    // family and item come together as one JSON array, in the same order.
    const QString grouped =
        QStringLiteral(
            "SELECT FAMILIA, CODITEM, MAX(DESCFAMILIA), MAX(DESCITEM), "
            "CAST(json_agg(json_build_array(REVITEM, TIPOORC, DATAORC, "
            "CODCOMPONENTE, COMPONENTE, QTD_ORCADA, VALOR_UNI_01, VALOR_UNI_02, "
            "VALOR_UNI_03, DATAATUAL) ORDER BY REVITEM, DATAORC, TIPOORC, "
            "CODCOMPONENTE) AS TEXT) FROM (") +
        sql + QStringLiteral(") LINHAS GROUP BY FAMILIA, CODITEM ORDER BY FAMILIA, CODITEM");
    QVariantList inner;
    db.readEach(grouped, params, [&](const QVariantList& r) {
        const QString family = text(r[0]), item = text(r[1]);
        const QString familyDescription = text(r[2]), description = text(r[3]);
        const QString json = r[4].toString();
        const bool read = calculation::JsonRows(json).read(inner, 0, [&](const QVariantList& v) {
            StoredBudgetLine l;
            l.family = family;
            l.familyDescription = familyDescription;
            l.item = item;
            l.description = description;
            l.revision = text(v[0]);
            l.type = text(v[1]);
            l.date = text(v[2]);
            l.componentCode = text(v[3]);
            l.component = text(v[4]);
            l.quantity = v[5].toDouble();
            for (int n = 0; n < 3; ++n) l.values[n] = v[6 + n].toDouble();
            l.lastUpdate = text(v[9]);
            lines.push_back(std::move(l));
        });
        if (!read)
            throw platform::ConversionError(
                QStringLiteral("O servidor devolveu linhas agrupadas que não puderam ser lidas."));
    });
    return lines;
}

common::ReportModel<StoredBudgetLine, calculation::Money> BudgetCostsReport(
    const std::array<QString, 3>& currencies, const BudgetCostView& view,
    const calculation::InactiveTest& inactive) {
    using calculation::Money;
    using common::AmountOf;
    using common::CutTo;
    using common::ResultColumn;
    using common::ResultRow;
    using namespace platform::align;
    common::ReportModel<StoredBudgetLine, Money> report;
    report.columns = {
        {{QStringLiteral("Família"), LeftCenter}},
        {{QStringLiteral("Produto"), LeftCenter}},
        {{QStringLiteral("Rv"), LeftCenter}},
        {{QStringLiteral("Tipo"), LeftCenter}, CutTo(14)},
        {{QStringLiteral("Data"), CenterCenter}},
        {{QStringLiteral("Qtd."), RightCenter}, AmountOf(14)},
        {{QStringLiteral("Componente"), LeftCenter}, CutTo(20)},
    };
    for (int n = 0; n < 3; ++n) {
        if (view.currencies[n]) {
            report.columns.push_back(
                {{RightTrimmed(currencies[n]), RightCenter}, AmountOf(17), Blank});
            report.columns.push_back({{QStringLiteral("% Part."), RightCenter}, AmountOf(8)});
        } else {
            report.columns.push_back(
                {{QString(), RightCenter, common::HiddenWidth}, AmountOf(17), Blank});
            report.columns.push_back({{QString(), RightCenter, common::HiddenWidth}, AmountOf(8)});
        }
    }
    report.columns.push_back(
        {{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true}, CutTo()});
    if (view.lastUpdate)
        report.columns.push_back({{QStringLiteral("Ult. Atual."), CenterCenter}});
    else
        report.columns.push_back({{QString(), CenterCenter, common::HiddenWidth}});
    report.detailLine = {{CostType, 3},      {CostDate, 18},      {CostLastUpdate, 29},
                         {CostQuantity, 40}, {CostComponent, 55}, {CostValue1, 76},
                         {CostShare1, 94},   {CostValue2, 103},   {CostShare2, 121},
                         {CostValue3, 130},  {CostShare3, 148}};
    report.add = [](Money& sums, const StoredBudgetLine& l) {
        for (int n = 0; n < 3; ++n) sums[n] += l.values[n];
    };

    using Group = common::ReportGroup<StoredBudgetLine, Money>;
    Group family;
    family.key = [](const StoredBudgetLine& l) { return l.family; };
    family.heading = [](const StoredBudgetLine& l) {
        ResultRow row{emptyCells()};
        row.cells[CostFamily] = l.family;
        row.cells[CostDescription] = l.familyDescription;
        boldCell(row, CostFamily, BoldRoom + RightTrimmed(l.family));
        boldCell(row, CostDescription, BoldRoom + RightTrimmed(l.familyDescription));
        return row;
    };
    family.headingLine = {{CostFamily, 1}, {CostDescription, 12}};
    Group item;
    item.key = [](const StoredBudgetLine& l) { return l.item + u'\x1f' + l.revision; };
    item.ownCells = {CostItem, CostRevision, CostDescription};
    item.headingLine = {{CostItem, 3}, {CostRevision, 20}, {CostDescription, 23}};
    item.blankBetween = true;
    // An item's budgets read under its code: its lines are not split over two pages.
    item.keepTogether = true;
    // A budget: its lines' shares of its total, and the total.
    Group budget;
    budget.key = [](const StoredBudgetLine& l) { return l.date + u'\x1f' + l.type; };
    budget.ownCells = {CostType, CostDate, CostQuantity};
    budget.completeRow = [view](ResultRow& row, const StoredBudgetLine& l, const Money& total) {
        for (int n = 0; n < 3; ++n)
            if (view.currencies[n])
                row.cells[CostShare1 + 2 * n] = ShareText(l.values[n], total[n]);
    };
    budget.footer = [view](const StoredBudgetLine&, const Money& total) {
        ResultRow row{emptyCells()};
        row.cells[CostComponent] = QStringLiteral("TOTAL");
        boldCell(row, CostComponent, BoldRoom + QStringLiteral("TOTAL"));
        for (int n = 0; n < 3; ++n) {
            if (!view.currencies[n]) continue;
            const QString value = calculation::BudgetValueText(total[n]);
            const QString share = TwoDecimals(100.0) + QStringLiteral(" %");
            row.cells[CostValue1 + 2 * n] = value;
            row.cells[CostShare1 + 2 * n] = share;
            boldCell(row, CostValue1 + 2 * n, value + QStringLiteral("999"));
            boldCell(row, CostShare1 + 2 * n, share + QStringLiteral("999"));
        }
        return row;
    };
    report.groups = {family, item, budget};

    report.detail = [view, inactive](const StoredBudgetLine& l) {
        ResultRow row{emptyCells()};
        row.cells[CostFamily] = Blank;
        row.cells[CostItem] = l.item;
        row.cells[CostRevision] = l.revision;
        row.cells[CostDescription] = l.description;
        boldCell(row, CostItem, BoldRoom + RightTrimmed(l.item));
        boldCell(row, CostRevision, BoldRoom + RightTrimmed(l.revision));
        boldCell(row, CostDescription, RightTrimmed(l.description));
        if (inactive && inactive(l.item))
            row.setForeColor(InactiveColor, {CostItem, CostDescription});
        row.cells[CostType] = calculation::BudgetTypeName(l.type);
        row.cells[CostDate] = common::ShownDate(l.date);
        row.style(CostDate).fitText = DateRoom;
        row.cells[CostQuantity] = common::QuantityText(l.quantity);
        row.cells[CostComponent] = l.component;
        for (int n = 0; n < 3; ++n)
            if (view.currencies[n])
                row.cells[CostValue1 + 2 * n] = calculation::BudgetValueText(l.values[n]);
        if (view.lastUpdate) {
            row.cells[CostLastUpdate] = common::ShownDate(l.lastUpdate);
            row.style(CostLastUpdate).fitText = DateRoom;
        }
        return row;
    };
    return report;
}

common::ResultTable BudgetCostTable(const std::array<QString, 3>& currencies,
                                    const BudgetCostView& view) {
    common::ResultTable table(BudgetCostsReport(currencies, view).shownColumns());
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, CostRevision);
    // The three currency blocks equally wide.
    table.addEqualWidths({CostValue1, CostValue2, CostValue3});
    table.addEqualWidths({CostShare1, CostShare2, CostShare3});
    return table;
}

bool FillBudgetCosts(common::ResultTable& table, const std::vector<StoredBudgetLine>& lines,
                     const BudgetCostView& view, const calculation::InactiveTest& inactive) {
    return BudgetCostsReport({}, view, inactive).fill(table, lines);
}

common::GridReport BudgetCostReport(const BudgetCostReportParams& p,
                                    const std::array<QString, 3>& currencies,
                                    const common::ResultTable* table) {
    common::GridReport report;
    report.menuCaption = BudgetCostMenuCaption;
    report.title = common::LeftIn(QStringLiteral("CUSTOS ORÇADOS POR FAMÍLIA DE"), 30) +
                   (p.salesFamily ? QStringLiteral(" VENDAS") : QStringLiteral(" MATERIAIS"));
    report.headingLineCount = 12;
    report.pageReserve = 2;

    common::PrintLine currencyCaptions = {
        {1, p.view.lastUpdate
                ? QStringLiteral("  TIPO           DATA       ULT.ATUAL.     QUANTIDADE COMPONENTE "
                                 "         ")
                : QStringLiteral("  TIPO           DATA                      QUANTIDADE COMPONENTE "
                                 "         ")}};
    for (int n = 0; n < 3; ++n)
        currencyCaptions.push_back(
            {75 + 27 * n,
             p.view.currencies[n]
                 ? common::RightIn(QStringLiteral("VALOR EM ") + RightTrimmed(currencies[n]), 18) +
                       QStringLiteral(" PART.(%)")
                 : QString(27, u' ')});
    report.headingLines = {
        {},
        {{1, QStringLiteral("FAMÍLIA DE : ") + p.familyFrom + QStringLiteral(" ATÉ ") + p.familyTo},
         {50, QStringLiteral("PRODUTO DE: ") + p.itemFrom + QStringLiteral(" ATÉ ") + p.itemTo},
         {110, QStringLiteral("COMPONENTE DE CUSTO DE: ") + p.componentFrom +
                   QStringLiteral(" ATÉ ") + p.componentTo}},
        {{1, PeriodText(QStringLiteral("REGISTRO"), p.dateFrom, p.dateTo,
                        QStringLiteral("TODOS OS REGISTRO"))},
         {50, QStringLiteral("TIPO    DE: ") + p.typeFromText + QStringLiteral(" ATÉ ") +
                  p.typeToText}},
        {},
        {{1, common::LeftIn(p.salesFamily ? QStringLiteral("FAMÍLIA DE VENDAS")
                                          : QStringLiteral("FAMÍLIA DE MATERIAIS"),
                            134)}},
        {{1, common::LeftIn(QStringLiteral("  PRODUTO          RV DESCRIÇÃO"),
                            common::ReportColumns)}},
        currencyCaptions,
    };

    BudgetCostsReport(currencies, p.view).printInto(report, table);
    return report;
}

}  // namespace reports
