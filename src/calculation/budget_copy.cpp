#include "calculation/budget_copy.h"

namespace calculation {

namespace {

const char* const Columns =
    "AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
    "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
    "AORCA_VALOR_UNI_03";

}  // namespace

long CopyBudgetWrites(platform::NativeConnection& native,
                      const std::vector<const BudgetWrite*>& order,
                      const std::function<bool(const BudgetWrite&)>& sent, bool& tableMade,
                      long& statements) {
    const QString columns = QLatin1String(Columns);
    long removals = 0, stores = 0;
    for (const BudgetWrite* w : order) {
        if (!sent(*w)) continue;
        ++(w->remove ? removals : stores);
    }
    if (removals + stores == 0) return 0;
    {
        // The rows' table, of the budget table's own column types (no conversion
        // when they move over), gone at the commit: made once a transaction.
        if (!tableMade)
            native.execute(QStringLiteral("CREATE TEMPORARY TABLE custo_budget_rows ON COMMIT DROP "
                                          "AS SELECT ") +
                           columns +
                           QStringLiteral(", TRUE AS removal FROM ORCAORCA WITH NO DATA"));
        tableMade = true;
        // In key order, as the caller sorted them: the inserts then reach the
        // table's index in its order.
        auto at = order.begin();
        native.copyIn(QStringLiteral("custo_budget_rows"),
                      (columns + QStringLiteral(", removal")).split(QStringLiteral(", ")),
                      [&](QVariantList& v) {
                          while (at != order.end() && !sent(**at)) ++at;
                          if (at == order.end()) return false;
                          const BudgetWrite& w = **at++;
                          const BudgetKey& k = w.key;
                          v = {k.type, k.item, k.revision, k.date, k.component};
                          if (w.remove)
                              v << QVariant() << QVariant() << QVariant() << QVariant()
                                << QVariant() << true;
                          else
                              v << w.lastUpdate << w.quantity << w.values[0] << w.values[1]
                                << w.values[2] << false;
                          return true;
                      });
        statements += 2;
        if (removals > 0) {
            native.execute(QStringLiteral(
                "DELETE FROM ORCAORCA o USING custo_budget_rows r WHERE r.removal "
                "AND o.AORCA_TIPO = r.AORCA_TIPO AND o.AORCA_COD_ITEM = r.AORCA_COD_ITEM "
                "AND o.AORCA_REV_ITEM = r.AORCA_REV_ITEM AND o.AORCA_DATA = r.AORCA_DATA "
                "AND o.AORCA_COMPONENTE = r.AORCA_COMPONENTE"));
            ++statements;
        }
        long stored = 0;
        if (stores > 0) {
            stored = native.execute(
                QStringLiteral("INSERT INTO ORCAORCA (") + columns + QStringLiteral(") SELECT ") +
                columns +
                QStringLiteral(" FROM custo_budget_rows WHERE NOT removal "
                               "ON CONFLICT (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, "
                               "AORCA_DATA, AORCA_COMPONENTE) DO UPDATE SET "
                               "AORCA_DT_ULT_ATUAL = excluded.AORCA_DT_ULT_ATUAL, "
                               "AORCA_QTD_ORCADA = excluded.AORCA_QTD_ORCADA, "
                               "AORCA_VALOR_UNI_01 = excluded.AORCA_VALOR_UNI_01, "
                               "AORCA_VALOR_UNI_02 = excluded.AORCA_VALOR_UNI_02, "
                               "AORCA_VALOR_UNI_03 = excluded.AORCA_VALOR_UNI_03"));
            ++statements;
        }
        // Emptied for the next sending of the transaction.
        native.execute(QStringLiteral("TRUNCATE custo_budget_rows"));
        ++statements;
        return stored;
    }
}

}  // namespace calculation
