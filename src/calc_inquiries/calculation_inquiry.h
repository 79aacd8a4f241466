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
#include "calc_inquiries/product_cost_inquiry.h"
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

// What a query was asked: the product's parameters and the budget type.
struct InquiryParameters : ProductParameters {
    QString budgetType = QStringLiteral("M");  // "M", "P", "U" or "E"
    QString typeCaption;                       // the combo's text
};

// The empty result: its 15 columns (the columns of unticked currencies, and the
// accumulated ones unless asked for, hidden) and its two caption rows.
common::ResultTable InquiryTable(const InquiryOptions& options,
                                 const std::array<QString, 3>& currencies);

// The budget calculation of one product worked out as the engine works it out and
// written as result rows instead of being stored: a bold heading for each parent, a
// row for each structure row, under it the cost rows of its budget type and of its
// operations, and the closing totals per cost component.
class CalculationInquiry : public ProductCostInquiry {
  public:
    CalculationInquiry(const calculation::CostSettings& settings,
                       calculation::CalculationInputs& inputs, ItemFactsReader facts);

    // Fills the table (InquiryTable's shape). Nothing when the product may not be
    // calculated at that revision. A full table ends the query with the rows so far.
    void run(const InquiryParameters& parameters, common::ResultTable& table);

  private:
    void walkProduct(const calculation::Product& product) override;
    // Where the calculation meets the number before the inquiry does (it works from
    // the lowest level up), the user reads the calculation's words.
    QString stopText(const calculation::ProductStopped& stop) override;
    void added(const QString& component, const calculation::Money& values, bool process) override;
    bool rateLines(const calculation::SubcentreDemand& demand, const calculation::RateRow& rate,
                   const calculation::Money& values, const calculation::CostTable::Entry& entry,
                   const QString& abbreviation) override;
    bool walk(const ShownExplosion& explosion);
    bool costRows(const ShownRow& shown, size_t r);
    bool standardCost(const calculation::WorkRow& row);
    bool stockCost(const calculation::WorkRow& row, const QString& type);
    bool detailRows(const calculation::StockRecord& record, double quantity);
    bool totals();
    // The calculation's refusal to store the product ("Quantidade orçada do item …
    // excede a permitida"), or nothing.
    QString storeRefusal(const ShownExplosion& explosion);
    // Why the calculation, run without storing, would stop the product for the
    // reason given; nothing when it would not.
    QString calculationStop(calculation::IssueKind kind);

    InquiryParameters p_;
    // What each work row added to the cost table, in the order it added it: the
    // closing totals add them up in the order the engine adds them, so that they
    // agree with the stored budget to the last digit.
    struct Addition {
        QString component;
        calculation::Money values{};
        bool process = false;
    };
    calculation::CostTable closingTable() const;
    std::vector<std::vector<Addition>> additions_;
    std::vector<bool> costedFirst_;  // rows the engine costs before the others (U and M)
    QString product_;
};

}  // namespace calc_inquiries
