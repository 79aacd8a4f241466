#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "calc_inquiries/cost_rows.h"
#include "calc_inquiries/inquiry_explosion.h"
#include "calculation/calculation_inputs.h"
#include "calculation/cost_settings.h"
#include "calculation/run_issue.h"
#include "common/kit/result_table.h"

namespace calc_inquiries {

// The mark of a product met again below itself: shown, not costed again.
inline const QString CycleMark = QStringLiteral("Estrutura circular");

// The window's display options, read by every row.
struct InquiryOptions {
    std::array<bool, 3> currencies{true, true, true};  // chkMoeda(0) to (2)
    bool detailed = true;                              // "Detalhado"
    bool accumulated = true;                           // "Valor Acumulado"
};

// What an inquiry of one product was asked, as the fields stood when it ran (the
// printout's heading shows these, not what the fields hold later).
struct ProductParameters {
    QString item;      // 16
    QString revision;  // 2
    QString description, procedence, unitOfMeasure;
    QDate budgetDate;
    double quantity = 1.0;
    QString quantityText;  // as the field shows it
    calculation::Sources sources;
    InquiryOptions options;
};

// What the rows show of an item besides its code: its description and whether it is
// inactive (painted red).
struct ItemFacts {
    QString description;
    bool inactive = false;
};
using ItemFactsReader = std::function<ItemFacts(const QString& item)>;
// The facts of many items read at once, for a query's reader to start from; an item
// left out is read on its own when asked for.
QHash<QString, ItemFacts> ItemFactsOf(const QSet<QString>& items);
// A reader that takes an item's facts from `known` and reads those it lacks once,
// keeping them there for the rest of the query.
ItemFactsReader CachedItemFacts(QHash<QString, ItemFacts>& known);

// The six columns every grid of a product inquiry starts with.
enum ProductColumn : int {
    ItemColumn = 0,
    RevisionColumn = 1,
    ProcedenceColumn = 2,
    StructureQuantityColumn = 3,
    LevelColumn = 4,
    CalculatedQuantityColumn = 5
};

// Where a product inquiry's grid holds what its six first columns do not.
struct ProductColumns {
    int count = 0;
    int caption = 0;    // an item's total and cycle mark, a closing total's caption
    int component = 0;  // a component's abbreviation
    int value = 0;      // currency n's value at value + n * valueStep
    int valueStep = 1;
    int accumulated = 0;  // currency n's accumulated value at accumulated + n
    int description = 0;
    int rate = -1;  // currency n's rate at rate + n * valueStep, where the grid shows rates

    int valueAt(int n) const { return value + n * valueStep; }
    int accumulatedAt(int n) const { return accumulated + n; }
    int rateAt(int n) const { return rate + n * valueStep; }
};

// The six first columns of a product inquiry's grid, with the lines' alignments.
std::vector<common::ResultColumn> ProductLeadColumns();
// The empty result of a product inquiry from its columns up to the amounts: the
// description and a hidden column after them, and a second caption row with "Data"
// and "Demanda" over the level and the calculated quantity and each currency's name
// over its amounts. The description shrinks as well as grows to fit the grid; an empty
// result shows "Sem movimento" in the item's column.
common::ResultTable ProductTable(std::vector<common::ResultColumn> columns,
                                 const ProductColumns& layout,
                                 const std::array<QString, 3>& currencies);

// What the inquiries of one product's cost share: the query's frame, the parent and
// item rows, the process cost at the sub-centres' rates and the totals per cost
// component. Each inquiry walks the structure and writes its own cost lines.
class ProductCostInquiry {
  public:
    virtual ~ProductCostInquiry() = default;

    // What the user is told once after the query: cycles met, sheet lines left out.
    const QStringList& notes() const { return notes_; }
    // The cost table as the query left it (material and process per component).
    const calculation::CostTable& costTable() const { return cost_; }

