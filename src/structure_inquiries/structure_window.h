#pragma once

#include <QString>
#include <memory>

#include "common/kit/child_window.h"
#include "common/kit/print_layout.h"
#include "structure_inquiries/row_expansion.h"
#include "structure_inquiries/structure_store.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace common {
class FormBuilder;
struct PrintField;
}  // namespace common

namespace structure_inquiries {

// What the structure inquiries share: the product fields and their checks, the
// structure source, the re-run of a shown result when an option changes, and the
// expansion of a double-clicked line.
class StructureWindow : public common::ChildWindow {
    Q_OBJECT
  public:
    QLineEdit* txtCodigoItem = nullptr;  // txtCódigoItem
    QLineEdit* txtRevisao = nullptr;     // txtRevisão
    QLineEdit* txtQuantidade = nullptr;
    QLabel* lblDescricao = nullptr;  // lblDescrição
    QLabel* lblStatusInativo = nullptr;
    QLabel* lblDescProcedencia = nullptr;
    QLabel* lblDescUnidMedida = nullptr;
    QLabel* lblCodigoItem = nullptr;  // lblCódigoItem
    QCheckBox* chkEstruturaOrc = nullptr;

  protected:
    StructureWindow(const QString& formName, int functionCode, const QString& title,
                    QWidget* parent);

    // The product's controls: code, description and inactive mark, then revision,
    // procedência and unit, then the quantity under its caption.
    void declareProductControls(common::FormBuilder& form, const QString& quantityCaption);
    // Their fields in check order: code (F2 item search, F3 items with structure),
    // revision (F2 its revisions), then `between`, then the quantity.
    void declareProductFields(const QString& itemHint, QWidget* afterRevision,
                              const std::function<void()>& between, const QString& quantityHint);
    // Hints of Limpar and Fim, the grid's hint, double-click and F2 on the grid.
    void declareCommonFields();
    // The store and the caption; false when the unit could not be read.
    void openStore();

    bool budgetStructure() const;
    StructureStore& store() { return *store_; }
    bool hasStore() const { return store_ != nullptr; }

    // An option clicked (or Enter on it): a shown result is queried again.
    void optionClicked();
    // The double-clicked line expanded in place.
    virtual void expandLine(int row) = 0;
    // The window grows, within the main window's area, to the size it was designed
    // for, so that the result has room beside the fields.
    void makeRoomForResult();
    // Shows the result again with the line selected.
    void showAgainAt(int row);
    void clearProductLabels();

    // The product as the query read its fields, for the printout's heading.
    struct QueryParameters {
        QString item, revision, description, procedence, unitOfMeasure, quantity;
        bool budgetStructure = true;
    };
    QueryParameters currentParameters() const;

    void resetControls() override;

  private:
    bool checkItem();
    bool checkRevision();
    void searchItem();
    void gridDoubleClicked();

    QString title_;
    QWidget* afterRevision_ = nullptr;
    std::unique_ptr<StructureStore> store_;
};

// Runs `work` on the table; a number read that is no number (calculation/read_checks.h)
// stops it: the table goes back to what it held before, and the user reads why
// instead of seeing the number. False when it stopped.
bool WithValidNumbers(common::ResultTable& table, const std::function<void()>& work);

// The report line of texts at their columns, 155 characters.
QString ReportLine(const std::vector<common::PrintField>& fields);

}  // namespace structure_inquiries
