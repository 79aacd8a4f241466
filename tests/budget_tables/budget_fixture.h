#pragma once

#include <QString>
#include <QStringList>

#include "budget_tables/budget_table.h"
#include "support/test_database.h"

namespace budgettest {

inline const QString kUnit = QStringLiteral("01      ");

// A small company: unit "01", three cost currencies, components 001 to 003 and
// four items: ITEM-A (revisions 01 and 02, released 02, batch 500), ITEM-B
// (inactive, revision 01), ITEM-C (known to the company without stock data) and
// ITEM-D (kept by company 02 only).
class BudgetFixture : public testsupport::DatabaseTest {
  protected:
    void SetUp() override;

    // One ORCAORCA row as another program left it.
    void budgetRow(const QString& type, const QString& item, const QString& revision,
                   const QString& date, const QString& component, double quantity, double v1,
                   double v2 = 0.0, double v3 = 0.0,
                   const QString& lastUpdate = QStringLiteral("20200101"));
    // One ORCAORES row referring to a budget.
    void resultRow(const QString& company, const QString& unit, const QString& type,
                   const QString& item, const QString& revision, const QString& date);

    // The rows of ORCAORCA as "type|item|rev|date|component|quantity|v1|v2|v3", keys
    // trimmed, numbers with the decimals the table keeps.
    QStringList budgetRows();
    // The rows of ORCAORES as "company|unit|type|item|rev|date", trimmed.
    QStringList resultRows();
    // The lock rows as "table|key|user|program", trimmed.
    QStringList lockRows();

    // Makes every write of a component row with this code fail inside the database
    // (a trigger), as a failure half-way through a save would.
    void failWritesOfComponent(const QString& component);
    // Makes every update of ORCAORES fail.
    void failResultsReset();
};

}  // namespace budgettest
