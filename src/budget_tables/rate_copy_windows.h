#pragma once

#include <QString>

#include "budget_tables/rate_copy.h"
#include "common/kit/copy_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace common {
class FormBuilder;
}

namespace budget_tables {

// What the two copies of rates share: a range of target sub-centres, a pair of dates,
// "&Incluir" that copies, "&Limpar" and "&Fim". Opened by the rates window, which
// stays disabled until the dialog closes.
class RateCopyDialog : public common::CopyDialog {
    Q_OBJECT
  public:
    QLineEdit* txtSubcentroInicial;
    QLineEdit* txtSubcentroFinal;
    QLineEdit* txtInicial;
    QLineEdit* txtFinal;

    void ResetForm() override;

  protected:
    RateCopyDialog(const QString& formName, const QString& caption, QWidget* parent);
    // The range and date fields under the labels "Subcentro" and "Data" (rows
    // "Inicial" and "Final").
    void declareRange(common::FormBuilder& form);
    // The buttons and the hint line; the range and date fields' hints, checks and
    // look-ups; the focus on the initial code.
    void declareButtons(common::FormBuilder& form);
    // The copy of the fields as checked (dates YYYYMMDD).
    virtual RateCopyResult copyRates(const RateCopyFields& fields) = 0;

  private:
    std::optional<common::CopyReport> copy() override;
};

// The copy of the rates of one period of one sub-centre (the one the rates window
// shows) to a new period of every sub-centre in a range.
class frmMovQvTOrcTaxaC : public RateCopyDialog {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcTaxaC(QWidget* parent = nullptr);

    // The period shown in the rates window: dates DD/MM/YYYY.
    void setSource(const QString& subcentre, const QString& description, const QString& start,
                   const QString& end);

    QLineEdit* txtSubcentro;
    QLabel* lblDescricao;  // lblDescrição
    QLineEdit* txtDataIni;
    QLineEdit* txtDataFin;

  protected:
    RateCopyResult copyRates(const RateCopyFields& fields) override;
};

// The copy of the industrial cost module's rates, projected or actual, of the
// sub-centres of a range whose periods lie within a date range.
class frmMovQvTOrcTaxaCC : public RateCopyDialog {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcTaxaCC(QWidget* parent = nullptr);

    QRadioButton* OptTipoTaxa0;  // OptTipoTaxa(0) "Projetada"
    QRadioButton* OptTipoTaxa1;  // OptTipoTaxa(1) "Real"
    QCheckBox* chkAltera;

    void ResetForm() override;

  protected:
    bool finalChecks() override;
    RateCopyResult copyRates(const RateCopyFields& fields) override;
};

}  // namespace budget_tables
