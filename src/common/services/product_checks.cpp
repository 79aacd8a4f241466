/*
 * Looks up the item a product field names and chooses the refusal of its revision, both against
 * the structure source set in ProductSource.
 */
#include "common/services/product_checks.h"

namespace common {

std::optional<ItemRecord> ReadProduct(platform::Database& db, const ProductSource& source,
                                      const QString& code) {
    return ReadItem(db, source.company, source.unit, code,
                    CalculableConditions(source.budgetStructure));
}

QString ProductRevisionRefusal(platform::Database& db, const ProductSource& source,
                               const QString& item, const QString& revision) {
    // The revision is tested first, so an unregistered one gets its own message, not the one about
    // a missing structure.
    if (!RevisionExists(db, item, revision)) return RevisionNotFoundMessage;
    if (!StructureExists(db, source.company, source.unit, item, revision, source.budgetStructure))
        return StructureNotFoundMessage;
    return {};
}

}  // namespace common
