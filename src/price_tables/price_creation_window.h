#pragma once

#include <QPointer>
#include <optional>

#include "common/kit/copy_dialog.h"

class QLabel;
class QLineEdit;

namespace price_tables {

class frmMovQvTabPM;

// Creation of a price table (opened by "Cria tabela de preços " of the generation):
// the prices the generation shows, stored in the sales price list in a currency and for
// a validity period, each item unless it already has a price there for a period that
// shares a day with the new one.
class frmMovQvTabPMC : public common::CopyDialog {
    Q_OBJECT
  public:
    // `table`: the generation's price table, where the prices go unless another is
    // picked (F2 on "Tab. Preços"); `sourceCurrency`: the currency its prices were worked
    // out in.
    frmMovQvTabPMC(frmMovQvTabPM* generation, const QString& table, const QString& sourceCurrency,
                   QWidget* parent = nullptr);
    ~frmMovQvTabPMC() override;

    QLineEdit* txtTabPreco;
    QLabel* lblDescricao;  // lblDescrição
    QLineEdit* txtMoeda;
    QLineEdit* txtInicial;
    QLineEdit* txtFinal;
    QString xMoeda;

  protected:
    std::optional<common::CopyReport> copy() override;
    void resetControls() override;

  private:
    // The table's check; passed, the table is the one "&Limpar" keeps.
    bool checkTable();
    // The table's description shown without a check's messages (on opening).
    void checkTableQuietly();
    bool checkCurrency();
    void currencyEntered();

    QPointer<frmMovQvTabPM> generation_;
    QString table_;
    QString unit_;
};

}  // namespace price_tables
