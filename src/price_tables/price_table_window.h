#pragma once

#include <QLineEdit>
#include <memory>
#include <optional>

#include "common/kit/record_window.h"
#include "price_tables/price_table_store.h"

class QLabel;

namespace price_tables {

// The register of price tables (menu 2.1.5): code, description and abbreviation of the
// price tables of the company and unit, with the validity periods priced for the code.
class frmMovQvTabPreco : public common::RecordWindow {
    Q_OBJECT
  public:
    explicit frmMovQvTabPreco(QWidget* parent = nullptr);
    ~frmMovQvTabPreco() override;

    QLineEdit* txtCodigo;          // txtCódigo
    QLineEdit* txtDescricao;       // txtDescrição
    QLineEdit* txtDescricaoAbrev;  // txtDescriçãoAbrev
    QLabel* lblCodigo;             // lblCódigo

  protected:
    void fillBrowse(common::ResultTable& table) override;
    bool showNeighbour(bool forward) override;
    std::optional<common::WriteRefusal> includeRecord() override;
    std::optional<common::WriteRefusal> alterRecord() override;
    std::optional<common::WriteRefusal> deleteRecord() override;
    void refreshRecord() override {}
    QString storedRecord() override;
    QWidget* homeField() const override { return txtCodigo; }
    QString relatedRowsMessage() const override { return TableHasPricesMessage; }

  private:
    bool checkCode();
    PriceTableRecord record() const;

    std::unique_ptr<PriceTableStore> store_;
};

}  // namespace price_tables
