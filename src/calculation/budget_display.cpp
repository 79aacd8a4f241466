#include "calculation/budget_display.h"

#include <QHash>
#include <QSet>
#include <memory>

#include "calculation/json_rows.h"
#include "common/field_checks.h"
#include "common/lookups.h"
#include "common/read_checks.h"
#include "common/session.h"
#include "common/text.h"
#include "platform/grid.h"
#include "platform/system.h"

namespace calculation {

namespace {

using common::padTo;

const QColor InactiveColor = QColor(255, 0, 0);

const QString DisplayColumns = QStringLiteral(
    "ORCAORCA.AORCA_COD_ITEM AS CODITEM, ORCAORCA.AORCA_REV_ITEM AS REVITEM, "
    "ORCAORCA.AORCA_TIPO AS TIPOORC, ORCAORCA.AORCA_DATA AS DATAORC, "
    "GRLACMPC.ACMPC_CODIGO AS CODCOMPONENTE, GRLACMPC.ACMPC_ABREVIADA AS COMPONENTE, "
    "ORCAORCA.AORCA_QTD_ORCADA AS QTD_ORCADA, ORCAORCA.AORCA_VALOR_UNI_01 AS VALOR_UNI_01, "
    "ORCAORCA.AORCA_VALOR_UNI_02 AS VALOR_UNI_02, ORCAORCA.AORCA_VALOR_UNI_03 AS VALOR_UNI_03, "
    "ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ORCAORCA.AORCA_DT_ULT_ATUAL AS DATAATUAL, ");

QStringList emptyCells() { return QStringList(BudgetColumnCount, QString()); }

// A null reads as empty.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

QString BudgetTypeName(const QString& code) {
    if (code == u"P") return QStringLiteral("Custo Padrão");
    if (code == u"U") return QStringLiteral("Último Custo");
    if (code == u"M") return QStringLiteral("Custo Médio");
    if (code == u"C") return QStringLiteral("Valor Cotação");
    if (code == u"E") return QStringLiteral("Última Entrada");
    return QStringLiteral(" ");
}

QString BudgetValueText(double value) { return common::FixedNumberText(value, 5); }

std::vector<StoredBudgetLine> StoredBudgetLines(const platform::RowSet& rows) {
    std::vector<StoredBudgetLine> out;
    out.reserve(rows.rowCount());
    if (rows.isEmpty()) return out;
    // Each column found once by its name.
    auto at = [&](const char* name) {
        const int c = rows.columnIndex(QLatin1String(name));
        if (c < 0) rows.value(0, QLatin1String(name));  // the unknown column's failure
        return c;
    };
    const int family = at("FAMILIA"), familyDescription = at("DESCFAMILIA"), item = at("CODITEM"),
              revision = at("REVITEM"), description = at("DESCITEM"), type = at("TIPOORC"),
              date = at("DATAORC"), componentCode = at("CODCOMPONENTE"),
              component = at("COMPONENTE"), quantity = at("QTD_ORCADA"),
              lastUpdate = at("DATAATUAL");
    const int values[CurrencyCount] = {at("VALOR_UNI_01"), at("VALOR_UNI_02"), at("VALOR_UNI_03")};
    const int procedence = rows.columnIndex(QStringLiteral("PROCEDENCIA"));
    for (const QVariantList& r : rows.rows()) {
        StoredBudgetLine l;
        l.family = text(r[family]);
        l.familyDescription = text(r[familyDescription]);
        l.item = text(r[item]);
        l.revision = text(r[revision]);
        l.description = text(r[description]);
        l.type = text(r[type]);
        l.date = text(r[date]);
        l.componentCode = text(r[componentCode]);
        l.component = text(r[component]);
        l.quantity = r[quantity].toDouble();
        for (int n = 0; n < CurrencyCount; ++n) l.values[n] = r[values[n]].toDouble();
        l.lastUpdate = text(r[lastUpdate]);
        if (procedence >= 0) l.procedence = text(r[procedence]);
        out.push_back(std::move(l));
    }
    return out;
}

QStringList LeaveOutInvalidBudgets(std::vector<StoredBudgetLine>& lines) {
    const auto budgetOf = [](const StoredBudgetLine& l) {
        return QStringList{l.item, l.revision, l.type, l.date}.join(u'\x1f');
    };
    common::ReadIssues issues;
    QSet<QString> invalid;
    for (const StoredBudgetLine& l : lines) {
        const auto where = [&] {
            return common::ItemWhere(l.item) + QStringLiteral(", componente ") +
                   l.componentCode.trimmed();
        };
        bool numbers =
            issues.number(l.quantity, QStringLiteral("ORCAORCA.AORCA_QTD_ORCADA"), where);
        for (int n = 0; n < CurrencyCount; ++n)
            numbers = issues.number(
                          l.values[n],
                          [n] { return QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_0%1").arg(n + 1); },
                          where) &&
                      numbers;
        if (!numbers) invalid.insert(budgetOf(l));
    }
    if (invalid.isEmpty()) return {};
    std::erase_if(lines, [&](const StoredBudgetLine& l) { return invalid.contains(budgetOf(l)); });
    return issues.texts();
}

common::ResultTable BudgetDisplayTable(const std::array<QString, 3>& currencies) {
    common::ResultTable table(BudgetLinesReport(BudgetLayout::Item, currencies).shownColumns());
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, ColFamily);
    return table;
}

std::vector<StoredBudgetLine> ReadItemBudget(platform::Database& db, const QString& company,
                                             const QString& unit, const QString& type,
                                             const QString& item, const QString& revision,
                                             const QString& date) {
    const QString sql = QStringLiteral("SELECT GRLACOMC.ACOMC_COD_COMC AS FAMILIA, ") +
                        DisplayColumns +
                        QStringLiteral(
                            "GRLACOMC.ACOMC_DESCR_COMC AS DESCFAMILIA "
                            "FROM ORCAORCA, ENGAITCD, GRLACOMC, GRLACMPC "
                            "WHERE ORCAORCA.AORCA_TIPO = ? AND ORCAORCA.AORCA_COD_ITEM = ? "
                            "AND ORCAORCA.AORCA_REV_ITEM = ? "
                            "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
                            "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE "
                            "AND ENGAITCD.AITCD_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
                            "AND ENGAITCD.AITCD_COMMC_CODE = GRLACOMC.ACOMC_COD_COMC "
                            "AND ORCAORCA.AORCA_DATA = ? "
                            "ORDER BY 1, 2, 3, 5, 4, 6");
    return StoredBudgetLines(db.read(
        sql, {type, padTo(item, 16), padTo(revision, 2), padTo(company, 2), padTo(unit, 8), date}));
}

std::vector<StoredBudgetLine> ReadRangeBudget(platform::Database& db, const QString& company,
                                              const QString& unit, const RangeSelection& ranges,
                                              const QString& type, const QString& date) {
    QString family, familyDescription, from;
    if (ranges.salesFamily) {
        family = QStringLiteral("GRLAFAVE.AFAVE_CODIGO");
        familyDescription = QStringLiteral("GRLAFAVE.AFAVE_DESCRICAO");
        from = QStringLiteral(
            "FROM ORCAORCA, ENGAITCD, VNDADFIT, GRLAFAVE, GRLACMPC "
            "WHERE ORCAORCA.AORCA_TIPO = ? "
            "AND ORCAORCA.AORCA_COD_ITEM >= ? AND ORCAORCA.AORCA_COD_ITEM <= ? "
            "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
            "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE "
            "AND VNDADFIT.ADFIT_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
            "AND VNDADFIT.ADFIT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
            "AND VNDADFIT.ADFIT_FAM_VENDA = GRLAFAVE.AFAVE_CODIGO "
            "AND GRLAFAVE.AFAVE_CODIGO >= ? AND GRLAFAVE.AFAVE_CODIGO <= ? "
            "AND ORCAORCA.AORCA_DT_ULT_ATUAL = ? ");
    } else {
        family = QStringLiteral("GRLACOMC.ACOMC_COD_COMC");
        familyDescription = QStringLiteral("GRLACOMC.ACOMC_DESCR_COMC");
        from = QStringLiteral(
            "FROM ORCAORCA, ENGAITCD, GRLACOMC, GRLACMPC "
            "WHERE ORCAORCA.AORCA_TIPO = ? "
            "AND ORCAORCA.AORCA_COD_ITEM >= ? AND ORCAORCA.AORCA_COD_ITEM <= ? "
            "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
            "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE "
            "AND ENGAITCD.AITCD_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
            "AND ENGAITCD.AITCD_COMMC_CODE = GRLACOMC.ACOMC_COD_COMC "
            "AND GRLACOMC.ACOMC_COD_COMC >= ? AND GRLACOMC.ACOMC_COD_COMC <= ? "
            "AND ORCAORCA.AORCA_DT_ULT_ATUAL = ? ");
    }
    QVariantList params = {
        type,           padTo(ranges.itemFrom, 16),   padTo(ranges.itemTo, 16),   padTo(company, 2),
        padTo(unit, 8), padTo(ranges.familyFrom, 10), padTo(ranges.familyTo, 10), date};
    if (!ranges.applicationFrom.trimmed().isEmpty() || ranges.applicationTo != QString(15, u'Z')) {
        from += QStringLiteral(
            "AND EXISTS (SELECT 1 FROM ORCAORPR WHERE ORCAORPR.AORPR_EMPRESA = ? "
            "AND ORCAORPR.AORPR_UNIDADE = ? "
            "AND ORCAORPR.AORPR_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM "
            "AND ORCAORPR.AORPR_APLICACAO >= ? AND ORCAORPR.AORPR_APLICACAO <= ?) ");
        params << padTo(company, 2) << padTo(unit, 8) << padTo(ranges.applicationFrom, 15)
               << padTo(ranges.applicationTo, 15);
    }
    std::vector<StoredBudgetLine> out;
    // A row in the display's order of columns: family, item, revision, type, date,
    // component code and abbreviation, quantity, the three values, description,
    // last update, family description.
    auto add = [&](const QVariantList& r) {
        StoredBudgetLine l;
        l.family = text(r[0]);
        l.item = text(r[1]);
        l.revision = text(r[2]);
        l.type = text(r[3]);
        l.date = text(r[4]);
        l.componentCode = text(r[5]);
        l.component = text(r[6]);
        l.quantity = r[7].toDouble();
        for (int n = 0; n < CurrencyCount; ++n) l.values[n] = r[8 + n].toDouble();
        l.description = text(r[11]);
        l.lastUpdate = text(r[12]);
        l.familyDescription = text(r[13]);
        out.push_back(std::move(l));
    };
    if (db.isSqlite()) {
        db.readEach(QStringLiteral("SELECT ") + family + QStringLiteral(" AS FAMILIA, ") +
                        DisplayColumns + familyDescription + QStringLiteral(" AS DESCFAMILIA ") +
                        from + QStringLiteral("ORDER BY 1, 2, 3, 13, 4, 6"),
                    params, add);
        return out;
    }
    // Through ODBC every value fetched costs a call: the rows of an item come
    // together, as one JSON array after the item's own columns.
    QVariantList row(14);
    db.readEach(
        QStringLiteral("SELECT ") + family + QStringLiteral(", ORCAORCA.AORCA_COD_ITEM, ") +
            QStringLiteral("ORCAORCA.AORCA_REV_ITEM, ENGAITCD.AITCD_DESCRICAO, ") +
            familyDescription +
            QStringLiteral(
                ", CAST(json_agg(json_build_array(ORCAORCA.AORCA_TIPO, ORCAORCA.AORCA_DATA, "
                "GRLACMPC.ACMPC_CODIGO, GRLACMPC.ACMPC_ABREVIADA, ORCAORCA.AORCA_QTD_ORCADA, "
                "ORCAORCA.AORCA_VALOR_UNI_01, ORCAORCA.AORCA_VALOR_UNI_02, "
                "ORCAORCA.AORCA_VALOR_UNI_03, ORCAORCA.AORCA_DT_ULT_ATUAL) "
                "ORDER BY ORCAORCA.AORCA_DT_ULT_ATUAL, ORCAORCA.AORCA_TIPO, "
                "GRLACMPC.ACMPC_CODIGO) AS TEXT) ") +
            from + QStringLiteral("GROUP BY 1, 2, 3, 4, 5 ORDER BY 1, 2, 3"),
        params, [&](const QVariantList& g) {
            QVariantList one;
            const bool ok = JsonRows(g[5].toString()).read(one, 0, [&](const QVariantList& r) {
                if (r.size() < 9) return;
                row[0] = g[0];
                row[1] = g[1];
                row[2] = g[2];
                row[3] = r[0];
                row[4] = r[1];
                row[5] = r[2];
                row[6] = r[3];
                row[7] = r[4];
                row[8] = r[5];
                row[9] = r[6];
                row[10] = r[7];
                row[11] = g[3];
                row[12] = r[8];
                row[13] = g[4];
                add(row);
            });
            if (!ok)
                throw platform::ConversionError(QStringLiteral(
                    "O servidor devolveu linhas agrupadas que não puderam ser lidas."));
        });
    return out;
}

InactiveTest SessionInactiveTest() {
    return [](const QString& item) { return common::ItemInactiveFlag(item) == u"S"; };
}

InactiveTest RangeInactiveTest(const QString& itemFrom, const QString& itemTo) {
    const QSet<QString> inactive =
        common::InactiveItemsBetween(padTo(itemFrom, 16), padTo(itemTo, 16));
    return [inactive](const QString& item) { return inactive.contains(item); };
}

common::ReportModel<StoredBudgetLine, Money> BudgetLinesReport(
    BudgetLayout layout, const std::array<QString, 3>& currencies, const InactiveTest& inactive,
    BudgetCells cells) {
    using common::ResultColumn;
    using common::ResultRow;
    using namespace platform::align;
    const auto amount = [](int n) { return common::AmountOf(n); };
    const QString blank = QStringLiteral(" ");
    common::ReportModel<StoredBudgetLine, Money> report;
    report.columns = {
        {{QStringLiteral("Família"), LeftCenter}},
        {{QStringLiteral("Produto"), LeftCenter}},
        {{QStringLiteral("Rv"), LeftCenter}},
        {{QStringLiteral("Tipo"), LeftCenter}},
        {{QStringLiteral("Data"), CenterCenter}},
        // Amounts right-aligned, their captions at the top.
        {{QStringLiteral("Qtd."), RightCenter, common::FitWidth, false, RightTop}, amount(14)},
        {{QStringLiteral("Componente"), LeftCenter}},
        {{common::RightTrimmed(currencies[0]), RightCenter, common::FitWidth, false, RightTop},
         amount(19),
         blank},
        {{common::RightTrimmed(currencies[1]), RightCenter, common::FitWidth, false, RightTop},
         amount(19),
         blank},
        {{common::RightTrimmed(currencies[2]), RightCenter, common::FitWidth, false, RightTop},
         amount(19),
         blank},
        {{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true}},
        {{QStringLiteral("Ult. Atual."), CenterCenter}},
    };
    report.detailLine = {{ColType, 24},     {ColDate, 39},      {ColLastUpdate, 50},
                         {ColQuantity, 61}, {ColComponent, 76}, {ColValue1, 97},
                         {ColValue2, 117},  {ColValue3, 137}};
    report.add = [](Money& sums, const StoredBudgetLine& l) {
        for (int n = 0; n < CurrencyCount; ++n) sums[n] += l.values[n];
    };
    // An item's flag is asked once.
    const auto isInactive =
        [inactive, known = std::make_shared<QHash<QString, bool>>()](const QString& item) {
            auto it = known->find(item);
            if (it == known->end()) it = known->insert(item, inactive ? inactive(item) : false);
            return *it;
        };

    using Group = common::ReportGroup<StoredBudgetLine, Money>;
    Group family;
    family.key = [](const StoredBudgetLine& l) { return l.family; };
    family.heading = [](const StoredBudgetLine& l) {
        ResultRow row{emptyCells(), true};
        row.cells[ColFamily] = l.family;
        row.cells[ColDescription] = l.familyDescription;
        return row;
    };
    family.headingLine = {{ColFamily, 1}, {ColDescription, 12}};
    Group item;
    item.key = [](const StoredBudgetLine& l) { return l.item + u'\x1f' + l.revision; };
    item.headingLine = {{ColItem, 5}, {ColRevision, 22}, {ColDescription, 25}};
    item.ownCells = {ColItem, ColRevision, ColDescription};
    Group budget;
    budget.key = [](const StoredBudgetLine& l) { return l.date + u'\x1f' + l.type; };
    budget.ownCells = {ColType, ColDate, ColQuantity};

    if (layout == BudgetLayout::RangeDetailed) {
        item.footer = [](const StoredBudgetLine&, const Money& sums) {
            ResultRow total{emptyCells()};
            total.cells[ColComponent] = QStringLiteral("TOTAL");
            for (int n = 0; n < CurrencyCount; ++n)
                total.cells[ColValue1 + n] = BudgetValueText(sums[n]);
            total.setBold({ColComponent, ColValue1, ColValue2, ColValue3});
            return total;
        };
    }
    item.blankBetween =
        layout == BudgetLayout::RangeDetailed || layout == BudgetLayout::Readjustment;
    if (layout == BudgetLayout::RangeSummarised) {
        // The item's first line gives its type, date, quantity and last update.
        item.footer = [isInactive](const StoredBudgetLine& first, const Money& sums) {
            ResultRow row{emptyCells()};
            row.cells[ColItem] = first.item;
            row.cells[ColRevision] = first.revision;
            row.cells[ColType] = BudgetTypeName(first.type);
            row.cells[ColDate] = ShownDate(first.date);
            row.cells[ColQuantity] = common::QuantityText(first.quantity);
            row.cells[ColComponent] = QStringLiteral("TOTAL");
            for (int n = 0; n < CurrencyCount; ++n)
                row.cells[ColValue1 + n] = BudgetValueText(sums[n]);
            row.cells[ColDescription] = first.description;
            row.cells[ColLastUpdate] = ShownDate(first.lastUpdate);
            row.setBold({ColItem, ColRevision, ColComponent, ColValue1, ColValue2, ColValue3});
            if (isInactive(first.item)) row.setForeColor(InactiveColor, {ColItem, ColDescription});
            return row;
        };
        report.groups = {family, item};
        return report;
    }
    report.groups = {family, item, budget};
    report.detail = [isInactive, cells](const StoredBudgetLine& l) {
        ResultRow row{emptyCells()};
        row.cells[ColFamily] = QStringLiteral(" ");
        row.cells[ColItem] = l.item;
        row.cells[ColRevision] = l.revision;
        row.cells[ColDescription] = l.description;
        row.cells[ColType] = BudgetTypeName(l.type);
        row.cells[ColDate] = ShownDate(l.date);
        row.cells[ColQuantity] = common::QuantityText(l.quantity);
        row.cells[ColComponent] = l.component;
        for (int n = 0; n < CurrencyCount; ++n)
            if (cells.values[n]) row.cells[ColValue1 + n] = BudgetValueText(l.values[n]);
        if (cells.lastUpdate) row.cells[ColLastUpdate] = ShownDate(l.lastUpdate);
        row.setBold({ColItem, ColRevision, ColDescription});
        if (isInactive(l.item)) row.setForeColor(InactiveColor, {ColItem, ColDescription});
        return row;
    };
    return report;
}

bool FillBudgetLines(common::ResultTable& table, const std::vector<StoredBudgetLine>& lines,
                     BudgetLayout layout, const InactiveTest& inactive) {
    return BudgetLinesReport(layout, {}, inactive).fill(table, lines);
}

}  // namespace calculation
