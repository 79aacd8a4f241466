#pragma once

#include <QPointer>
#include <array>

#include "common/kit/result_table.h"
#include "price_tables/price_creation_window.h"
#include "price_tables/price_generation.h"
#include "price_tables/price_index_window.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace price_tables {

// Generation of a price table from the valued indices (menu 2.4): the items of the
// families, items and procedências chosen whose unit budgeted cost lies in a range,
// priced in one cost currency; "Cria tabela de preços " stores the prices shown.
class frmMovQvTabPM : public IndexTableWindow {
    Q_OBJECT
  public:
    explicit frmMovQvTabPM(QWidget* parent = nullptr);
    ~frmMovQvTabPM() override;

    QLineEdit* txtValorInicial;
    QLineEdit* txtValorFinal;
    std::array<QRadioButton*, 3> optMoeda{};
    QCheckBox* chkUltRevisao;
    QPushButton* cmdCalcular;

    // The creation dialog while it is open.
    frmMovQvTabPMC* creation() const { return creation_; }
    // The cost currency chosen (0 to 2).
    int chosenCurrency() const;

    // "Cria tabela de preços " is offered only for a result read whole.
    static inline const QString IncompleteHint = QStringLiteral(
        "A consulta excedeu a capacidade: delimite a seleção antes de criar a tabela de "
        "preços");

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void query(common::ResultTable& table) override;
    void resetControls() override;
    void ResetForm() override;

  private:
    bool checkValue(QLineEdit* box);
    void openCreation();
    void resultShown();

    QPointer<frmMovQvTabPMC> creation_;
};

}  // namespace price_tables
