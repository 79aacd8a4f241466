/*
 * Lists the cost components of one company and unit, reading them row by row into plain structs.
 */
#include "common/services/cost_components.h"

#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "platform/database.h"

namespace common {

std::vector<CostComponent> CompanyCostComponents(platform::Database& db, const QString& company,
                                                 const QString& unit) {
    std::vector<CostComponent> components;
    db.readEach(QStringLiteral("SELECT ACMPC_CODIGO, ACMPC_ABREVIADA FROM GRLACMPC "
                               "WHERE ACMPC_EMPRESA = ? AND ACMPC_UNIDADE = ? ORDER BY 1"),
                {padTo(company, 2), padTo(unit, 8)}, [&](const QVariantList& r) {
                    // The indexes follow the order of the SELECT list, and the sorting by its
                    // first column; change them together.
                    components.push_back({text(r[0]), text(r[1])});
                });
    return components;
}

}  // namespace common
