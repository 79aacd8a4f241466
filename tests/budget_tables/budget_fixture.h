#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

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
    void TearDown() override;

    // The server's date as YYYYMMDD.
    static QString today();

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
    // The same for every insert or update of `table` whose `column` holds `value`.
    void failWritesWhere(const QString& table, const QString& column, const QString& value);
    // The failures set on `table` (by failWritesWhere or failResultsReset) gone.
    void dropFailingWrites(const QString& table);

    // ----- Rates and price-formation percentages

    // Sub-centres SC1 "Usinagem", SC2 "Montagem" and SC3 "Pintura" (inactive) of
    // company 01, SC9 of company 02.
    void subcentres();
    // One ORCATAXA row of company 01 and the unit, as another program left it.
    void rateRow(const QString& subcentre, const QString& start, const QString& end,
                 const QString& component, double v1, double v2 = 0.0, double v3 = 0.0,
                 const QString& lastUpdate = QStringLiteral("20200101"));
    // The rows of ORCATAXA as "sub|start|end|component|v1|v2|v3", trimmed, values
    // with five decimals.
    QStringList rateRows();
    // The same with the date of last update after the values.
    QStringList rateRowsWithDates();

    // Sales families FAM1, FAM2, FAM3, price tables T1 and T2 of company 01 and the
    // unit, index lines 01 to 03, currencies R$ and US$.
    void priceRegisters();
    void priceRow(const QString& family, const QString& table, const QString& line,
                  const QString& currency, double percent, double value,
                  const QString& date = QStringLiteral("20200101"),
                  const QString& user = QStringLiteral("OUTRO"));
    // The rows of PercFamPV as "family|table|line|currency|percent|value", trimmed.
    QStringList priceRows();

    // ----- Windows

    // What the windows read when they open: the unit parameter and the company's short
    // name (METALEX).
    void windowSession();
    // Pick lists answered with the first code they offer; each list opened is kept in
    // `opened` as its caption and the codes it offered.
    void answerPickLists();
    QStringList opened;

    // ----- Budget deletion

    // Material families MAT1 (ITEM-A, ITEM-C) and MAT2 (ITEM-B); sales family VEN1
    // (ITEM-A, ITEM-B). Budgets of type M: ITEM-A 01 of 01/01/2024 with three
    // components, ITEM-A 02 of 01/02/2024, ITEM-B 01 of 01/01/2024 with two; one of
    // type P and one of type C; results of ITEM-A (companies 01 and 02) and ITEM-B.
    void deletionBudgets();

    // ----- Application budgets

    // An application of party C 00012 and its budgeting permission for company 01.
    void application(const QString& code, const QString& closed, const QString& closedOn,
                     const QString& permits, const QString& unit);
    // One ORCAORPR line as another program left it.
    void line(const QString& application, const QString& item, const QString& revision,
              double quantity, const QString& lastUpdate = QStringLiteral("20200101"),
              const QString& company = QStringLiteral("01"));

    // A lock held by another workstation's user, whose session stays open for the test.
    void lockedElsewhere(const QString& table, const QString& key, const QString& program);
    std::vector<std::unique_ptr<platform::Database>> workstations;
    // Makes every update of ORCAORES fail.
    void failResultsReset();
};

// Which of include, alter, delete and copy a maintenance window has on, as "IADC" with
// "-" for off.
template <class Window>
QString RecordButtons(const Window& w) {
    QString out;
    out += w.cmdIncluir->isEnabled() ? u'I' : u'-';
    out += w.cmdAlterar->isEnabled() ? u'A' : u'-';
    out += w.cmdExcluir->isEnabled() ? u'E' : u'-';
    out += w.cmdCopia->isEnabled() ? u'C' : u'-';
    return out;
}

}  // namespace budgettest
