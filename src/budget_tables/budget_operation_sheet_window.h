#pragma once

#include <QLineEdit>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "budget_tables/maintenance_window.h"
#include "budget_tables/operation_sheet_store.h"
#include "common/kit/result_table.h"

class QLabel;

namespace budget_tables {

// Budget operation sheets (menu 2.1.7): for an item and revision of the company and
// unit, one row per operation with its sub-centre, production batch, set-up and run
// times (in the time unit of the planning parameters) and number of operators.
class frmMovQvTabFop : public MaintenanceWindow {
    Q_OBJECT
  public:
    explicit frmMovQvTabFop(QWidget* parent = nullptr);
    ~frmMovQvTabFop() override;

    QLineEdit* txtCodigoItem;  // txtCódigoItem
    QLineEdit* txtRevItem;
    QLineEdit* txtOperacao;
    QLineEdit* txtSubcentro;
    QLineEdit* txtLoteProducao;
    QLineEdit* txtTempoPrep;
    QLineEdit* txtTempoExec;
    QLineEdit* txtQtdMaoObra;
    QLabel* lblDescricaoP;  // lblDescriçãoP
    QLabel* lblDescProcedenciaP;
    QLabel* lblDescUnidMedidaP;
    QLabel* lblStatusInativo;
    QLabel* lblDescSubcentro;
    QLabel* lblUnidTempo0;  // lblUnidTempo(0)
    QLabel* lblUnidTempo1;  // lblUnidTempo(1)

    // The record display: a stored operation into the fields.
    void ShowOperationRow(const OperationLine& line);
    // The program's filling of the sub-centre: its description beside it at once, as the
    // field's Enter shows it (none for one not found).
    void showSubcentre(const QString& subcentre);

  protected:
    void fillBrowse(common::ResultTable& table) override;
    void keysFromBrowseRow(int r) override;
    bool showNeighbour(bool forward) override;
    std::optional<WriteRefusal> includeRecord() override;
    std::optional<WriteRefusal> alterRecord() override;
    std::optional<WriteRefusal> deleteRecord() override;
    void refreshRecord() override {}
    QString storedRecord() override;
    bool keysNameStoredRecord() override;
    void openCopy() override;
    QWidget* homeField() const override { return txtCodigoItem; }
    void resetControls() override;
    // The operation names its digits, "00.010" or "00010" alike.
    QString namedText(const QWidget* key) const override;

  private:
    // The constructor's parts: the fields and labels, the buttons and the browse grid,
    // the keys with their checks, the subcentre and the numbers of the operation, and the store
    // opened.
    void placeFields(common::FormBuilder& form);
    void placeButtonsAndBrowse(common::FormBuilder& form);
    void declareKeys();
    void declareOperationFields();
    void openStore();
    // The time unit of the planning parameters and its check in the units table, as the
    // window's opening read: the labels show it (empty when the table has it not) when it
    // differs from what was read before, so that "Limpar" keeps its own.
    void readTimeUnit();
    bool checkItem();
    bool checkRevision();
    bool checkOperation();
    bool checkSubcentre();
    bool checkNumber(QLineEdit* box, SheetNumber kind, std::vector<QWidget*> next);
    void clearItemLabels();
    ItemLabels itemLabels() const;
    // The time unit beside both time fields and in the grid's headings.
    void showTimeUnit(const QString& unit);
    std::vector<common::ResultColumn> browseColumns() const;
    // The operation as stored ("00010"), whether the field shows it so or as "00.010".
    QString operationDigits() const;
    // The operation into its field: "00.010" while the field has no focus.
    void showOperation(const QString& digits);
    OperationKey key() const;
    OperationLine line() const;

    std::unique_ptr<OperationSheetStore> store_;
    std::optional<QString> timeUnit_;
    bool checkingTimeUnit_ = false;
    bool closing_ = false;
};

}  // namespace budget_tables
