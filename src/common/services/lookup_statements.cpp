#include "common/services/lookup_statements.h"

#include "common/services/session.h"

namespace common {

LookupRequest FamilyLookup(bool salesFamily, bool budgeted) {
    if (salesFamily)
        return {QStringLiteral("Selecione uma Família de Vendas"),
                budgeted
                    ? QStringLiteral("SELECT AFAVE_CODIGO AS CODIGO, AFAVE_DESCRICAO AS NOME FROM "
                                     "GRLAFAVE WHERE EXISTS (SELECT 1 FROM ORCAORCA, VNDADFIT "
                                     "WHERE AORCA_COD_ITEM = ADFIT_COD_ITEM "
                                     "AND ADFIT_FAM_VENDA = AFAVE_CODIGO) ORDER BY 1")
                    : QStringLiteral("SELECT AFAVE_CODIGO AS CODIGO, AFAVE_DESCRICAO AS NOME FROM "
                                     "GRLAFAVE WHERE EXISTS (SELECT 1 FROM VNDADFIT "
                                     "WHERE ADFIT_FAM_VENDA = AFAVE_CODIGO) ORDER BY 1"),
                {}};
    return {QStringLiteral("Selecione uma Família de Materiais"),
            budgeted
                ? QStringLiteral("SELECT ACOMC_COD_COMC AS CODIGO, ACOMC_DESCR_COMC AS NOME FROM "
                                 "GRLACOMC WHERE EXISTS (SELECT 1 FROM ORCAORCA, ENGAITCD "
                                 "WHERE AORCA_COD_ITEM = AITCD_COD_ITEM "
                                 "AND AITCD_COMMC_CODE = ACOMC_COD_COMC) ORDER BY 1")
                : QStringLiteral("SELECT ACOMC_COD_COMC AS CODIGO, ACOMC_DESCR_COMC AS NOME FROM "
                                 "GRLACOMC WHERE EXISTS (SELECT 1 FROM ENGAITCD "
                                 "WHERE AITCD_COMMC_CODE = ACOMC_COD_COMC) ORDER BY 1"),
            {}};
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

}  // namespace common
