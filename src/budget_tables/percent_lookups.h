#pragma once

#include <QString>

#include "common/services/statement.h"

// The pick lists of the price-formation percentages' selections (the report of the
// percentages and the valued price indices), values bound.
namespace budget_tables {

// The sales families, price tables and index lines that have price-formation lines
// (PercFamPV) in the company and unit.
common::LookupRequest PercentFamilyLookup(const QString& company, const QString& unit);
common::LookupRequest PercentTableLookup(const QString& company, const QString& unit);
common::LookupRequest PercentLineLookup(const QString& company, const QString& unit);

}  // namespace budget_tables
