#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "calc_inquiries/calculation_inquiry.h"
#include "calculation/calculation_inputs.h"
#include "calculation/cost_settings.h"
#include "calculation/statement_inputs.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/statement.h"
#include "platform/database.h"

namespace calc_inquiries {

// The columns of the process cost by family (grdconsulta of frmConQvCPro).
enum FamilyColumn : int {
    FcFamily = 0,
    FcItem = 1,
    FcRevision = 2,
    FcSheetRevision = 3,
    FcSubcentre = 4,  // "Taxas de: " and the sub-centre on a rate line
    FcDate = 5,
    FcDemand = 6,
    FcComponent = 7,
    FcValue = 8,  // 8, 9, 10: currencies 1 to 3
    FcDescription = 11,
    FamilyColumnCount = 12
};

// What a query by family was asked, as the fields stood when it ran. The range codes
// are as ValidateParams left them (blank-padded to 10 and 16).
struct FamilyParameters {
    bool salesFamilies = true;  // "de Vendas", else "de Materiais"
    QString familyFrom, familyTo, itemFrom, itemTo;
    QDate date;
    QString dateText;  // DD/MM/YYYY
    double quantity = 1.0;
    QString quantityText;
    bool budgetSheet = true;   // "Usa FO de Orçamento"
    bool lastRevision = true;  // "Ult. Revisão do Item"
    InquiryOptions options;    // currencies and "Detalhado"
};

// One item the selection gives: an item revision under one of its families.
struct FamilyItem {
    QString family, familyDescription;
    QString item, procedence, revision, sheetRevision, description;
};

// The four selection statements (sheet source by family kind), every value bound: the
// items of the company and unit in both ranges with an operation-sheet line, whether its
// sub-centre has a rate at the date or not (the process names one without), ordered by
// family, item, procedência and revision; at most `limit` of them.
std::vector<FamilyItem> SelectFamilyItems(platform::Database& db, const QString& company,
                                          const QString& unit, const FamilyParameters& p,
                                          int limit = common::Unbounded);

// The empty result: 12 columns, the captions following the options.
common::ResultTable FamilyProcessTable(const FamilyParameters& p,
                                       const std::array<QString, 3>& currencies);

// The item pick list of F3: the items with a sheet line whose sub-centre has a rate of
// the company and unit at any date.
common::Statement RatedItemsLookup(bool budgetSheet, const QString& company, const QString& unit);

// Fills the table: a bold family line for each family, an item line for each item with
// its process lines (a rate line and a value line per sub-centre rate) and its demand
// and value totals in bold. Nothing is stored.
class FamilyProcessInquiry {
  public:
    FamilyProcessInquiry(const calculation::CostSettings& settings, platform::Database& db,
                         calculation::StatementInputs& inputs, QString company,
                         ItemFactsReader facts);
    void run(const FamilyParameters& parameters, common::ResultTable& table);
    const QStringList& notes() const { return notes_; }

  private:
    common::ResultRow blankRow() const;
    bool add(common::ResultRow row);
    bool processLines(const FamilyItem& item, int itemRow);
    std::vector<calculation::SheetLine> sheetLines(const FamilyItem& item);

    calculation::CostSettings settings_;
    platform::Database& db_;
    calculation::StatementInputs& inputs_;
    QString company_;
    ItemFactsReader facts_;
    FamilyParameters p_;
    common::ResultTable* table_ = nullptr;
    QString cutOff_;
    QStringList notes_;
};

}  // namespace calc_inquiries
