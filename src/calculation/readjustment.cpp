/*
 * Selects stored budget lines and rewrites their unit values by a percentage. Both selections
 * build on one statement, and the lines they return are the input of ReadjustBudgets. That
 * function takes only the keys from them and reads the values again, in two passes within one
 * transaction: the first checks and computes, the second writes. A refusal leaves during the first
 * pass, before any UPDATE has run.
 */
#include "calculation/readjustment.h"

#include <QSet>
#include <cmath>

#include "calculation/budget_writes.h"
#include "calculation/rounding.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "platform/database_rows.h"

namespace calculation {

namespace {

using common::padTo;

// The same five columns as the WHERE of ReadjustBudgets, so equal keys mean the same stored row.
// The separator keeps neighbouring fields apart: "A" + "BC" and "AB" + "C" give different keys.
QString budgetLineKey(const StoredBudgetLine& l) {
    return QStringList{l.type, l.item, l.revision, l.date, l.componentCode}.join(u'\x1f');
}

}  // namespace

std::vector<StoredBudgetLine> SelectBudgetsToReadjust(platform::Database& db,
                                                      const QString& company, const QString& unit,
                                                      const ReadjustmentFilter& f, int limit) {
    // Lines of quantity 0 are readjusted too: their unit values are stored like any other.
    const FamilyBudgetLines readjusted{true, std::pair{f.procedenceFrom, f.procedenceTo}};
    const common::Statement statement = FamilyBudgetLinesStatement(company, unit, f, readjusted);
    return StoredBudgetLines(
        common::ReadBounded(db, statement.sql + FamilyBudgetLinesOrder, statement.params, limit));
}

std::vector<StoredBudgetLine> SelectShownBudgetsToReadjust(platform::Database& db,
                                                           const QString& company,
                                                           const QString& unit,
                                                           const ReadjustmentFilter& f, int limit,
                                                           QStringList& leftOut) {
    return ReadShownBudgetLines(
        [&](int readLimit, const StoredBudgetLine* onlyItemOf) {
            // Works on a copy: for a single item only the family and item ranges shrink to that
            // line's, while the other limits of the selection still apply.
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
    // 10 at 2.5 percent gives 10.25; 200 at -150 percent gives -100 and is stored as 0.
    if (v <= 0.0) return 0.0;
    return Rounded(v, 5);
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
        // A repeated row would not be raised twice, since every read precedes the writes, but it
        // would be counted twice.
        if (done.contains(budgetLineKey(l))) continue;
        done.insert(budgetLineKey(l));
        Update u{{l.type, l.item, l.revision, l.date, l.componentCode}};
        // The values as stored now: the percentage applies to them.
        const platform::RowSet now = db.read(
            QStringLiteral("SELECT AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 "
                           "FROM ORCAORCA") +
                where,
            u.key);
        // A row no longer stored is passed over: no refusal, and not counted.
        if (now.isEmpty()) continue;
        for (int n = 0; n < 3; ++n) {
            // Currencies not ticked are not checked either, so a NULL there refuses nothing.
            if (!currencies[n]) continue;
            // A NULL is no value to readjust: never stored as 0.
            const QVariant read = now.value(0, n);
            const double stored = platform::NumberOfValue(read);
            if (const auto text = common::NoFigure(
                    read.isNull(), stored,
                    [n] { return QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_0%1").arg(n + 1); },
                    [&] { return common::ItemComponentWhere(l.item, l.componentCode); }))
                return {0, true, *text};
            u.values[n] = ReadjustedValue(stored, percent);
            // Negated so that a NaN, for which every comparison is false, is refused too. The
            // empty text tells the caller that the size was the reason.
            if (!(u.values[n] <= MaxStoredValue)) return {0, true, {}};
        }
        updates.push_back(std::move(u));
    }
    int count = 0;
    for (const Update& u : updates) {
        QString sql = QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = ?");
        QVariantList params = {stamp};
        // Columns and parameters grow in step, the key last because WHERE closes the statement.
        // With currencies 1 and 3 ticked the order is stamp, value 1, value 3, then the five key
        // fields.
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
