#pragma once

#include <QString>

#include "common/kit/copy_dialog.h"

class QLabel;
class QLineEdit;

namespace budget_tables {

// The copy of every price-formation row of one sales family (all its price tables
// and lines) to every sales family of a range, never over a row a family has.
// Opened by the percentages window's "&Copiar", which stays disabled until the
// dialog closes.
class frmMovQvTOrcPFamC : public common::CopyDialog {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcPFamC(QWidget* parent = nullptr);

    // The family shown in the window that opened the dialog, and its currency.
    void setSource(const QString& family, const QString& description, const QString& currency);

    QLineEdit* txtFamilia;
    QLabel* lblDescricao;  // lblDescrição
    QLineEdit* txtMoeda;
    QLabel* lblMoedaPadrao;
    QLineEdit* txtFamiliaInicial;
    QLineEdit* txtFamiliaFinal;

    void ResetForm() override;

  protected:
    std::optional<common::CopyReport> copy() override;
};

}  // namespace budget_tables
