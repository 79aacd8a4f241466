#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <map>
#include <utility>

#include "report_fixture.h"

namespace comparisontest {

// A grid row of the comparisons as gridRows() shows it, from its non-empty cells.
QString GridRow(std::initializer_list<std::pair<int, QString>> cells);

// Per cost element (0 MAP ... 7 DBD) its values in the three cost currencies.
using ElementRows = std::map<int, std::array<double, 3>>;

// The report fixture's company (unit "01", currencies R$, US$ and EUR) with all eight
// cost elements as components "001" to "008" and a ninth component "009" (EMB), and
// the stock, production orders and issue invoices the comparisons read.
class ComparisonFixture : public reporttest::ReportFixture {
  protected:
    void SetUp() override;

    // A stock movement with its values, given as the suite stores them ('-': an issue,
    // stored with a positive quantity); an issue is stored negated when
    // issuesStoredNegative is set.
    void stockMove(const QString& item, const QString& date, const QString& sign, double quantity,
                   const ElementRows& values, const QString& document = QStringLiteral("EN"),
                   const QString& number = QStringLiteral("0000000001"));
    // A production order closed and finished on the dates given ("00000000": not yet),
    // with its cost.
    void productionOrder(const QString& number, const QString& item, const QString& revision,
                         const QString& closed, const QString& finished, double produced,
                         const ElementRows& values);
    // An issued invoice of one line of the item whose stock move has the values given.
    void issueInvoice(const QString& number, const QString& item, const QString& date,
                      double quantity, const ElementRows& values);
};

}  // namespace comparisontest
