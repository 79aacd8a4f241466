#pragma once

#include <QString>

#include "budget_tables/application_budget_store.h"
#include "common/kit/copy_dialog.h"

class QLabel;
class QLineEdit;

namespace budget_tables {

// The copy of one application line's quantity to every registered revision of a range
// of items and revisions, for the same application; lines that exist are kept. Opened
// by the application window's "&Copiar", which stays disabled until it closes.
class frmMovQvTOrcAplC : public common::CopyDialog {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcAplC(QWidget* parent = nullptr);

    // The line shown in the window that opened the dialog, and what it showed of it.
    void setSource(const ApplicationBudgetKey& source, const QString& description,
                   const QString& procedence, const QString& unitOfMeasure,
                   const QString& quantityText);

    QLineEdit* txtAplicacao;   // txtAplicação
    QLineEdit* txtCodigoItem;  // txtCódigoItem
    QLineEdit* txtRevisao;     // txtRevisão
    QLabel* lblDescricao;      // lblDescrição
    QLabel* lblDescProcedencia;
    QLabel* lblDescUnidMedida;
    QLineEdit* txtQuantidade;
    QLineEdit* txtCodigoItemInicial;
    QLineEdit* txtCodigoItemFinal;
    QLineEdit* txtRevisaoInicial;  // txtRevisãoInicial
    QLineEdit* txtRevisaoFinal;    // txtRevisãoFinal

  protected:
    std::optional<common::CopyReport> copy() override;

  private:
    QString unit_;
};

}  // namespace budget_tables
