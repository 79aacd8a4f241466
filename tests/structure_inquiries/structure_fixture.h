#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/grid.h"
#include "support/expected_file.h"
#include "support/test_database.h"

class QPushButton;
class QWidget;

namespace common {
class ChildWindow;
}

// Readable failures: texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace structuretest {

inline const QString kUnit = QStringLiteral("01      ");

// A small factory: company 01, unit 01, cost currencies R$, US$ and EUR, components
// 001 MAP, 002 MOD and 003 CIF, origin classes F (fabricated), X (phantom) and C
// (purchased), document statuses AT (active) and IN (inactive).
class StructureFixture : public testsupport::DatabaseTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // An item of the company and unit with revision 01 (released); fabricated and
    // phantom items get stock data with their economic batch.
    void item(const QString& code, const QString& procedence, const QString& description,
              bool inactive = false, double batch = 1.0);
    // A structure line of revision 01, in the order added.
    void line(const QString& product, const QString& component, double quantity,
              bool engineering = false);
    void budget(const QString& type, const QString& item, const QString& date,
                const QString& component, double quantity, double v1, double v2 = 0.0,
                double v3 = 0.0);

    // Product P (batch 5): B x2 (fabricated: D x4, E x1), C x0,25, I x1 (inactive), S x1;
    // all of revision 01 in the budget structure.
    void factory();
    // The items' material families padded to their width, as the codes are stored.
    void padFamilies();
    // The item kept in KG instead of PC, and its structure lines typed in KG.
    void keptInKilograms(const QString& item);
    // The item's structure lines (budget and engineering) typed in G: the same
    // quantities, a thousand times the number.
    void typedInGrams(const QString& component);

    // Types into a field and confirms with Enter, as the user does.
    static void typeInto(QLineEdit* box, const QString& text);
    static void click(QWidget* button);
    // A double-click on a grid row, as the user gives it.
    static void doubleClickRow(platform::Grid* grid, int row);
    // The grid's rows as "cell|cell|..." of the given columns.
    static QStringList gridRows(const platform::Grid* grid, const std::vector<int>& columns,
                                int firstRow = 1);
    static QString pagesText();
    // What is wrong with `window` after a query that failed as every query does: one box,
    // the standard error box naming `why`, the grid cleared and hidden, print and export
    // off. Empty when nothing is.
    QStringList failedAsAnyQuery(common::ChildWindow& window, const QString& why) const;

    int sequence_ = 0;
};

inline ::testing::AssertionResult MatchesExpectedFile(const QString& name, const QString& actual) {
    return testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR), name, actual);
}

}  // namespace structuretest
