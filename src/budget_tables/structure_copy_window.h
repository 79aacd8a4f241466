#pragma once

#include <QString>

#include "common/kit/child_window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace budget_tables {

// The copy of the engineering structure of one product and revision into its budget
// structure: the first level only, or the whole tree with a one-level budget
// structure for every sub-assembly met. Opened by the budget structure window's copy
// button, which stays disabled until the dialog closes.
class frmMovQvEstCarga : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmMovQvEstCarga(QWidget* parent = nullptr);

    // The product of the window that opened the dialog, its texts as they stand.
    void setProduct(const QString& product, const QString& revision, const QString& description,
                    const QString& procedence, const QString& unitOfMeasure);

    QLineEdit* txtCodigoItem;  // txtCódigoItem
    QLineEdit* txtRevisao;     // txtRevisão
    QLabel* lblDescricao;      // lblDescrição
    QLabel* lblDescProcedencia;
    QLabel* lblDescUnidMedida;
    QRadioButton* optPrimeiroNivel;  // OptVer(0)
    QRadioButton* optIntegral;       // OptVer(1)
    QCheckBox* chkAltera;

    // "&Limpar": the copy button on and in focus; fields and options stay.
    void ResetForm() override;

  private:
    void Copiar();

    QString unit_;
};

}  // namespace budget_tables
