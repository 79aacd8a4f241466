#include "calc_inquiries/product_checks.h"

#include "common/services/session.h"
#include "common/services/text.h"

namespace calc_inquiries {

ProductChecks::ProductChecks(platform::Database& db, QString company, QString unit)
    : db_(db), company_(common::padTo(company, 2)), unit_(common::padTo(unit, 8)) {}

std::optional<ProductItem> ProductChecks::findItem(const QString& code,
                                                   bool budgetStructure) const {
    return common::ReadItem(db_, company_, unit_, code,
                            common::CalculableConditions(budgetStructure));
}

bool ProductChecks::revisionExists(const QString& item, const QString& revision) const {
    return !db_.read(QStringLiteral("SELECT AIREV_REV_ITEM FROM ENGAIREV "
                                    " WHERE AIREV_COD_ITEM = ? AND AIREV_REV_ITEM = ? "),
                     {common::padTo(item, 16), common::padTo(revision, 2)})
                .isEmpty();
}

bool ProductChecks::structureExists(const QString& item, const QString& revision,
                                    bool budgetStructure) const {
    if (budgetStructure)
        return !db_.read(QStringLiteral("SELECT Produto FROM EstruturaOrc "
                                        " WHERE CodigoEmp = ? AND CodigoUnidade = ? "
                                        "  AND Produto = ? AND RevProd = ? "),
                         {company_, unit_, common::padTo(item, 16), common::padTo(revision, 2)})
                    .isEmpty();
    return !db_.read(QStringLiteral("SELECT AESTE_COD_PRODUTO FROM ENGAESTE "
                                    " WHERE AESTE_COD_PRODUTO = ? AND AESTE_REV_PRODUTO = ? "),
                     {common::padTo(item, 16), common::padTo(revision, 2)})
                .isEmpty();
}

common::LookupRequest ProductChecks::revisionLookup(const QString& item,
                                                    const QString& dbKind) const {
    const bool plus = dbKind == QLatin1String("SQLSERVER") || dbKind == QLatin1String("SYBASESRV");
    const QString date =
        plus ? QStringLiteral(
                   " SUBSTRING(AIREV_DATA_REVISAO,7,2)+'/'+SUBSTRING(AIREV_DATA_REVISAO,5,2)+'/'+"
                   "SUBSTRING(AIREV_DATA_REVISAO,1,4) as Nome ")
             : QStringLiteral(
                   " SUBSTR(AIREV_DATA_REVISAO,7,2)||'/'||SUBSTR(AIREV_DATA_REVISAO,5,2)||'/'||"
                   "SUBSTR(AIREV_DATA_REVISAO,1,4) as Nome ");
    return {QStringLiteral("Selecione uma revisão para o item"),
            QStringLiteral("SELECT AIREV_REV_ITEM as Codigo, ") + date +
                QStringLiteral(" FROM ENGAIREV  WHERE AIREV_COD_ITEM = ? ORDER BY 1 "),
            {common::padTo(item, 16)}};
}

}  // namespace calc_inquiries
