// Whether a typed figure fits its column, box by box: every number box decides it on the
// fixed-decimal text of the figure, so the small figures a double writes in its exponent
// form (5E-05) fit as any other, and the column's widest figure fits while the next
// one up does not, whatever decimal mark the database wants.
#include <gtest/gtest.h>

#include <functional>

#include "budget_tables/item_budget_store.h"
#include "budget_tables/operation_sheet_store.h"
#include "budget_tables/price_percent_store.h"
#include "budget_tables/structure_store.h"
#include "budget_tables/value_grid.h"
#include "common/services/field_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"

using namespace budget_tables;

namespace {

// Whether the box takes the typed text as a figure its column holds.
using FitsCheck = std::function<bool(const QString&)>;

bool typedFits(const QString& text, double limit, int decimals) {
    return ReadValue(text, limit, decimals) == ValueVerdict::Ok;
}

bool sheetFits(SheetNumber field, const QString& text) {
    double v = 0.0;
    if (!OperationSheetStore::NumberMessage(field, text, &v).isEmpty()) return false;
    OperationLine line;
    line.batch = 1.0;
    (field == SheetNumber::Batch       ? line.batch
     : field == SheetNumber::SetupTime ? line.setupTime
                                       : line.runTime) = v;
    return OperationSheetStore::LimitMessage(line).isEmpty();
}

struct Box {
    const char* name;
    FitsCheck fits;
    bool smallFigures;  // whether 0,00001 to 0,0001 are figures the column holds
    const char* widest;
    const char* above;  // the next figure up, which it cannot hold
};

const Box boxes[] = {
    {"price generation's unit cost bounds",
     [](const QString& t) {
         const auto v = common::ReadTypedNumber(t);
         return v && common::FitsDecText5x19(*v);
     },
     true, "9999999999,99999", "10000000000"},
    {"item budget's value cells",
     [](const QString& t) { return typedFits(t, ItemBudgetValueLimit, ItemBudgetValueDecimals); },
     true, "9999999999,99999", "10000000000"},
    {"structure's quantity",
     [](const QString& t) {
         double v = 0.0;
         return StructureStore::QuantityMessage(t, &v).isEmpty() &&
                StructureStore::StoredQuantityMessage(v).isEmpty();
     },
     true, "100000000", "100000000,00001"},
    // Three decimals: a figure below 0,0005 is written as zero.
    {"item budget's quantity",
     [](const QString& t) {
         double v = 0.0;
         return common::ReadQuantity(t, &v) == common::QuantityVerdict::Ok &&
                ItemBudgetStore::limitMessage(v, {}).isEmpty();
     },
     false, "99999999,999", "100000000"},
    {"operation sheet's batch", [](const QString& t) { return sheetFits(SheetNumber::Batch, t); },
     false, "99999999,999", "100000000"},
    // Two decimals, zero allowed: a small figure is written as 0,00.
    {"operation sheet's set-up time",
     [](const QString& t) { return sheetFits(SheetNumber::SetupTime, t); }, true, "999999,99",
     "1000000"},
    {"operation sheet's run time",
     [](const QString& t) { return sheetFits(SheetNumber::RunTime, t); }, true, "999999,99",
     "1000000"},
    // Two decimals, a figure that is not zero must show: a small one is refused.
    {"rates' value cells", [](const QString& t) { return typedFits(t, RateValueLimit, 2); }, false,
     "9999999999,99", "10000000000"},
    {"price percentages' percent",
     [](const QString& t) { return typedFits(t, PercentLimit, PriceValueDecimals); }, false,
     "999,99", "1000"},
    {"price percentages' added value",
     [](const QString& t) { return typedFits(t, AddedValueLimit, PriceValueDecimals); }, false,
     "9999999999,99", "10000000000"},
};

TEST(NumberFitsTest, EveryNumberBoxDecidesOnTheFiguresFixedDecimalText) {
    const char* small[] = {"0,00001", "0,00002", "0,00005", "0,00009", "0,0000999", "0,0001"};
    for (const char* mark : {",", "."}) {
        const QString old = common::ctx().decimalSeparator;
        common::ctx().decimalSeparator = QString::fromLatin1(mark);
        for (const Box& box : boxes) {
            SCOPED_TRACE(std::string(box.name) + ", database mark " + mark);
            for (const char* typed : small)
                EXPECT_EQ(box.fits(QString::fromLatin1(typed)), box.smallFigures) << typed;
            EXPECT_TRUE(box.fits(QString::fromLatin1(box.widest))) << box.widest;
            EXPECT_FALSE(box.fits(QString::fromLatin1(box.above))) << box.above;
            EXPECT_TRUE(box.fits(QStringLiteral("1"))) << "1";
        }
        common::ctx().decimalSeparator = old;
    }
}

}  // namespace
