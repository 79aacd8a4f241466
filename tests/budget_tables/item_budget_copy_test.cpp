/*
 * Runs CopyItemBudgets against a test database, copying one source budget onto the item revisions
 * of a range under a chosen type and date. Each test builds a request from the same source key,
 * runs the copy, then reads the budget and lock tables back, so the returned counts are checked
 * against what was stored. The refused and failing cases also check that the table still holds its
 * two starting rows and that the copy's own locks are gone.
 */
#include "budget_tables/item_budget_copy.h"

#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "budget_tables/item_budget_store.h"
#include "common/services/session.h"
#include "support/held_lock.h"

using namespace budget_tables;
using common::padTo;

namespace {

class CopyTest : public budgettest::BudgetFixture {
  protected:
    void SetUp() override {
        BudgetFixture::SetUp();
        // The source is two rows, 001 and 003, so a count of budgets and a count of rows differ in
        // the tests below.
        budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 250, 50);
        budgetRow("P", "ITEM-A", "01", "20240101", "003", 10, 5, 0, 1);
    }

    // The source key is fixed; the arguments describe only the target: type, item range, revision
    // range and date.
    CopyRequest request(const QString& type, const QString& from, const QString& to,
                        const QString& revFrom, const QString& revTo, const QString& date) {
        return {{"P", "ITEM-A", "01", "20240101"}, type, from, to, revFrom, revTo, date};
    }
};

TEST_F(CopyTest, FillsOnlyBudgetKeysWithoutRowsAndCountsThem) {
    // ITEM-A 02 already has one component for the target key: it is kept whole, so
    // no budget ever holds two quantities.
    budgetRow("P", "ITEM-A", "02", "20240101", "002", 3, 9);
    // Revisions from empty to ZZ take in every one here: ITEM-A 01 and 02, ITEM-B 01 and ITEM-C
    // 01, which makes four target keys.
    const auto r = CopyItemBudgets(db(), request("P", "ITEM-A", "ITEM-C", "", "ZZ", "20240101"));
    ASSERT_EQ(r.outcome, CopyOutcome::Copied);
    EXPECT_EQ(r.copied, 2);  // ITEM-B 01 and ITEM-C 01
    EXPECT_EQ(r.kept, 2);    // ITEM-A 01 (the source itself) and ITEM-A 02
    EXPECT_EQ(r.message, CopySummaryMessage(2, 2));
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|10.000|250.00000|50.00000|0.00000",
                           "P|ITEM-A|01|20240101|003|10.000|5.00000|0.00000|1.00000",
                           "P|ITEM-A|02|20240101|002|3.000|9.00000|0.00000|0.00000",
                           "P|ITEM-B|01|20240101|001|10.000|250.00000|50.00000|0.00000",
                           "P|ITEM-B|01|20240101|003|10.000|5.00000|0.00000|1.00000",
                           "P|ITEM-C|01|20240101|001|10.000|250.00000|50.00000|0.00000",
                           "P|ITEM-C|01|20240101|003|10.000|5.00000|0.00000|1.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(CopyTest, CopyOntoItselfInsertsNothing) {
    const auto r = CopyItemBudgets(db(), request("P", "ITEM-A", "ITEM-A", "01", "01", "20240101"));
    EXPECT_EQ(r.outcome, CopyOutcome::Copied);
    EXPECT_EQ(r.copied, 0);
    EXPECT_EQ(r.kept, 1);
    EXPECT_EQ(budgetRows().size(), 2);
}

TEST_F(CopyTest, AnotherTypeAndDateMakeNewBudgetsWithTodaysDate) {
    const auto r =
        CopyItemBudgets(db(), request("M", "ITEM-A", "ITEM-A", "02", "ZZZZ", "20250101"));
    ASSERT_EQ(r.outcome, CopyOutcome::Copied);
    // Counts budgets, not rows: revision 02 alone falls in the range, and its one new budget has
    // two rows.
    EXPECT_EQ(r.copied, 1);
    EXPECT_EQ(r.kept, 0);
    const auto rows = BudgetTable(db()).readBudget({"M", "ITEM-A", "02", "20250101"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].lastUpdate, TodayText());
}

TEST_F(CopyTest, ItemInUseStopsTheCopyBeforeAnythingIsWritten) {
    auto other = fresh->connect();
    testsupport::lockAs(*other, "JOAO", "ENGAITCD", "ITEM-C", "ERPQVORCA");
    // No budget has the date 20240201 yet, so a row count still at two is due to the lock and not
    // to keys being kept.
    const auto r = CopyItemBudgets(db(), request("P", "ITEM-A", "ITEM-C", "", "ZZ", "20240201"));
    EXPECT_EQ(r.outcome, CopyOutcome::InUse);
    EXPECT_EQ(r.message, QStringLiteral("Código de Item em uso, tente mais tarde"));
    EXPECT_EQ(budgetRows().size(), 2);
    // The locks the copy took on ITEM-A and ITEM-B are given back; JOAO's stays.
    EXPECT_EQ(lockRows(), QStringList({"ENGAITCD|ITEM-C|JOAO|ERPQVORCA"}));
}

TEST_F(CopyTest, EmptyRangeOrMissingSourceWriteNothing) {
    const auto none = CopyItemBudgets(db(), request("P", "X", "Y", "", "ZZ", "20240201"));
    EXPECT_EQ(none.outcome, CopyOutcome::NoItems);
    EXPECT_EQ(none.message,
              QStringLiteral("Não existem itens a serem tratados no intervalo informado."));
    // The items exist, but none has a revision from 03 on.
    const auto noRevision =
        CopyItemBudgets(db(), request("P", "ITEM-A", "ITEM-D", "03", "ZZ", "20240201"));
    EXPECT_EQ(noRevision.outcome, CopyOutcome::NoItems);

    CopyRequest missing = request("P", "ITEM-A", "ITEM-B", "", "ZZ", "20240201");
    // The target range stays valid, so the missing source is the sole reason to stop.
    missing.source.date = "20230101";
    const auto r = CopyItemBudgets(db(), missing);
    EXPECT_EQ(r.outcome, CopyOutcome::NoSource);
    EXPECT_EQ(
        r.message,
        QStringLiteral("Não existe informação de custo de orçamento para registro selecionado."));
    EXPECT_EQ(budgetRows().size(), 2);
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(CopyTest, FailureWritesNothingAndGivesTheLocksBack) {
    // Only one of the source's two components is refused, so a half-copied budget would show as
    // extra 001 rows.
    failWritesOfComponent("003");
    EXPECT_THROW(CopyItemBudgets(db(), request("P", "ITEM-A", "ITEM-C", "", "ZZ", "20240201")),
                 platform::Failure);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(budgetRows().size(), 2);
    EXPECT_TRUE(lockRows().isEmpty());
}

}  // namespace
