#pragma once

#include <vector>

#include "budget_tables/price_percent_store.h"
#include "budget_tables/value_grid_view.h"

namespace budget_tables {

// grdCadOrca of the price-formation percentages: one row per index line of the
// company and unit (all of them), the columns "Percentual" and "Valor Adicional"; a
// line holds one or the other.
class PriceLineGridView : public ValueGridView {
    Q_OBJECT
  public:
    explicit PriceLineGridView(QWidget* parent);

    // The index lines read again, every value "0".
    void load(platform::Database& db, const QString& company, const QString& unit);
    bool noLines() const;
    // The stored rows of a pair in the rows of their lines (the others "0").
    void showStored(const std::vector<PriceLineRow>& rows);
    std::vector<PriceLineEntry> entries() const;

  private:
    PriceLineGrid& lines() const;
};

}  // namespace budget_tables
