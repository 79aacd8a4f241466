#pragma once

#include <QString>
#include <QStringList>

#include "support/test_database.h"

namespace budgettest {

// The engineering data the structure and operation-sheet tests build on: company
// "01", unit "01", procedences F (fabricated), X (phantom) and C (purchased), units
// PC, KG and G (KG to G 1000 and back 0.001), document statuses LB and IN
// (inactive), and the sub-centres MONTAGEM (active) and PINTURA (inactive).
class BudgetStructureFixture : public testsupport::DatabaseTest {
  protected:
    void SetUp() override;

    // An item of the company and unit with revision 01 (released) and, when given,
    // further revisions.
    void item(const QString& code, const QString& procedence, const QString& stockUnit = "PC",
              const QString& status = "LB", const QString& family = "PA",
              const QStringList& moreRevisions = {});
    // One engineering structure row (revision 01 on both sides unless given).
    void engineering(const QString& parent, const QString& sequence, const QString& component,
                     double quantity, const QString& unit = "PC",
                     const QString& parentRevision = "01", const QString& componentRevision = "01");
    // One engineering operation of revision 01, priority "00".
    void engineeringOperation(const QString& item, const QString& operation,
                              const QString& subcentre, const QVariant& batch,
                              const QVariant& operators, double setup = 10, double run = 5,
                              const QString& revision = "01");

    // Makes every insert or update of the table fail inside the database (a trigger)
    // when the column holds the value, as a failure half-way through a run would.
    void failWrites(const QString& table, const QString& column, const QString& value);

    // EstruturaOrc as "product rev|seq|component rev|unit|quantity", trimmed,
    // quantity with 4 decimals.
    QStringList structureRows();
    // FolhaOperOrc as "item rev|operation|subcentre|batch|setup|run|operators".
    QStringList sheetRows();
};

}  // namespace budgettest
