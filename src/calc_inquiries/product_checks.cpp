#include "calc_inquiries/product_checks.h"

#include "common/services/session.h"
#include "common/services/text.h"

namespace calc_inquiries {

ProductChecks::ProductChecks(platform::Database& db, QString company, QString unit)
    : db_(db), company_(common::padTo(company, 2)), unit_(common::padTo(unit, 8)) {}

std::optional<ProductItem> ProductChecks::findItem(const QString& code,
                                                   bool budgetStructure) const {
    QString sql = QStringLiteral(
        "SELECT ENGAITCD.AITCD_COD_ITEM AS COD_ITEM, ENGAITCD.AITCD_DESCRICAO AS DESCRICAO, "
        " ENGAITDT.AITDT_PROCEDENCIA AS PROCEDENCIA, ENGAITCD.AITCD_UNID_MEDIDA AS UNID_MEDIDA, "
        " ENGAITDT.AITDT_RV_LIB AS RV_LIB, ADMAPEST.APEST_LT_ECONOMICO AS LT_ECONOMICO "
        " FROM ADMAPEST, ENGAITDT, ENGAITCD "
        " WHERE ENGAITCD.AITCD_COD_ITEM = ? "
        "  AND  ENGAITDT.AITDT_EMPRESA  = ? "
        "  AND  ENGAITDT.AITDT_UNIDADE  = ? "
        "  AND  ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM ");
    sql += budgetStructure ? QStringLiteral(
                                 "  AND  EXISTS (SELECT 1 FROM EstruturaOrc "
                                 " WHERE CodigoEmp     = ENGAITDT.AITDT_EMPRESA "
                                 "  AND  CodigoUnidade = ENGAITDT.AITDT_UNIDADE "
                                 "  AND  Produto       = ENGAITDT.AITDT_COD_ITEM) ")
                           : QStringLiteral(
                                 "  AND  EXISTS (SELECT 1 FROM ENGAESTE "
                                 " WHERE AESTE_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM) ");
    sql += QStringLiteral(
        "  AND  EXISTS (SELECT 1 FROM GRLAPROC "
        " WHERE APROC_CODIGO = ENGAITDT.AITDT_PROCEDENCIA "
        "  AND  APROC_TIPO IN ('F','X')) "
        "  AND  ADMAPEST.APEST_EMPRESA  = ENGAITDT.AITDT_EMPRESA "
        "  AND  ADMAPEST.APEST_UNIDADE  = ENGAITDT.AITDT_UNIDADE "
        "  AND  ADMAPEST.APEST_COD_ITEM = ENGAITDT.AITDT_COD_ITEM "
        " ORDER BY 1 ");
    const platform::RowSet rows = db_.read(sql, {common::padTo(code, 16), company_, unit_});
    if (rows.isEmpty()) return std::nullopt;
    ProductItem item;
    item.code = rows.text(0, QStringLiteral("COD_ITEM"));
    item.description = rows.text(0, QStringLiteral("DESCRICAO"));
    item.procedence = rows.text(0, QStringLiteral("PROCEDENCIA"));
    item.unitOfMeasure = rows.text(0, QStringLiteral("UNID_MEDIDA"));
    item.releasedRevision = rows.text(0, QStringLiteral("RV_LIB"));
    const QVariant batch = rows.value(0, QStringLiteral("LT_ECONOMICO"));
    item.economicBatch = batch.isNull() ? 0.0 : batch.toDouble();
    return item;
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
