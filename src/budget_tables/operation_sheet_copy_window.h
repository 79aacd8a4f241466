#pragma once

#include <QString>

#include "common/kit/child_window.h"

class QCheckBox;
class QLineEdit;

namespace budget_tables {

// The copy of the engineering operation sheets of a range of material families,
// items and revisions (or each item's released revision) into the budget sheets.
// Opened by the operation-sheet window's copy button, which stays disabled until the
// dialog closes.
class frmMovQvFopCarga : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmMovQvFopCarga(QWidget* parent = nullptr);

    // The item and revision of the window that opened the dialog, as both ends of
    // their ranges.
    void setRange(const QString& item, const QString& revision);

    QLineEdit* txtFamiliaInicial;
    QLineEdit* txtFamiliaFinal;
    QLineEdit* txtCodigoItemInicial;
    QLineEdit* txtCodigoItemFinal;
    QLineEdit* txtRevisaoInicial;  // txtRevisãoInicial
    QLineEdit* txtRevisaoFinal;    // txtRevisãoFinal
    QCheckBox* chkUltRev;
    QCheckBox* chkAltera;

    void ResetForm() override;

  private:
    void Copiar();

    QString unit_;
};

}  // namespace budget_tables
