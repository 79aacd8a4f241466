/*
 * Answers whether a revision or a structure exists, and builds the statements from which the user
 * picks a revision or an item. The two checks read the database at once and take any row as a yes.
 * The two lookups read nothing: they return a caption, the SQL and its values for the caller to
 * run. Codes are bound through padTo at the widths of their columns: 2 for company and revision, 8
 * for unit, 16 for item.
 */
#include "calculation/calculation_checks.h"

#include "common/services/session.h"
#include "common/services/text.h"

namespace calculation {

using common::padTo;

bool RevisionExists(platform::Database& db, const QString& item, const QString& revision) {
    return !db.read(QStringLiteral("SELECT AIREV_REV_ITEM FROM ENGAIREV "
                                   "WHERE AIREV_COD_ITEM = ? AND AIREV_REV_ITEM = ?"),
                    {padTo(item, 16), padTo(revision, 2)})
                .isEmpty();
}

bool StructureExists(platform::Database& db, const QString& company, const QString& unit,
                     const QString& item, const QString& revision, bool budgetStructure) {
    // Budget structures are kept by company and unit, so all four keys are bound; the engineering
    // table is asked by item and revision alone, and company and unit play no part there.
    if (budgetStructure)
        return !db.read(QStringLiteral("SELECT Produto FROM EstruturaOrc WHERE CodigoEmp = ? "
                                       "AND CodigoUnidade = ? AND Produto = ? AND RevProd = ?"),
                        {padTo(company, 2), padTo(unit, 8), padTo(item, 16), padTo(revision, 2)})
                    .isEmpty();
    return !db.read(QStringLiteral("SELECT AESTE_COD_PRODUTO FROM ENGAESTE "
                                   "WHERE AESTE_COD_PRODUTO = ? AND AESTE_REV_PRODUTO = ?"),
                    {padTo(item, 16), padTo(revision, 2)})
                .isEmpty();
}

LookupStatement RevisionLookup(const QString& item, const QString& dbKind) {
    const bool plus = dbKind == u"SQLSERVER" || dbKind == u"SYBASESRV";
    // Turns a stored YYYYMMDD text into DD/MM/YYYY inside the statement: 20240315 is cut at 7, 5
    // and 1 into 15/03/2024. The two server kinds named above join texts with + and SUBSTRING, the
    // others with || and SUBSTR.
    const QString date =
        plus ? QStringLiteral(
                   "SUBSTRING(AIREV_DATA_REVISAO,7,2)+'/'+SUBSTRING(AIREV_DATA_REVISAO,"
                   "5,2)+'/'+SUBSTRING(AIREV_DATA_REVISAO,1,4)")
             : QStringLiteral(
                   "SUBSTR(AIREV_DATA_REVISAO,7,2)||'/'||SUBSTR(AIREV_DATA_REVISAO,5,"
                   "2)||'/'||SUBSTR(AIREV_DATA_REVISAO,1,4)");
    return {QStringLiteral("Selecione uma revisão para o item"),
            QStringLiteral("SELECT AIREV_REV_ITEM AS CODIGO, ") + date +
                QStringLiteral(" AS NOME FROM ENGAIREV WHERE AIREV_COD_ITEM = ? ORDER BY 1"),
            {padTo(item, 16)}};
}

LookupStatement CalculableItemLookup(const QString& company, const QString& unit,
                                     bool budgetStructure) {
    QString sql =
        QStringLiteral("SELECT AITCD_COD_ITEM AS CODIGO, AITCD_DESCRICAO AS NOME FROM ENGAITCD ");
    // Both conditions take company first and unit second, so the one list of values below fits
    // either; keep that order when changing them. EXISTS lists an item once however many lines its
    // structure has. The structure's revision must equal AITDT_RV_LIB: an item with 02 there and a
    // structure only for 01 is left out.
    sql += budgetStructure
               ? QStringLiteral(
                     "WHERE EXISTS (SELECT 1 FROM EstruturaOrc, ENGAITDT "
                     "WHERE EstruturaOrc.CodigoEmp = ? AND EstruturaOrc.CodigoUnidade = ? "
                     "AND EstruturaOrc.Produto = ENGAITCD.AITCD_COD_ITEM "
                     "AND ENGAITDT.AITDT_EMPRESA = EstruturaOrc.CodigoEmp "
                     "AND ENGAITDT.AITDT_UNIDADE = EstruturaOrc.CodigoUnidade "
                     "AND ENGAITDT.AITDT_COD_ITEM = EstruturaOrc.Produto "
                     "AND ENGAITDT.AITDT_RV_LIB = EstruturaOrc.RevProd) ")
               : QStringLiteral(
                     "WHERE EXISTS (SELECT 1 FROM ENGAESTE, ENGAITDT "
                     "WHERE ENGAESTE.AESTE_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM "
                     "AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "
                     "AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
                     "AND ENGAESTE.AESTE_REV_PRODUTO = ENGAITDT.AITDT_RV_LIB) ");
    sql += QStringLiteral("ORDER BY 1");
    return {
        QStringLiteral("Selecione um Código de Item"), sql, {padTo(company, 2), padTo(unit, 8)}};
}

}  // namespace calculation
