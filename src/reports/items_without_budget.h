#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "platform/database.h"

// The items without budget (menu 3.1.4), without widgets: the statement, the rows of
// the grid grouped by family, and the printout.
namespace reports {

// The selection: codes padded to their widths, types as codes (" " to "Z" takes every
// type).
struct ItemsWithoutBudgetFilter {
    bool salesFamily = true;  // "de Vendas"; else "de Materiais"
    QString familyFrom, familyTo = QString(10, u'Z');
    QString itemFrom, itemTo = QString(16, u'Z');
    QString typeFrom = QStringLiteral(" "), typeTo = QStringLiteral("Z");
    bool releasedRevisionOnly = false;  // "Na revisão atual do item"
};

// An item of the company and unit with stock planning data and no budget of a type in
// the range.
struct ItemWithoutBudget {
    QString family, familyDescription;
    QString item, revision, description, unitOfMeasure, procedence, status;
    QVariant economicLot;  // null when the planning row holds none
};

std::vector<ItemWithoutBudget> ReadItemsWithoutBudget(platform::Database& db,
                                                      const QString& company, const QString& unit,
                                                      const ItemsWithoutBudgetFilter& filter,
                                                      int limit = common::Unbounded);

enum ItemsWithoutBudgetColumn {
    LackFamily = 0,
    LackItem,
    LackRevision,
    LackProcedence,
    LackUnit,
    LackStatus,
    LackEconomicLot,
    LackDescription,
    ItemsWithoutBudgetColumnCount
};

common::ResultTable ItemsWithoutBudgetTable();

// A family row for each family (a blank row before every one but the first), then one
// row per item. False when the table was full.
bool FillItemsWithoutBudget(common::ResultTable& table, const std::vector<ItemWithoutBudget>& items,
                            const std::function<bool(const QString& item)>& inactive);

// The parameters of the query that filled the grid, as the printout's heading shows
// them.
struct ItemsWithoutBudgetReportParams {
    bool salesFamily = true;
    bool releasedRevisionOnly = false;
    QString familyFrom, familyTo, itemFrom, itemTo;
    QString typeFromText, typeToText;
};

inline const QString ItemsWithoutBudgetMenuCaption = QStringLiteral("3.1.4-. Itens sem Orçamento");

common::GridReport ItemsWithoutBudgetReport(const ItemsWithoutBudgetReportParams& p,
                                            const common::ResultTable* table);

}  // namespace reports
