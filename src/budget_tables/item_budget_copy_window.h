#pragma once

#include <QString>

#include "budget_tables/budget_table.h"
#include "common/kit/copy_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace budget_tables {

// The copy of one stored item budget to every revision of a range of items, under a
// budget type and date of the dialog's own. Opened by the budget window's "&Copiar",
// which stays disabled until the dialog closes.
class frmMovQvTOrcItemC : public common::CopyDialog {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcItemC(QWidget* parent = nullptr);

    // The budget shown in the window that opened the dialog (date YYYYMMDD).
    void setSource(const BudgetKey& source, const QString& description, const QString& procedence,
                   const QString& unitOfMeasure);

    QLineEdit* txtTipoOrc;
    QLineEdit* xTipoOrc;
    QLineEdit* txtCodigoItem;  // txtCódigoItem
    QLineEdit* txtRevisao;     // txtRevisão
    QLineEdit* txtDataOrc;
    QLabel* lblDescricao;  // lblDescrição
    QLabel* lblDescProcedencia;
    QLabel* lblDescUnidMedida;
    QComboBox* txtTipoOrcInicial;
    QLineEdit* txtCodigoItemInicial;
    QLineEdit* txtCodigoItemFinal;
    QLineEdit* txtRevisaoInicial;  // txtRevisãoInicial
    QLineEdit* txtRevisaoFinal;    // txtRevisãoFinal
    QLineEdit* txtInicial;

    void ResetForm() override;

  protected:
    std::optional<common::CopyReport> copy() override;

  private:
    BudgetKey source_;
};

}  // namespace budget_tables
