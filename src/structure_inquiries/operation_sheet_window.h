#pragma once

#include <QString>
#include <optional>

#include "common/kit/child_window.h"
#include "common/services/statement.h"
#include "structure_inquiries/operation_sheet.h"

class QCheckBox;
class QLineEdit;

namespace structure_inquiries {

// The operation-sheet inquiry (menu 3.1.6): the operations of the budget or the
// engineering operation sheets of a range of families, items, revisions and
// sub-centres, grouped by family and item with their counts.
class frmConQvFop : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmConQvFop(QWidget* parent = nullptr);

    QLineEdit* txtFamiliaInicial = nullptr;
    QLineEdit* txtFamiliaFinal = nullptr;
    QLineEdit* txtCodigoItemInicial = nullptr;
    QLineEdit* txtCodigoItemFinal = nullptr;
    QLineEdit* txtRevisaoInicial = nullptr;  // txtRevisãoInicial
    QLineEdit* txtRevisaoFinal = nullptr;    // txtRevisãoFinal
    QLineEdit* txtSubcentroInicial = nullptr;
    QLineEdit* txtSubcentroFinal = nullptr;
    QCheckBox* chkUltRev = nullptr;
    QCheckBox* chkFolhaOrc = nullptr;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;

  private:
    // The controls, top to bottom.
    void buildForm();
    // The range fields with their hints, look-ups and order tests, and the options.
    void declareFields();
    // The printout, headed by the ranges of the result shown.
    void declarePrintout();
    // The pick lists of families and sub-centres that have operations in the chosen
    // sheets.
    std::optional<common::LookupRequest> familyLookup() const;
    std::optional<common::LookupRequest> subcentreLookup() const;
    fop::OperationRanges currentRanges() const;

    QString unit_;
    QString sheetTimeUnits_;  // UnitMeasurePair
};

}  // namespace structure_inquiries
