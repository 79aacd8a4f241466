/*
 * Runs the cost engine over a range or a single item, and tells which NULL values may have kept
 * items out of a range. Both runs build their own in-memory inputs and batch writer, fill the
 * inputs, and only then hand them to the engine, which reads from the one and stores through the
 * other. NoValueLeavingOut stands apart from the runs: one query and a pass over its rows.
 */
#include "calculation/window_runs.h"

#include "common/services/item_families.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"

namespace calculation {

RunResult RunRange(platform::Database& db, const CostSettings& settings, const QString& dbKind,
                   const CalculationRequest& request, const RangeSelection& ranges) {
    MemoryInputs inputs(db, settings.company, settings.unit, dbKind);
    // The selection is kept: the engine's own asks for it again are answered from it.
    inputs.preloadRange(request.budgetType, ranges, request.sources);
    BatchBudgetWriter writer(db);
    return CostEngine(settings, inputs, writer).calculateRange(request, ranges);
}

void LimitToProduct(MemoryInputs& inputs, const QString& item, const QString& revision,
                    const Sources& sources) {
    std::vector<Product> products;
    if (std::optional<Product> product = inputs.findProduct(item, revision, sources))
        products.push_back(*product);
    // Called even when no product was found: the empty list then holds the inputs to no product,
    // where skipping the call would leave them without a limit.
    inputs.limitTo(products);
}

QStringList NoValueLeavingOut(platform::Database& db, const QString& company, const QString& unit,
                              const RangeSelection& ranges, const Sources& sources) {
    // Gives the table and column names of the family kind the ranges bound. They are spliced into
    // the statement because names cannot be bound as parameters; the range ends, company and unit
    // are bound.
    const common::ItemFamilySql& family = common::ItemFamily(ranges.salesFamily);
    // The family code as the item's own row holds it; a sales family without its row
    // is an item of no sales family, which no value of the row made so.
    const QString familyColumn =
        ranges.salesFamily ? QStringLiteral("(SELECT MIN(CASE WHEN ") + family.itemFamily +
                                 QStringLiteral(" IS NULL THEN 0 ELSE 1 END) FROM ") +
                                 family.itemTable + QStringLiteral(" WHERE ") + family.itemCode +
                                 QStringLiteral(" = ENGAITCD.AITCD_COD_ITEM)")
                           : QStringLiteral("CASE WHEN ") + family.itemFamily +
                                 QStringLiteral(" IS NULL THEN 0 ELSE 1 END");
    // The budget structure is matched by company, unit and product, the other by product alone.
    // Neither looks at the revision, so a structure at any revision is enough.
    const QString structure =
        sources.budgetStructure
            ? QStringLiteral(
                  "EXISTS (SELECT 1 FROM EstruturaOrc WHERE CodigoEmp = "
                  "ENGAITDT.AITDT_EMPRESA AND CodigoUnidade = ENGAITDT.AITDT_UNIDADE "
                  "AND Produto = ENGAITDT.AITDT_COD_ITEM)")
            : QStringLiteral(
                  "EXISTS (SELECT 1 FROM ENGAESTE WHERE AESTE_COD_PRODUTO = "
                  "ENGAITCD.AITCD_COD_ITEM)");
    // Each value comes back as a flag, 0 for NULL and 1 otherwise. For a sales family, MIN gives 0
    // as soon as one of the item's rows holds NULL, and is itself NULL when the item has no row.
    // The range ends are padded to 16 characters before they are compared with the item codes, and
    // the parameters follow the order of the question marks.
    const platform::RowSet rows = db.read(
        QStringLiteral("SELECT ENGAITCD.AITCD_COD_ITEM, CASE WHEN ENGAITDT.AITDT_PROCEDENCIA IS "
                       "NULL THEN 0 ELSE 1 END, CASE WHEN ENGAITDT.AITDT_RV_LIB IS NULL THEN 0 "
                       "ELSE 1 END, ") +
            familyColumn +
            QStringLiteral(" FROM ENGAITDT, ENGAITCD "
                           " WHERE ENGAITCD.AITCD_COD_ITEM >= ? AND ENGAITCD.AITCD_COD_ITEM <= ? "
                           "  AND ENGAITDT.AITDT_EMPRESA = ? AND ENGAITDT.AITDT_UNIDADE = ? "
                           "  AND ENGAITDT.AITDT_COD_ITEM = ENGAITCD.AITCD_COD_ITEM AND ") +
            structure + QStringLiteral(" ORDER BY 1"),
        {common::padTo(ranges.itemFrom, 16), common::padTo(ranges.itemTo, 16), company, unit});
    QStringList why;
    // The tests are independent, so one item may add up to three texts: flags 0, 1, 0 name its
    // origin and its family.
    for (const QVariantList& r : rows.rows()) {
        const QString item = common::ItemWhere(r[0].toString());
        if (r[1].toInt() == 0)
            why << common::NullNumberText(QStringLiteral("ENGAITDT.AITDT_PROCEDENCIA"), item);
        if (r[2].toInt() == 0)
            why << common::NullNumberText(QStringLiteral("ENGAITDT.AITDT_RV_LIB"), item);
        // isNull has to come first: toInt turns a NULL flag into 0, and an item without a sales
        // family row would be named as having a NULL family.
        if (!r[3].isNull() && r[3].toInt() == 0)
            why << common::NullNumberText(family.itemFamily, item);
    }
    return why;
}

RunResult RunItem(platform::Database& db, const CostSettings& settings, const QString& dbKind,
                  const CalculationRequest& request, const QString& item, const QString& revision) {
    MemoryInputs inputs(db, settings.company, settings.unit, dbKind);
    // Set before the preload, so that the preload reads for this product and not for every one.
    LimitToProduct(inputs, item, revision, request.sources);
    inputs.preload(request.budgetType, request.sources);
    BatchBudgetWriter writer(db);
    return CostEngine(settings, inputs, writer).calculateItem(request, item, revision);
}

}  // namespace calculation
