#pragma once

#include <QLineEdit>
#include <QString>
#include <memory>
#include <optional>

#include "budget_tables/maintenance_window.h"
#include "budget_tables/structure_store.h"
#include "common/kit/result_table.h"

class QLabel;

namespace budget_tables {

// Budget product structures (menu 2.1.6): for a product and revision of the company
// and unit, one line per component, revision and sequence with the quantity of the
// component per unit of the product, typed in the component's stock unit and stored
// in a project unit.
class frmMovQvTabEst : public MaintenanceWindow {
    Q_OBJECT
  public:
    explicit frmMovQvTabEst(QWidget* parent = nullptr);
    ~frmMovQvTabEst() override;

    QLineEdit* txtProduto;
    QLineEdit* txtRevProd;
    QLineEdit* txtComponente;
    QLineEdit* txtRevComp;
    QLineEdit* txtSequencia;  // txtSequência
    QLineEdit* txtQuantidade;
    QLineEdit* txtUnidMedida;
    QLabel* lblDescricaoP;  // lblDescriçãoP
    QLabel* lblDescProcedenciaP;
    QLabel* lblDescUnidMedidaP;
    QLabel* lblStatusInativoP;
    QLabel* lblDescricaoC;  // lblDescriçãoC
    QLabel* lblDescProcedenciaC;
    QLabel* lblDescUnidMedidaC;
    QLabel* lblStatusInativoC;
    QLabel* lblDescUnidMedida;

    // The record display: a stored line into the fields.
    void ShowStructureRow(const StructureLine& line);

  protected:
    void fillBrowse(common::ResultTable& table) override;
    bool showNeighbour(bool forward) override;
    std::optional<WriteRefusal> includeRecord() override;
    std::optional<WriteRefusal> alterRecord() override;
    std::optional<WriteRefusal> deleteRecord() override;
    void refreshRecord() override {}
    QString storedRecord() override;
    void openCopy() override;
    QWidget* homeField() const override { return txtProduto; }
    void resetControls() override;
    // A sequence that is no number above zero names the line without one, as blanks do.
    QString namedText(const QWidget* key) const override;

  private:
    // The constructor's parts: the fields and labels, the buttons and the browse grid,
    // the keys with their checks, the quantity and unit of the line, and the store opened.
    void placeFields(common::FormBuilder& form);
    void placeButtonsAndBrowse(common::FormBuilder& form);
    void declareKeys();
    void declareLineFields();
    void openStore();
    bool checkProduct();
    bool checkProductRevision();
    bool checkComponent();
    bool checkComponentRevision();
    bool checkSequence();
    bool checkQuantity();
    bool checkUnit();
    // The program's filling of the project unit: its description beside it at once, as
    // the unit's Enter shows it (none for a blank or unknown unit).
    void showUnit(const QString& unit);
    void clearProductLabels();
    void clearComponentLabels();
    ItemLabels productLabels() const;
    ItemLabels componentLabels() const;
    StructureKey key() const;
    double typedQuantity() const;

    std::unique_ptr<StructureStore> store_;
};

}  // namespace budget_tables
