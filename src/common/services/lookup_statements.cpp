#include "common/services/lookup_statements.h"

#include "common/services/item_families.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"

namespace common {

LookupRequest FamiliesLookup(bool salesFamily, const QString& where) {
    return {salesFamily ? QStringLiteral("Selecione uma Família de Vendas")
                        : QStringLiteral("Selecione uma Família de Materiais"),
            ItemFamily(salesFamily).pickList() + where + QStringLiteral("ORDER BY 1"),
            {}};
}

LookupRequest FamilyLookup(bool salesFamily, bool budgeted) {
    const ItemFamilySql& family = ItemFamily(salesFamily);
    return FamiliesLookup(salesFamily,
                          budgeted ? family.withItems(QStringLiteral("ORCAORCA"),
                                                      QStringLiteral("ORCAORCA.AORCA_COD_ITEM"))
                                   : family.withItems());
}

LookupRequest ApplicationLookup(const QString& company, const QString& unit) {
    return {QStringLiteral("Selecione uma Aplicação"),
            QStringLiteral("SELECT AAPLC_CODIGO AS CODIGO, AAPLC_DESCRICAO AS NOME FROM GRLAAPLC "
                           "WHERE EXISTS (SELECT 1 FROM ORCAORPR "
                           "WHERE ORCAORPR.AORPR_EMPRESA = ? AND ORCAORPR.AORPR_UNIDADE = ? "
                           "AND ORCAORPR.AORPR_APLICACAO = AAPLC_CODIGO) ORDER BY 1"),
            {padTo(company, 2), padTo(unit, 8)}};
}

LookupRequest ProcedenceLookup() {
    return {QStringLiteral("Selecione uma Procedência"),
            QStringLiteral(
                "SELECT APROC_CODIGO AS CODIGO, APROC_DESCRICAO AS NOME FROM GRLAPROC ORDER BY 1"),
            {}};
}

LookupRequest ComponentLookup() {
    return {QStringLiteral("Selecione um Componente de Custo"),
            QStringLiteral("SELECT DISTINCT ACMPC_CODIGO AS CODIGO, ACMPC_ABREVIADA AS NOME "
                           "FROM GRLACMPC WHERE EXISTS (SELECT 1 FROM ORCAORCA "
                           "WHERE ORCAORCA.AORCA_COMPONENTE = ACMPC_CODIGO) ORDER BY 1"),
            {}};
}

LookupRequest RevisionLookup(const QString& item, RevisionsListed listed) {
    const QString cat = SqlConcat();
    const QString sub = SqlSubstr();
    QString sql = QStringLiteral(
                      "SELECT AIREV_REV_ITEM AS CODIGO, %1(AIREV_DATA_REVISAO,7,2)%2'/'%2"
                      "%1(AIREV_DATA_REVISAO,5,2)%2'/'%2%1(AIREV_DATA_REVISAO,1,4) AS NOME "
                      "FROM ENGAIREV WHERE AIREV_COD_ITEM = ? ")
                      .arg(sub, cat);
    if (listed == RevisionsListed::WithBudget)
        sql += QStringLiteral(
            "AND EXISTS (SELECT 1 FROM ORCAORCA WHERE AORCA_COD_ITEM = AIREV_COD_ITEM "
            "AND AORCA_REV_ITEM = AIREV_REV_ITEM) ");
    sql += QStringLiteral("ORDER BY 1");
    return {QStringLiteral("Selecione uma revisão para o item"), sql, {padTo(item, ItemWidth)}};
}

LookupRequest CalculableItemLookup(const QString& company, const QString& unit,
                                   bool budgetStructure) {
    QString sql =
        QStringLiteral("SELECT AITCD_COD_ITEM AS CODIGO, AITCD_DESCRICAO AS NOME FROM ENGAITCD ");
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

}  // namespace common
