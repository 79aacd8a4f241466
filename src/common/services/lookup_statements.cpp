/*
 * Builds pick-list requests: a caption, the text of a SELECT and the values for its question
 * marks. Nothing here reads the database; the caller runs what it gets back. Values are matched to
 * the question marks by position, so wherever a condition is added to the text its values must
 * join the list in the same order. Table and column names are spliced in from constants of the
 * program, while company, unit and item are bound, padded to fixed widths. FamilyLookup goes
 * through FamiliesLookup, and RevisionLookup takes its conditions from a table of uses.
 */
#include "common/services/lookup_statements.h"

#include "common/services/item_families.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"

namespace common {

// `where` is spliced in as it stands, straight before ORDER BY, so it must end with a blank, and
// since the value list is empty it cannot contain a question mark.
LookupRequest FamiliesLookup(bool salesFamily, const QString& where) {
    return {salesFamily ? QStringLiteral("Selecione uma Família de Vendas")
                        : QStringLiteral("Selecione uma Família de Materiais"),
            ItemFamily(salesFamily).pickList() + where + QStringLiteral("ORDER BY 1"),
            {}};
}

// Only the clause differs between the two cases: with `budgeted` the family's items are looked for
// through ORCAORCA and its item column.
LookupRequest FamilyLookup(bool salesFamily, bool budgeted) {
    const ItemFamilySql& family = ItemFamily(salesFamily);
    return FamiliesLookup(salesFamily,
                          budgeted ? family.withItems(QStringLiteral("ORCAORCA"),
                                                      QStringLiteral("ORCAORCA.AORCA_COD_ITEM"))
                                   : family.withItems());
}

// EXISTS lists an application once, however many ORCAORPR lines it has. The two values follow the
// order of the question marks, company and then unit.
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

// DISTINCT works on code and short name together: a code stored with two different short names is
// listed twice.
LookupRequest ComponentLookup() {
    return {QStringLiteral("Selecione um Componente de Custo"),
            QStringLiteral("SELECT DISTINCT ACMPC_CODIGO AS CODIGO, ACMPC_ABREVIADA AS NOME "
                           "FROM GRLACMPC WHERE EXISTS (SELECT 1 FROM ORCAORCA "
                           "WHERE ORCAORCA.AORCA_COMPONENTE = ACMPC_CODIGO) ORDER BY 1"),
            {}};
}

namespace {

// A table a listed revision must be found in with its item: its item and revision
// columns and, for a table kept by company and unit, those columns.
struct RevisionUse {
    // `company` and `unit` go together: RevisionLookup tests only `company` and then uses both, so
    // a row sets both or leaves both null.
    RevisionsListed listed;
    const char* table;
    const char* item;
    const char* revision;
    const char* company = nullptr;
    const char* unit = nullptr;
};

// RevisionsListed::All has no row, so it adds no condition. A new kind of list needs its row here;
// without one RevisionLookup offers all the item's revisions and nothing tells of it.
constexpr RevisionUse RevisionUses[] = {
    {RevisionsListed::WithBudget, "ORCAORCA", "AORCA_COD_ITEM", "AORCA_REV_ITEM"},
    {RevisionsListed::WithApplicationBudget, "ORCAORPR", "AORPR_COD_PRODUTO", "AORPR_REV_PRODUTO",
     "AORPR_EMPRESA", "AORPR_UNIDADE"},
    {RevisionsListed::WithEngineeringSheet, "ENGAFOSC", "AFOSC_COD_ITEM", "AFOSC_REV_ITEM"},
    {RevisionsListed::WithBudgetSheet, "FolhaOperOrc", "CodigoItem", "RevItem", "CodigoEmp",
     "CodigoUnidade"},
    {RevisionsListed::AsStructureProduct, "EstruturaOrc", "Produto", "RevProd", "CodigoEmp",
     "CodigoUnidade"},
    {RevisionsListed::AsStructureComponent, "EstruturaOrc", "Componente", "RevComp", "CodigoEmp",
     "CodigoUnidade"},
};

}  // namespace

// Starts from all the item's revisions and narrows them with the EXISTS clause of the matching
// use. Company and unit matter only for uses that name those columns; left at their defaults
// there, they are bound as blanks.
LookupRequest RevisionLookup(const QString& item, RevisionsListed listed, const QString& company,
                             const QString& unit) {
    const QString cat = SqlConcat();
    const QString sub = SqlSubstr();
    // %1 is the substring function and %2 the concatenation operator of the database in use. The
    // date is stored as YYYYMMDD: from 20240315 the pieces 15, 03 and 2024 are cut and joined to
    // 15/03/2024.
    LookupRequest request{
        QStringLiteral("Selecione uma revisão para o item"),
        QStringLiteral("SELECT AIREV_REV_ITEM AS CODIGO, %1(AIREV_DATA_REVISAO,7,2)%2'/'%2"
                       "%1(AIREV_DATA_REVISAO,5,2)%2'/'%2%1(AIREV_DATA_REVISAO,1,4) AS NOME "
                       "FROM ENGAIREV WHERE AIREV_COD_ITEM = ? ")
            .arg(sub, cat),
        {padTo(item, ItemWidth)}};
    for (const RevisionUse& use : RevisionUses) {
        if (use.listed != listed) continue;
        request.sql +=
            QStringLiteral("AND EXISTS (SELECT 1 FROM %1 WHERE ").arg(QLatin1String(use.table));
        // These question marks come after the item's, so the list reads item, company, unit. The
        // item and revision of the use are compared with columns of the outer row and need no
        // value.
        if (use.company) {
            request.sql += QStringLiteral("%1 = ? AND %2 = ? AND ")
                               .arg(QLatin1String(use.company), QLatin1String(use.unit));
            request.params << padTo(company, 2) << padTo(unit, 8);
        }
        // The bracket closes the EXISTS opened above, and the blank after it keeps ORDER BY apart.
        request.sql += QStringLiteral("%1 = AIREV_COD_ITEM AND %2 = AIREV_REV_ITEM) ")
                           .arg(QLatin1String(use.item), QLatin1String(use.revision));
    }
    request.sql += QStringLiteral("ORDER BY 1");
    return request;
}

// The name is a constant, so DISTINCT reduces the list to one line for each revision code, however
// many items share it.
LookupRequest AnyRevisionLookup(const QString& caption) {
    return {caption,
            QStringLiteral("SELECT DISTINCT AIREV_REV_ITEM AS CODIGO, ' ' AS NOME FROM ENGAIREV "
                           "ORDER BY 1"),
            {}};
}

// Both sources tie the structure's revision to AITDT_RV_LIB of the company and unit. The budget
// structure has its own company and unit columns; ENGAESTE is matched by item and revision alone,
// and the company and unit are asked of ENGAITDT.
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
    // One value list serves both texts because each has exactly two question marks, company before
    // unit. A change to either branch must keep that.
    return {
        QStringLiteral("Selecione um Código de Item"), sql, {padTo(company, 2), padTo(unit, 8)}};
}

}  // namespace common
