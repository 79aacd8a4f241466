#include "price_tables/price_valuation.h"

#include <cmath>

#include "budget_tables/budget_in_force.h"
#include "common/services/bounded_read.h"
#include "common/services/item_families.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"

namespace price_tables {

using common::padTo;

PriceValuation PriceIndexValuation(const CurrencyValues& unitCost,
                                   const std::vector<IndexLine>& lines,
                                   const Currencies& currencies, const QString& budgetDate,
                                   const CurrencyConverter& convert,
                                   const std::array<bool, 3>& wanted) {
    PriceValuation v;
    for (int k = 0; k < 3; ++k)
        if (wanted[k]) v.unitCost[k] = unitCost[k];
    v.lines.reserve(lines.size());
    for (const IndexLine& line : lines) {
        LineValue lv;
        for (int k = 0; k < 3; ++k) {
            if (!wanted[k]) continue;
            const double increment =
                line.percentage != 0.0
                    ? v.unitCost[k] * line.percentage / 100.0
                    : convert(currencies[k], line.currency, line.addedValue, budgetDate);
            v.increments[k] += increment;
            lv.increment[k] = increment;
            lv.runningPrice[k] = v.unitCost[k] + v.increments[k];
        }
        v.lines.push_back(lv);
    }
    for (int k = 0; k < 3; ++k) v.price[k] = v.unitCost[k] + v.increments[k];
    return v;
}

double ToStoredCents(double price) { return common::RoundedNumber(price, 2); }

ShownValuation ShownValuationOf(const PriceValuation& v, int currency) {
    ShownValuation shown;
    shown.increments = v.increments[currency];
    // What is no number is shown as worked out: the readers name it.
    const bool finite = std::isfinite(v.unitCost[currency]) && std::isfinite(v.price[currency]);
    shown.unitCost = finite ? ToStoredCents(v.unitCost[currency]) : v.unitCost[currency];
    shown.price = finite ? ToStoredCents(v.price[currency]) : v.price[currency];
    return shown;
}

namespace {

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

PriceIndexItems ReadPriceIndexItems(platform::Database& db, const QString& company,
                                    const QString& unit, const PriceIndexFilter& f, int limit,
                                    const std::function<bool(const BudgetedItem&)>& keep) {
    PriceIndexItems out;
    const QString familyFrom = padTo(f.familyFrom, 10), familyTo = padTo(f.familyTo, 10);
    const QString itemFrom = padTo(f.itemFrom, 16), itemTo = padTo(f.itemTo, 16);
    // The index lines of every family of the range in the price table.
    db.readEach(
        QStringLiteral("SELECT PercFamPV.FAMILIA, GRLADPCO.ADPCO_LINHA, GRLADPCO.ADPCO_DESCRICAO, "
                       "PercFamPV.MOEDA, PercFamPV.PERCPRECO, PercFamPV.VALADICIONAL "
                       "FROM PercFamPV, GRLADPCO "
                       "WHERE PercFamPV.EMPRESA = ? AND PercFamPV.UNIDADE = ? "
                       "AND PercFamPV.FAMILIA >= ? AND PercFamPV.FAMILIA <= ? "
                       "AND PercFamPV.TABELA_PRECO = ? "
                       "AND PercFamPV.LINHA >= ? AND PercFamPV.LINHA <= ? "
                       "AND GRLADPCO.ADPCO_EMPRESA = PercFamPV.EMPRESA "
                       "AND GRLADPCO.ADPCO_UNIDADE = PercFamPV.UNIDADE "
                       "AND GRLADPCO.ADPCO_LINHA = PercFamPV.LINHA "
                       "ORDER BY PercFamPV.FAMILIA, GRLADPCO.ADPCO_LINHA"),
        {padTo(company, 2), padTo(unit, 8), familyFrom, familyTo, padTo(f.table, 5),
         padTo(f.lineFrom, 2), padTo(f.lineTo, 2)},
        [&](const QVariantList& r) {
            IndexLine line;
            line.code = textOf(r[1]);
            line.description = textOf(r[2]);
            line.currency = textOf(r[3]);
            line.percentage = r[4].toDouble();
            line.addedValue = r[5].toDouble();
            out.lines[textOf(r[0])].push_back(std::move(line));
        });
    if (out.lines.isEmpty()) return out;

    const QString upTo = f.dateTo.isEmpty() ? QStringLiteral("99999999") : f.dateTo;

    // The items of the sales families in the range, by the item's family code.
    const common::ItemFamilySql& sales = common::ItemFamily(true);
    QString sql = QStringLiteral("SELECT ") + sales.itemFamily + QStringLiteral(", ") +
                  sales.description +
                  QStringLiteral(", ENGAITCD.AITCD_COD_ITEM, ENGAITCD.AITCD_DESCRICAO, ") +
                  sales.table + QStringLiteral(".AFAVE_ABREVIADA");
    sql += f.companyItems ? QStringLiteral(", ENGAITDT.AITDT_RV_LIB ") : QStringLiteral(" ");
    sql += QStringLiteral("FROM ") + sales.tables + QStringLiteral(", ENGAITCD");
    sql += f.companyItems ? QStringLiteral(", ENGAITDT ") : QStringLiteral(" ");
    sql += QStringLiteral("WHERE ENGAITCD.AITCD_COD_ITEM >= ? AND ENGAITCD.AITCD_COD_ITEM <= ? ") +
           sales.join;
    QVariantList params{itemFrom, itemTo, familyFrom, familyTo};
    if (f.companyItems) {
        sql += QStringLiteral(
            "AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "
            "AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
            "AND ENGAITDT.AITDT_PROCEDENCIA >= ? AND ENGAITDT.AITDT_PROCEDENCIA <= ? ");
        params << padTo(company, 2) << padTo(unit, 8) << padTo(f.procedenceFrom, 1)
               << padTo(f.procedenceTo, 1);
    }
    // Only items that can give a row, so that a bounded read reads rows that are shown:
    // a family with index lines, an item with a budget row of the type in the period
    // (the budget in force at its end lies in it). Never stricter than the checks below.
    sql += QStringLiteral(
               "AND EXISTS (SELECT 1 FROM PercFamPV, GRLADPCO "
               "WHERE PercFamPV.EMPRESA = ? AND PercFamPV.UNIDADE = ? "
               "AND PercFamPV.FAMILIA = %1 AND PercFamPV.TABELA_PRECO = ? "
               "AND PercFamPV.LINHA >= ? AND PercFamPV.LINHA <= ? "
               "AND GRLADPCO.ADPCO_EMPRESA = PercFamPV.EMPRESA "
               "AND GRLADPCO.ADPCO_UNIDADE = PercFamPV.UNIDADE "
               "AND GRLADPCO.ADPCO_LINHA = PercFamPV.LINHA) "
               "AND EXISTS (SELECT 1 FROM ORCAORCA WHERE ORCAORCA.AORCA_TIPO = ? "
               "AND ORCAORCA.AORCA_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
               "AND ORCAORCA.AORCA_QTD_ORCADA <> 0 AND ORCAORCA.AORCA_DATA <= ? ")
               .arg(sales.itemFamily);
    params << padTo(company, 2) << padTo(unit, 8) << padTo(f.table, 5) << padTo(f.lineFrom, 2)
           << padTo(f.lineTo, 2) << f.type << upTo;
    if (!f.dateFrom.isEmpty()) {
        sql += QStringLiteral("AND ORCAORCA.AORCA_DATA >= ? ");
        params << f.dateFrom;
    }
    sql += QStringLiteral(") ");

    // Read a page of `limit` family items at a time, each page's budgets with it, until
    // `limit` items are kept or the items end.
    int kept = 0;
    QString lastFamily, lastItem;
    for (bool first = true;; first = false) {
        QString page = sql;
        QVariantList pageParams = params;
        if (!first) {
            page += sales.after(QStringLiteral("ENGAITCD.AITCD_COD_ITEM"));
            pageParams << lastFamily << lastFamily << lastItem;
        }
        page += QStringLiteral("ORDER BY 1, 3");
        const platform::RowSet rows = common::ReadBounded(db, page, pageParams, limit);
        if (rows.isEmpty()) break;
        // The page's items as the database orders them: in one family they come in
        // order; over several the database compares them.
        QString lowest = textOf(rows.value(0, 2));
        QString highest = textOf(rows.value(rows.rowCount() - 1, 2));
        if (textOf(rows.value(0, 0)) != textOf(rows.value(rows.rowCount() - 1, 0))) {
            const common::Statement bounded = common::Bounded(db, {page, pageParams}, limit);
            const platform::RowSet span = db.read(
                QStringLiteral("SELECT MIN(PAGINA.AITCD_COD_ITEM), MAX(PAGINA.AITCD_COD_ITEM) "
                               "FROM (") +
                    bounded.sql + QStringLiteral(") PAGINA"),
                bounded.params);
            lowest = textOf(span.value(0, 0));
            highest = textOf(span.value(0, 1));
        }
        const budget_tables::BudgetHistory history =
            budget_tables::BudgetHistory::read(db, f.type, lowest, highest, f.dateTo);
        for (const QVariantList& r : rows.rows()) {
            const QString family = textOf(r[0]);
            if (!out.lines.contains(family)) continue;
            const QString item = textOf(r[2]);
            QStringList revisions = history.revisions(item);
            if (f.companyItems && f.releasedRevisionOnly) {
                const QString released = padTo(textOf(r[5]), 2);
                revisions = revisions.contains(released) ? QStringList{released} : QStringList{};
            }
            for (const QString& revision : revisions) {
                const budget_tables::BudgetHistory::Budget* budget =
                    history.inForce(item, revision, upTo);
                if (!budget || budget->rows.empty()) continue;
                if (!f.dateFrom.isEmpty() && budget->date < f.dateFrom) continue;
                BudgetedItem b;
                b.family = family;
                b.familyDescription = textOf(r[1]);
                b.familyShortName = textOf(r[4]);
                b.item = item;
                b.revision = revision;
                b.description = textOf(r[3]);
                b.date = budget->date;
                b.quantity = budget->rows.front().quantity;
                b.unitCost = budget->unitCosts();
                b.unknown = budget->unknownCosts(item, true);
                for (const IndexLine& line : out.lines[family]) {
                    const auto where = [&] {
                        return common::ItemWhere(item) + QStringLiteral(", índice ") +
                               line.code.trimmed();
                    };
                    for (const auto& [value, column] :
                         {std::pair{line.percentage, QStringLiteral("PercFamPV.PERCPRECO")},
                          std::pair{line.addedValue, QStringLiteral("PercFamPV.VALADICIONAL")}})
                        if (const auto text = common::InvalidNumber(value, column, where))
                            for (QString& why : b.unknown)
                                if (why.isEmpty()) why = *text;
                }
                if (!keep || keep(b)) ++kept;
                out.items.push_back(std::move(b));
            }
        }
        if (limit == common::Unbounded || rows.rowCount() < limit || kept >= limit) break;
        lastFamily = textOf(rows.value(rows.rowCount() - 1, 0));
        lastItem = textOf(rows.value(rows.rowCount() - 1, 2));
    }
    return out;
}

std::optional<QString> PriceTableDescription(platform::Database& db, const QString& company,
                                             const QString& unit, const QString& table,
                                             bool withIndexLines) {
    QString sql = QStringLiteral(
        "SELECT DESC_TAB_PRECO FROM GRLATAPR WHERE GRLATAPR.EMPRESA = ? "
        "AND GRLATAPR.UNIDADE = ? AND GRLATAPR.TABELA_PRECO = ? ");
    if (withIndexLines)
        sql += QStringLiteral(
            "AND EXISTS (SELECT 1 FROM PercFamPV WHERE PercFamPV.EMPRESA = GRLATAPR.EMPRESA "
            "AND PercFamPV.UNIDADE = GRLATAPR.UNIDADE "
            "AND PercFamPV.TABELA_PRECO = GRLATAPR.TABELA_PRECO)");
    const platform::RowSet rows =
        db.read(sql, {padTo(company, 2), padTo(unit, 8), padTo(table, 5)});
    if (rows.isEmpty()) return std::nullopt;
    return textOf(rows.value(0, 0));
}

}  // namespace price_tables
