#include "common/services/item_families.h"

namespace common {

const ItemFamilySql& ItemFamily(bool salesFamily) {
    static const ItemFamilySql sales{
        QStringLiteral("GRLAFAVE.AFAVE_CODIGO"), QStringLiteral("GRLAFAVE.AFAVE_DESCRICAO"),
        QStringLiteral("VNDADFIT, GRLAFAVE"),
        QStringLiteral("AND VNDADFIT.ADFIT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
                       "AND VNDADFIT.ADFIT_FAM_VENDA = GRLAFAVE.AFAVE_CODIGO "
                       "AND GRLAFAVE.AFAVE_CODIGO >= ? AND GRLAFAVE.AFAVE_CODIGO <= ? ")};
    static const ItemFamilySql materials{
        QStringLiteral("GRLACOMC.ACOMC_COD_COMC"), QStringLiteral("GRLACOMC.ACOMC_DESCR_COMC"),
        QStringLiteral("GRLACOMC"),
        QStringLiteral("AND ENGAITCD.AITCD_COMMC_CODE = GRLACOMC.ACOMC_COD_COMC "
                       "AND GRLACOMC.ACOMC_COD_COMC >= ? AND GRLACOMC.ACOMC_COD_COMC <= ? ")};
    return salesFamily ? sales : materials;
}

const ItemFamilySql& ItemFamilyCode(bool salesFamily) {
    static const ItemFamilySql sales{
        QStringLiteral("VNDADFIT.ADFIT_FAM_VENDA"), QString(), QStringLiteral("VNDADFIT"),
        QStringLiteral("AND VNDADFIT.ADFIT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM "
                       "AND VNDADFIT.ADFIT_FAM_VENDA >= ? AND VNDADFIT.ADFIT_FAM_VENDA <= ? ")};
    static const ItemFamilySql materials{
        QStringLiteral("ENGAITCD.AITCD_COMMC_CODE"), QString(), QString(),
        QStringLiteral("AND ENGAITCD.AITCD_COMMC_CODE >= ? AND ENGAITCD.AITCD_COMMC_CODE <= ? ")};
    return salesFamily ? sales : materials;
}

}  // namespace common