  protected:
    ProductCostInquiry(const calculation::CostSettings& settings,
                       calculation::CalculationInputs& inputs, ItemFactsReader facts,
                       ProductColumns columns);

    // Fills the table from the product asked for, walked with the budget date as the
    // rates' and costs' limit. Nothing when the product may not be calculated at that
    // revision. A number read that is no number has no cost to show: the user reads
    // why instead of the rows.
    void runProduct(const ProductParameters& asked, common::ResultTable& table);
    virtual void walkProduct(const calculation::Product& product) = 0;
    // What the user reads when a number read is no number.
    virtual QString stopText(const calculation::ProductStopped& stop) { return stop.text(); }
    // A cost added to the cost table, as material or as process.
    virtual void added(const QString& component, const calculation::Money& values, bool process);
    // The lines of a sub-centre's rate whose value shows in a ticked currency; `entry` is
    // its component's, with the value added.
    virtual bool rateLines(const calculation::SubcentreDemand& demand,
                           const calculation::RateRow& rate, const calculation::Money& values,
                           const calculation::CostTable::Entry& entry,
                           const QString& abbreviation) = 0;

    // The rows of a work table the grid can show, and one more: a walk that meets the
    // grid's capacity ends there, and beyond it nothing is worked out.
    size_t rowLimit() const;
    common::ResultRow blankRow() const;
    bool add(common::ResultRow row);
    void note(const QString& text);
    // What notes a number costed as it stands that the user should know of (a NULL
    // rate, batch or structure quantity, costed as 0), as the calculation names it; and
    // what hands it each structure line read.
    calculation::DoubtfulNumber doubtful();
    calculation::LineSeen lineSeen();
    // The parent's bold row (code, revision, description) above the first of its rows.
    bool parentRowIfNew(const ShownRow& shown, size_t r);
    // A structure row: the row its costs total on.
    bool itemRow(const ShownRow& shown, int r);
    // The item's row marked as a product met again below itself.
    void markCycle();
    // The rows `write` adds, with a blank row after them when it adds any.
    bool withBlankAfter(const std::function<bool()>& write);

    // The place of a component among those loaded, -1 for one not loaded.
    int slotOf(const QString& component) const;
    QString abbreviationOf(const QString& component) const;
    // The item's process cost: the demand of each sub-centre of its sheet lines priced
    // at the sub-centre's rates valid at the cut-off date, added to the cost table,
    // and "Total Processo" on the item's row.
    bool processCost(const calculation::WorkRow& row,
                     const std::vector<calculation::SheetLine>& lines);
    // A line's values and its component's accumulated values.
    void valueCells(common::ResultRow& row, const calculation::Money& values,
                    const calculation::CostTable::Entry& entry) const;
    // A caption and the sums beside it, in bold.
    void totalCells(common::ResultRow& row, const QString& caption,
                    const calculation::Money& sums) const;
    // The item's total, on its row.
    void writeTotal(const QString& caption, const calculation::Money& sums);

    // A component's amounts in one section of the closing totals.
    struct ComponentAmount {
        QString abbreviation;
        calculation::Money values{};
    };
    // A component with any value takes part, so that each section's total is the sum
    // of the lines above it.
    static std::vector<const calculation::CostTable::Entry*> CostedEntries(
        const calculation::CostTable& table);
    // A section of the closing totals after a blank row: a line per component (the
    // first with the caption, the budget date and the quantity), then the caption and
    // the section's sums in bold.
    bool componentTotals(const QString& caption, const std::vector<ComponentAmount>& amounts);

    calculation::CostSettings settings_;
    calculation::CalculationInputs& inputs_;
    ItemFactsReader facts_;
    ProductColumns columns_;
    const ProductParameters* asked_ = nullptr;
    common::ResultTable* table_ = nullptr;
    calculation::CostTable cost_;
    QString cutOff_;
    int itemRow_ = -1;
    QString previousParent_;
    QStringList notes_;
};

}  // namespace calc_inquiries
