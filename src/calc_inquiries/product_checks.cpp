/*
 * Answers whether an item, its revision and its structure exist, by handing keys padded once in
 * the constructor to the shared item-record functions.
 */
#include "calc_inquiries/product_checks.h"

#include "common/services/item_records.h"
#include "common/services/session.h"

namespace calc_inquiries {

// The database is held by reference and has to outlive this object.
ProductChecks::ProductChecks(platform::Database& db, QString company, QString unit)
    : db_(db), company_(common::padTo(company, 2)), unit_(common::padTo(unit, 8)) {}

std::optional<ProductItem> ProductChecks::findItem(const QString& code,
                                                   bool budgetStructure) const {
    return common::ReadItem(db_, company_, unit_, code,
                            common::CalculableConditions(budgetStructure));
}

// Unlike the other two checks, this one does not narrow by company or unit.
bool ProductChecks::revisionExists(const QString& item, const QString& revision) const {
    return common::RevisionExists(db_, item, revision);
}

bool ProductChecks::structureExists(const QString& item, const QString& revision,
                                    bool budgetStructure) const {
    return common::StructureExists(db_, company_, unit_, item, revision, budgetStructure);
}

}  // namespace calc_inquiries
