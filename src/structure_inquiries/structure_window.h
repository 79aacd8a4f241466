#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "calculation/cost_settings.h"
#include "common/kit/child_window.h"
#include "common/kit/field_host.h"
#include "common/kit/item_search_query.h"
#include "common/kit/print_layout.h"
#include "common/kit/product_fields.h"
#include "common/kit/result_table.h"
#include "common/services/statement.h"
#include "structure_inquiries/row_expansion.h"
#include "structure_inquiries/structure_inquiry_store.h"

class QCheckBox;
class QComboBox;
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
class StructureWindow : public common::ChildWindow, public common::ProductFields {
    Q_OBJECT
  public:
    QLineEdit* txtQuantidade = nullptr;
    QCheckBox* chkEstruturaOrc = nullptr;

  protected:
    StructureWindow(const QString& formName, int functionCode, const QString& title,
                    QWidget* parent);

    // The product's controls: code, description and inactive mark, then revision,
    // procedência and unit, then what `beforeQuantity` places (a field Enter takes
    // before the quantity), then the quantity under its caption.
    void declareProductControls(common::FormBuilder& form, const QString& quantityCaption,
                                const std::function<void()>& beforeQuantity = {});
    // Their fields in check order: code (F2 item search, F3 items with structure),
    // revision (F2 its revisions), then `between`, then the quantity.
    void declareProductFields(const QString& itemHint, QWidget* afterRevision,
                              const std::function<void()>& between, const QString& quantityHint);
    // Hints of Limpar and Fim, the grid's hint, double-click and F2 on the grid.
    void declareCommonFields();
    // The store, an opening read (read again as every action starts), and the caption.
    void openStore();

    bool budgetStructure() const;
    StructureInquiryStore& store() { return *store_; }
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

    // The product as the query read its fields, for the printout's heading.
    struct QueryParameters {
        QString item, revision, description, procedence, unitOfMeasure, quantity;
        bool budgetStructure = true;
    };
    QueryParameters currentParameters() const;

    void resetControls() override;

  private:
    // Where the product fields read the product; none without a store.
    std::optional<common::ProductSource> productSource() const;
    void gridDoubleClicked();

    QString title_;
    QWidget* afterRevision_ = nullptr;
    std::unique_ptr<StructureInquiryStore> store_;
};

// Runs `work` on the table; a number read that is no number (calculation/number_checks.h)
// fails it as any read that fails does (common::NoFigureRead), the table back to what it
// held before. Another stop of the work (a structure beyond the row limit) leaves the
// table as it held before too, and the user reads why in a box and, where the table is
// left empty, in the grid's place: false then. What the store's explosions named while
// the work ran goes with the table, for the user to read once it is shown.
bool WithValidNumbers(StructureInquiryStore& store, common::ResultTable& table,
                      const std::function<void()>& work);

// The report line of texts at their columns, 155 characters.
QString ReportLine(const std::vector<common::PrintField>& fields);

// The legend under a grid: each colour's mark, then its text.
QLabel* AddColourLegend(common::FormBuilder& form,
                        const std::vector<std::pair<QString, QString>>& colourTexts);
// The grid's hint and those of "Limpar" and "Fim", as the range inquiries show them.
void DeclareRangeInquiryHints(common::ChildWindow& window);

// ----- The item and revision ranges of the range inquiries
// An item code: 16 characters padded, F2 the item search with the boxes `ticks` gives
// when pressed; the final one a range end.
common::FieldHost::Field& ItemRangeField(
    common::FieldHost& window, QLineEdit* box, bool final,
    const std::function<std::vector<common::ItemSearchTick>()>& ticks);
// A revision: 2 characters padded, F2 listing `revisions`; the final one a range end.
common::FieldHost::Field& RevisionRangeField(
    common::FieldHost& window, QLineEdit* box, bool final,
    const std::function<std::optional<common::LookupRequest>()>& revisions);

// ----- The windows of the structure with budgeted cost
// The store of the company and its default unit, made again when the unit read differs
// from the store's: a window's opening read.
void ReadStore(std::unique_ptr<StructureInquiryStore>& store);
// The company's cost settings of the store's unit (their time factor left unread: no
// structure shows it), a window's opening read; none without the store's unit.
void ReadCostSettings(const StructureInquiryStore* store,
                      std::optional<calculation::CostSettings>& read);
// The cost currencies of the settings, trailing blanks removed, each the caption of
// its box.
std::array<QString, 3> NameCurrencyBoxes(const calculation::CostSettings& settings,
                                         const std::array<QCheckBox*, 3>& boxes);
std::array<bool, 3> Ticked(const std::array<QCheckBox*, 3>& boxes);
// The last checks before a query: the cost settings complete as last read (their
// message, so that nothing is shown in currencies or components not read), a
// quotation's type refused, a currency ticked.
bool CostChecks(common::FieldHost& window, QComboBox* type,
                const std::array<QCheckBox*, 3>& currencies,
                const std::optional<calculation::CostSettings>& settings);
// The colours the costed lines are shown in.
QLabel* AddCostLegend(common::FormBuilder& form);

}  // namespace structure_inquiries
