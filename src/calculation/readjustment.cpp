#include "calculation/readjustment.h"

#include <QSet>
#include <cmath>

#include "calculation/budget_writes.h"
#include "common/services/field_checks.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"

namespace calculation {

namespace {

using common::padTo;

QString keyOf(const StoredBudgetLine& l) {
    return QStringList{l.type, l.item, l.revision, l.date, l.componentCode}.join(u'\x1f');
}

}  // namespace

std::vector<StoredBudgetLine> SelectBudgetsToReadjust(platform::Database& db,
                                                      const QString& company, const QString& unit,
                                                      const ReadjustmentFilter& f, int limit) {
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
        (sales ? QStringLiteral("GRLAFAVE.AFAVE_DESCRICAO AS DESCFAMILIA, ")
               : QStringLiteral("GRLACOMC.ACOMC_DESCR_COMC AS DESCFAMILIA, ")) +
        QStringLiteral("ENGAITDT.AITDT_PROCEDENCIA AS PROCEDENCIA ") +
        (sales ? QStringLiteral("FROM ORCAORCA, ENGAITDT, ENGAITCD, VNDADFIT, GRLAFAVE, GRLACMPC ")
               : QStringLiteral("FROM ORCAORCA, ENGAITDT, ENGAITCD, GRLACOMC, GRLACMPC ")) +
        QStringLiteral(
            "WHERE ORCAORCA.AORCA_TIPO >= ? AND ORCAORCA.AORCA_TIPO <= ? "
            "AND ORCAORCA.AORCA_COD_ITEM >= ? AND ORCAORCA.AORCA_COD_ITEM <= ? "
            "AND ORCAORCA.AORCA_COMPONENTE >= ? AND ORCAORCA.AORCA_COMPONENTE <= ? "
            "AND GRLACMPC.ACMPC_EMPRESA = ? AND GRLACMPC.ACMPC_UNIDADE = ? "
            "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE ") +
        (sales ? QStringLiteral("AND VNDADFIT.ADFIT_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
                                "AND VNDADFIT.ADFIT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ")
               : QStringLiteral("AND ENGAITCD.AITCD_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
                                "AND ENGAITCD.AITCD_COMMC_CODE = GRLACOMC.ACOMC_COD_COMC ")) +
        QStringLiteral(
            "AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "
            "AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
            "AND ENGAITDT.AITDT_PROCEDENCIA >= ? AND ENGAITDT.AITDT_PROCEDENCIA <= ? ") +
        (sales ? QStringLiteral("AND VNDADFIT.ADFIT_FAM_VENDA = GRLAFAVE.AFAVE_CODIGO "
                                "AND GRLAFAVE.AFAVE_CODIGO >= ? AND GRLAFAVE.AFAVE_CODIGO <= ? ")
               : QStringLiteral("AND GRLACOMC.ACOMC_COD_COMC >= ? "
                                "AND GRLACOMC.ACOMC_COD_COMC <= ? "));
    QVariantList params = {f.typeFrom,
                           f.typeTo,
                           padTo(f.itemFrom, 16),
                           padTo(f.itemTo, 16),
                           padTo(f.componentFrom, 3),
                           padTo(f.componentTo, 3),
                           padTo(company, 2),
                           padTo(unit, 8),
                           padTo(company, 2),
                           padTo(unit, 8),
                           padTo(f.procedenceFrom, 1),
                           padTo(f.procedenceTo, 1),
                           padTo(f.familyFrom, 10),
                           padTo(f.familyTo, 10)};
    if (f.latestDateOnly) {
        sql += QStringLiteral(
            "AND ORCAORCA.AORCA_DATA = (SELECT MAX(ORNOVA.AORCA_DATA) FROM ORCAORCA ORNOVA "
            "WHERE ORNOVA.AORCA_TIPO = ORCAORCA.AORCA_TIPO "
            "AND ORNOVA.AORCA_COD_ITEM = ORCAORCA.AORCA_COD_ITEM ");
        if (!f.dateFrom.isEmpty()) {
            sql += QStringLiteral("AND ORNOVA.AORCA_DATA >= ? ");
            params << f.dateFrom;
        }
        if (!f.dateTo.isEmpty()) {
            sql += QStringLiteral("AND ORNOVA.AORCA_DATA <= ? ");
            params << f.dateTo;
        }
        sql += QStringLiteral("AND ORNOVA.AORCA_REV_ITEM = ORCAORCA.AORCA_REV_ITEM) ");
    } else {
        if (!f.dateFrom.isEmpty()) {
            sql += QStringLiteral("AND ORCAORCA.AORCA_DATA >= ? ");
            params << f.dateFrom;
        }
        if (!f.dateTo.isEmpty()) {
            sql += QStringLiteral("AND ORCAORCA.AORCA_DATA <= ? ");
            params << f.dateTo;
        }
    }
    sql += QStringLiteral("ORDER BY 1, 2, 3, 5, 4, 6");
    return StoredBudgetLines(common::ReadBounded(db, sql, params, limit));
}

std::vector<StoredBudgetLine> SelectShownBudgetsToReadjust(platform::Database& db,
                                                           const QString& company,
                                                           const QString& unit,
                                                           const ReadjustmentFilter& f, int limit,
                                                           QStringList& leftOut) {
    return ReadShownBudgetLines(
        [&](int readLimit, const StoredBudgetLine* onlyItemOf) {
            ReadjustmentFilter g = f;
            if (onlyItemOf) {
                g.familyFrom = g.familyTo = onlyItemOf->family;
                g.itemFrom = g.itemTo = onlyItemOf->item;
            }
            return SelectBudgetsToReadjust(db, company, unit, g, readLimit);
        },
        limit, leftOut);
}

double ReadjustedValue(double value, double percent) {
    const double v = value + value * percent / 100.0;
    if (v <= 0.0) return 0.0;
    return std::round(v * 100000.0) / 100000.0;
}

ReadjustmentResult ReadjustBudgets(platform::Database& db,
                                   const std::vector<StoredBudgetLine>& lines, double percent,
                                   const std::array<bool, 3>& currencies, const QString& stamp) {
    struct Update {
        QVariantList key;
        std::array<double, 3> values{};
    };
    std::vector<Update> updates;
    QSet<QString> done;
    const QString where = QStringLiteral(
        " WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM = ? AND AORCA_REV_ITEM = ? "
        "AND AORCA_DATA = ? AND AORCA_COMPONENTE = ?");
    platform::Transaction tx(db);
    for (const StoredBudgetLine& l : lines) {
        if (done.contains(keyOf(l))) continue;
        done.insert(keyOf(l));
        Update u{{l.type, l.item, l.revision, l.date, l.componentCode}};
        // The values as stored now: the percentage applies to them.
        const platform::RowSet now = db.read(
            QStringLiteral("SELECT AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 "
                           "FROM ORCAORCA") +
                where,
            u.key);
        if (now.isEmpty()) continue;
        for (int n = 0; n < 3; ++n) {
            if (!currencies[n]) continue;
            const double stored = now.value(0, n).toDouble();
            if (const auto text = common::InvalidNumber(
                    stored,
                    [n] { return QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_0%1").arg(n + 1); },
                    [&] {
                        return common::ItemWhere(l.item) + QStringLiteral(", componente ") +
                               l.componentCode.trimmed();
                    }))
                return {0, true, *text};
            u.values[n] = ReadjustedValue(stored, percent);
            if (!(u.values[n] <= MaxStoredValue)) return {0, true, {}};
        }
        updates.push_back(std::move(u));
    }
    int count = 0;
    for (const Update& u : updates) {
        QString sql = QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = ?");
        QVariantList params = {stamp};
        for (int n = 0; n < 3; ++n) {
            if (!currencies[n]) continue;
            sql += QStringLiteral(", AORCA_VALOR_UNI_0%1 = ?").arg(n + 1);
            params << u.values[n];
        }
        params << u.key;
        count += db.execute(sql + where, params) > 0 ? 1 : 0;
    }
    tx.commit();
    return {count, false, {}};
}

}  // namespace calculation
