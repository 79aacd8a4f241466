#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "calc_inquiries/inquiry_explosion.h"
#include "calculation/calculation_inputs.h"
#include "calculation/cost_settings.h"
#include "calculation/run_issue.h"
#include "common/kit/result_table.h"

namespace calc_inquiries {

// The columns of the calculation inquiry's result (grdconsulta of frmConQvCor).
enum InquiryColumn : int {
    ColItem = 0,
    ColRevision = 1,
    ColProcedence = 2,
    ColStructureQuantity = 3,   // or a cost row's label
    ColLevel = 4,               // or a cost row's date
    ColCalculatedQuantity = 5,  // or a rate row's demand
    ColComponent = 6,
    ColValue = 7,         // 7, 8, 9: currencies 1 to 3
    ColAccumulated = 10,  // 10, 11, 12
    ColDescription = 13,
    ColLast = 14,
    InquiryColumnCount = 15
};

// The mark of a product met again below itself: shown, not costed again.
inline const QString CycleMark = QStringLiteral("Estrutura circular");

// The window's display options, read by every row.
struct InquiryOptions {
    std::array<bool, 3> currencies{true, true, true};  // chkMoeda(0) to (2)
    bool detailed = true;                              // "Detalhado"
    bool accumulated = true;                           // "Valor Acumulado"
};

// What a query was asked, as the fields stood when it ran (the printout's heading
// shows these, not what the fields hold later).
struct InquiryParameters {
    QString budgetType = QStringLiteral("M");  // "M", "P", "U" or "E"
    QString typeCaption;                       // the combo's text
    QString item;                              // 16
    QString revision;                          // 2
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

// The empty result: its 15 columns (the columns of unticked currencies, and the
// accumulated ones unless asked for, hidden) and its two caption rows.
common::ResultTable InquiryTable(const InquiryOptions& options,
                                 const std::array<QString, 3>& currencies);

// The budget calculation of one product worked out as the engine works it out and
// written as result rows instead of being stored: a bold heading for each parent, a
// row for each structure row, under it the cost rows of its budget type and of its
// operations, and the closing totals per cost component.
class CalculationInquiry {
  public:
    CalculationInquiry(const calculation::CostSettings& settings,
                       calculation::CalculationInputs& inputs, ItemFactsReader facts);

    // Fills the table (InquiryTable's shape). Nothing when the product may not be
    // calculated at that revision. A full table ends the query with the rows so far.
    void run(const InquiryParameters& parameters, common::ResultTable& table);

    // What the user is told once after the query: cycles met, sheet lines left out.
    const QStringList& notes() const { return notes_; }
    // The cost table as the query left it (material and process per component).
    const calculation::CostTable& costTable() const { return cost_; }

  private:
    common::ResultRow blankRow() const;
    bool add(common::ResultRow row);
    void walkProduct(const calculation::Product& product, size_t rowLimit, bool byStock);
    bool walk(const ShownExplosion& explosion);
    bool headingRow(const ShownRow& row);
    bool itemRow(const ShownRow& row, int r);
    bool standardCost(const calculation::WorkRow& row);
    bool stockCost(const calculation::WorkRow& row, const QString& type);
    bool detailRows(const calculation::StockRecord& record, double quantity);
    bool processCost(const calculation::WorkRow& row);
    bool totals();
    // The calculation's refusal to store the product ("Quantidade orçada do item …
    // excede a permitida"), or nothing.
    QString storeRefusal(const ShownExplosion& explosion);
    // Why the calculation, run without storing, would stop the product for the
    // reason given; nothing when it would not.
    QString calculationStop(calculation::IssueKind kind);
    void writeTotal(const QString& caption, const calculation::Money& sums);
    void fillValues(common::ResultRow& row, const calculation::Money& values,
                    const calculation::CostTable::Entry& entry) const;
    const calculation::CostTable::Entry* entryOf(const QString& component) const;
    QString abbreviationOf(const QString& component) const;
    void note(const QString& text);

    calculation::CostSettings settings_;
    calculation::CalculationInputs& inputs_;
    ItemFactsReader facts_;

    InquiryParameters p_;
    common::ResultTable* table_ = nullptr;
    calculation::CostTable cost_;
    // What each work row added to the cost table, in the order it added it: the
    // closing totals add them up in the order the engine adds them, so that they
    // agree with the stored budget to the last digit.
    struct Addition {
        QString component;
        calculation::Money values{};
        bool process = false;
    };
    void added(const QString& component, const calculation::Money& values, bool process);
    calculation::CostTable closingTable() const;
    std::vector<std::vector<Addition>> additions_;
    std::vector<bool> costedFirst_;  // rows the engine costs before the others (U and M)
    QString product_;
    QString cutOff_;
    int componentRow_ = -1;
    QStringList notes_;
};

}  // namespace calc_inquiries
