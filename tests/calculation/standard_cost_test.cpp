// The standard cost statements give a budget row's values for one piece, fractions
// kept, whether one item revision is asked for or many items at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "calculation/statement_inputs.h"
#include "support/test_database.h"

namespace {

using namespace calculation;

class StandardCostTest : public testsupport::DatabaseTest {};

struct BudgetCase {
    const char* item;
    const char* quantity;  // as SQL text writes it
    double values[3];
    double perPiece[3];
};

// Values that do not divide evenly, whole numbers among them (kept as integers by
// SQLite), one budget row per item, items of several code lengths.
const BudgetCase Cases[] = {
    {"A", "3", {100, 200, 1}, {100.0 / 3, 200.0 / 3, 1.0 / 3}},
    {"VENT-090", "200.000", {6480, 1320, 1219.71879}, {32.4, 6.6, 1219.71879 / 200}},
    {"ITEM-LONGO-16CHR", "7", {10, -3, 0}, {10.0 / 7, -3.0 / 7, 0}},
    {"B2", "0.5", {1, 3, 7}, {2, 6, 14}},
    {"C-33", "4", {10, 2, 9}, {2.5, 0.5, 2.25}},
};

TEST_F(StandardCostTest, APieceCostsItsShareOfTheBudgetedQuantity) {
    QStringList items;
    for (const BudgetCase& c : Cases) {
        const QString item = common::padTo(QString::fromLatin1(c.item), 16);
        items << item;
        // The quantity as SQL text, the values bound as the program binds them.
        db().execute(QStringLiteral("INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, "
                                    "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                    "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                    "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03) "
                                    "VALUES ('P', ?, '01', '20240101', '001', '20240101', %1, "
                                    "?, ?, ?)")
                         .arg(QLatin1String(c.quantity)),
                     {item, c.values[0], c.values[1], c.values[2]});
    }
    StatementInputs inputs(db(), QStringLiteral("01"), QStringLiteral("01      "),
                           common::ctx().dbKind);
    const std::vector<ItemStandardCost> all =
        inputs.standardCostOf(QStringLiteral("P"), items, QStringLiteral("20241231"));
    ASSERT_EQ(all.size(), std::size(Cases));
    for (const BudgetCase& c : Cases) {
        SCOPED_TRACE(c.item);
        const QString item = common::padTo(QString::fromLatin1(c.item), 16);
        const std::vector<StandardCostRow> one = inputs.standardCost(
            QStringLiteral("P"), item, QStringLiteral("01"), QStringLiteral("20241231"));
        ASSERT_EQ(one.size(), 1u);
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&](const ItemStandardCost& r) { return r.item == item; });
        ASSERT_NE(found, all.end());
        for (int n = 0; n < 3; ++n) {
            const double tolerance = std::abs(c.perPiece[n]) * 1e-12;
            EXPECT_NEAR(one[0].unitValues[n], c.perPiece[n], tolerance) << "currency " << n + 1;
            EXPECT_NEAR(found->row.unitValues[n], c.perPiece[n], tolerance)
                << "currency " << n + 1 << " of many";
        }
    }
}

}  // namespace
