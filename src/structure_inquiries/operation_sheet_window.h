#pragma once

#include <QString>

#include "common/child_window.h"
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
    fop::OperationRanges currentRanges() const;
    void optionClicked();

    QString unit_;
    QString sheetTimeUnits_;  // UnitMeasurePair
};

}  // namespace structure_inquiries
