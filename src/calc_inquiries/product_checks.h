#pragma once

#include <QString>
#include <optional>

#include "common/services/item_records.h"
#include "platform/database.h"

namespace calc_inquiries {

// What the item check of an inquiry of one product reads of the item: it must be an
// item of the company and unit with stock data, origin class F or X and a structure
// in the chosen source.
using ProductItem = common::ItemRecord;

// The statements of the product fields (item, revision) of the calculation inquiries,
// every value bound.
class ProductChecks {
  public:
    ProductChecks(platform::Database& db, QString company, QString unit);

    std::optional<ProductItem> findItem(const QString& code, bool budgetStructure) const;
    bool revisionExists(const QString& item, const QString& revision) const;
    bool structureExists(const QString& item, const QString& revision, bool budgetStructure) const;

  private:
    platform::Database& db_;
    QString company_;
    QString unit_;
};

}  // namespace calc_inquiries
