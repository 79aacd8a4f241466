#pragma once

#include <QString>
#include <array>
#include <memory>
#include <ostream>
#include <vector>

#include "calculation/cost_engine.h"
#include "calculation/run_issue.h"
#include "calculation/statement_inputs.h"
#include "support/test_database.h"

namespace calculation {
// An issue as the user reads it, in a failed expectation.
inline void PrintTo(const RunIssue& issue, std::ostream* os) {
    *os << int(issue.kind) << " " << issue.product.toStdString() << ": "
        << issue.text.toStdString();
}
}  // namespace calculation

namespace calctest {

inline const QString kUnit = QStringLiteral("01      ");

// A stored budget row, numbers as the table holds them.
struct Stored {
    QString type, item, revision, date, component;
    double quantity;
    double v1, v2, v3;
    QString lastUpdate = QStringLiteral("20240630");
};

// A small factory: company "01", unit "01", components 001 to 008, origin
// classes "F" (fabricated), "X" (phantom) and "C" (purchased), and helpers that
// write one row of each master table the engine reads.
class CalculationFixture : public testsupport::DatabaseTest {
  protected:
    void SetUp() override;

    // An item of the company and unit, at revision "01"; fabricated and phantom
    // items get stock data, so they may be calculated.
    void item(const QString& code, const QString& procedence);
    void line(const QString& product, const QString& component, double quantity,
              const QString& sequence = {}, bool engineering = false);
    void sheet(const QString& item, const QString& subcentre, const QVariant& batch,
               double execution, double setup, const QString& operation = QStringLiteral("010"));
    void rate(const QString& subcentre, const QString& component, double v1, double v2, double v3,
              const QString& from = QStringLiteral("20240101"),
              const QString& to = QStringLiteral("20241231"));
    void budget(const QString& type, const QString& item, const QString& date,
                const QString& component, double quantity, double v1, double v2, double v3);
    // A stock movement with values in element MAP only, stored as given (the suite
    // stores an issue, sign '-', with a positive quantity and values).
    void movement(const QString& item, const QString& date, const QString& time,
                  const QString& sign, double quantity, double map1, double map2, double map3,
                  const QString& document = QStringLiteral("NF"),
                  const QString& number = QStringLiteral("1"));
    void receipt(const QString& item, const QString& date, const QString& time, double quantity,
                 const QString& document = QStringLiteral("NF"),
                 const QString& number = QStringLiteral("1"));
    void productionReceipt(const QString& item, const QString& date, const QString& time,
                           double quantity, const QString& number,
                           const QString& document = QStringLiteral("OP"));
    void noteLine(const QString& note, const QString& lineNo, const QString& item, double quantity,
                  const QString& date, double map1);
    // The component kept in KG, and its structure lines (budget and engineering) typed in
    // G: the same quantities, a thousand times the number.
    void typedInGrams(const QString& component);
    // The operation times planned in minutes and costed in hours (GRLAPPLN) with a factor
    // of 1 between them (GRLAFCNV); the second puts that factor and those units back.
    void minutesToHours();
    void minutesToHoursAgain();

    // The engine of a window, over the statement inputs.
    calculation::CostEngine& engine();
    calculation::CalculationRequest request(const QString& type, double quantity = 1.0) const;

    std::vector<Stored> storedRows();

    std::unique_ptr<calculation::StatementInputs> inputs_;
    std::unique_ptr<calculation::StatementBudgetWriter> writer_;
    std::unique_ptr<calculation::CostEngine> engine_;
    int sequence_ = 0;
};

// What takes the factor of the operation times (minutes to hours) as 1 for want of one,
// and the text that names it ("" where nothing is named: two units alike need no row).
struct TimeFactorSpoil {
    const char* name;
    const char* spoil;
    const char* named;
};
extern const std::array<TimeFactorSpoil, 3> TimeFactorSpoils;

// Equal at the stored precision: 3 decimals for quantities, 5 for values.
void ExpectStored(const std::vector<Stored>& expected, const std::vector<Stored>& actual);

}  // namespace calctest
