#pragma once

#include <array>

#include "common/kit/parameter_band.h"
#include "common/kit/report_window.h"
#include "price_tables/price_indices.h"

class QLineEdit;

namespace common {
class FormBuilder;
}

namespace price_tables {

// The window's check of the price table: not blank, stored for the company and unit
// and with index lines; the code padded. Shared by the valued indices and the
// generation.
bool CheckIndexTable(common::FieldHost& host, QLineEdit* box, const QString& unit);

// The base of the windows over the valued indices of a price table (the valued indices
// and the generation of a price table): the family range, F2 listing the families of
// the tables' index lines, and the price table after it, laid out and declared alike.
class IndexTableWindow : public common::ReportWindow, public common::ParameterBand {
    Q_OBJECT
  public:
    QLineEdit* txtTabPreco = nullptr;

  protected:
    IndexTableWindow(const QString& formName, int functionCode, const QString& title,
                     QWidget* parent);
    // The controls: the family range and the price table.
    void addFamilyAndTable(common::FormBuilder& form);
    // Their fields, the price table leading on to `next`.
    void familyAndTableFields(QWidget* next);
};

// Valued price indices (menu 3.4): for every item of the families and items chosen,
// its latest budgeted unit cost of one type built up to a sales price through the
// index lines of a price table, in each ticked cost currency.
class frmConQvOrcFV : public IndexTableWindow {
    Q_OBJECT
  public:
    explicit frmConQvOrcFV(QWidget* parent = nullptr);
    ~frmConQvOrcFV() override;

    // txtComponenteInicial and txtComponenteFinal: the index lines.

  protected:
    void query(common::ResultTable& table) override;
    void resetControls() override;
};

}  // namespace price_tables
