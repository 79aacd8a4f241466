/*
 * Builds the SQL of three pick lists, each narrowed to the codes that PercFamPV already uses in
 * the given company and unit. Nothing is read here: each function returns a request whose company
 * and unit travel as bound values, filled to 2 and 8 characters.
 */
#include "budget_tables/percent_lookups.h"

#include "common/services/item_families.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"

namespace budget_tables {

using common::padTo;

common::LookupRequest PercentFamilyLookup(const QString& company, const QString& unit) {
    // The family code column is spliced in as text, since a column name cannot be bound, while the
    // two ? marks stay for the values.
    common::LookupRequest families = common::FamiliesLookup(
        true, QStringLiteral("WHERE EXISTS (SELECT 1 FROM PercFamPV WHERE PercFamPV.FAMILIA = %1 "
                             "AND PercFamPV.EMPRESA = ? AND PercFamPV.UNIDADE = ?) ")
                  .arg(common::ItemFamily(true).code));
    // Bound by position, company before unit. The assignment replaces the whole list, so a further
    // ? in the clause needs its value here too.
    families.params = {padTo(company, 2), padTo(unit, 8)};
    return families;
}

common::LookupRequest PercentTableLookup(const QString& company, const QString& unit) {
    // Two values are enough because the subquery takes company and unit from the outer row.
    return {QStringLiteral("Selecione uma Tabela de Preços"),
            QStringLiteral("SELECT TABELA_PRECO AS CODIGO, DESC_TAB_PRECO AS NOME FROM GRLATAPR "
                           "WHERE GRLATAPR.EMPRESA = ? AND GRLATAPR.UNIDADE = ? "
                           "AND EXISTS (SELECT 1 FROM PercFamPV "
                           "WHERE PercFamPV.EMPRESA = GRLATAPR.EMPRESA "
                           "AND PercFamPV.UNIDADE = GRLATAPR.UNIDADE "
                           "AND PercFamPV.TABELA_PRECO = GRLATAPR.TABELA_PRECO) ORDER BY 1"),
            {padTo(company, 2), padTo(unit, 8)}};
}

common::LookupRequest PercentLineLookup(const QString& company, const QString& unit) {
    return {QStringLiteral("Selecione um Índice de Preço"),
            QStringLiteral("SELECT ADPCO_LINHA AS CODIGO, ADPCO_DESCRICAO AS NOME FROM GRLADPCO "
                           "WHERE ADPCO_EMPRESA = ? AND ADPCO_UNIDADE = ? "
                           "AND EXISTS (SELECT 1 FROM PercFamPV "
                           "WHERE PercFamPV.EMPRESA = ADPCO_EMPRESA "
                           "AND PercFamPV.UNIDADE = ADPCO_UNIDADE "
                           "AND PercFamPV.LINHA = ADPCO_LINHA) ORDER BY 1"),
            {padTo(company, 2), padTo(unit, 8)}};
}

}  // namespace budget_tables
