#pragma once

#include <array>

#include "common/kit/parameter_band.h"
#include "common/kit/report_window.h"
#include "price_tables/price_indices.h"

class QLineEdit;

namespace price_tables {

// The window's check of the price table: not blank, stored for the company and unit
// and with index lines; the code padded. Shared by the valued indices and the
// generation.
bool CheckIndexTable(common::FieldHost& host, QLineEdit* box, const QString& unit);

// Valued price indices (menu 3.4): for every item of the families and items chosen,
// its latest budgeted unit cost of one type built up to a sales price through the
// index lines of a price table, in each ticked cost currency.
class frmConQvOrcFV : public common::ReportWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    explicit frmConQvOrcFV(QWidget* parent = nullptr);
    ~frmConQvOrcFV() override;

    QLineEdit* txtTabPreco;
    // txtComponenteInicial and txtComponenteFinal: the index lines.

  protected:
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    std::array<bool, 3> ticked() const;
};

}  // namespace price_tables
