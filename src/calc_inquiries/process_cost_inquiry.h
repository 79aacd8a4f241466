#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "calc_inquiries/calculation_inquiry.h"
#include "calc_inquiries/inquiry_explosion.h"
#include "calculation/calculation_inputs.h"
#include "calculation/cost_settings.h"
#include "common/kit/result_table.h"

namespace calc_inquiries {

// The columns of the process-cost inquiry of one product (grdconsulta of frmConQvCPre).
enum ProcessColumn : int {
    PcItem = 0,
    PcRevision = 1,
    PcProcedence = 2,
    PcStructureQuantity = 3,   // or "Total Processo" on the first component total
    PcLevel = 4,               // or a rate's date
    PcCalculatedQuantity = 5,  // or a sub-centre's demand
    PcSubcentre = 6,           // or "Total Processo" on an item and the closing line
    PcComponent = 7,
    PcRate = 8,          // 8, 10, 12: currencies 1 to 3
    PcValue = 9,         // 9, 11, 13
    PcAccumulated = 14,  // 14, 15, 16
    PcDescription = 17,
    PcLast = 18,
    ProcessColumnCount = 19
};

// What a process-cost query was asked: the product's parameters and whether the
// items without an operation sheet are left out.
struct ProcessParameters : ProductParameters {
    bool onlyWithSheet = true;  // "Só Itens com FO"
};

// The empty result: 19 columns (a currency's rate and value hidden unless ticked, its
// accumulated column unless "Valor Acumulado" is ticked too) and two caption rows.
common::ResultTable ProcessTable(const InquiryOptions& options,
                                 const std::array<QString, 3>& currencies);

// Told when the operation sheet of an item could not be read: the failure and the
// context of the error box. The item is then taken as having no sheet.
using SheetReadError = std::function<void(const std::exception& failure, const QString& context)>;

// The process cost of one product along its structure, level by level as the engine
// explodes it: a bold line for each parent, a line for each structure row with its
// process lines under it (one per sub-centre rate) and its "Total Processo", then the
// process cost per cost component and the closing "Total Processo". Nothing is stored.
class ProcessCostInquiry : public ProductCostInquiry {
  public:
    ProcessCostInquiry(const calculation::CostSettings& settings,
                       calculation::CalculationInputs& inputs, ItemFactsReader facts,
                       SheetReadError sheetError = {});

    // Fills the table (ProcessTable's shape). Nothing when the product may not be
    // calculated at that revision. A full table ends the query with the rows so far.
    void run(const ProcessParameters& parameters, common::ResultTable& table);

  private:
    void walkProduct(const calculation::Product& product) override;
    bool rateLines(const calculation::SubcentreDemand& demand, const calculation::RateRow& rate,
                   const calculation::Money& values, const calculation::CostTable::Entry& entry,
                   const QString& abbreviation) override;
    // ItemLacksOperationSheet: the lines of the row's sheet, none when it has none or
    // they could not be read.
    std::vector<calculation::SheetLine> sheetOf(const calculation::WorkRow& row);

    SheetReadError sheetError_;
    ProcessParameters p_;
};

}  // namespace calc_inquiries
