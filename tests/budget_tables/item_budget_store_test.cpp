/*
 * Drives ItemBudgetStore through its checks, its three writes and its navigation, comparing the
 * returned outcomes with the budget, result and lock rows read back afterwards. A store remembers
 * the key it last loaded, and that key, not one passed in, is what remove deletes, so the order of
 * load and remove matters in these tests. Writes also depend on an item lock, which must be given
 * back on success, refusal and failure alike. Later tests add a second connection or forced write
 * failures to show that a save is stored whole or not at all.
 */
#include "budget_tables/item_budget_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "budget_fixture.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/statement.h"

using namespace budget_tables;
using budgettest::kUnit;
using common::padTo;

namespace {

// Expected for each refused write, whichever of the three was tried.
const QString kInUse = QStringLiteral("Código de Item em uso, tente mais tarde");

// Gives each test its own store on the test database, plus one budget key that most of them share.
class ItemBudgetStoreTest : public budgettest::BudgetFixture {
  protected:
    void SetUp() override {
        BudgetFixture::SetUp();
        // Built here and not in a constructor, since the store takes db() and the base set-up has
        // to run first.
        store_ = std::make_unique<ItemBudgetStore>(db(), "01", kUnit);
    }

    // The user's budget as a window would hand it over: three components.
    static std::vector<ComponentEntry> entries(CurrencyValues v1, CurrencyValues v2,
                                               CurrencyValues v3) {
        // Position decides the component: the first argument goes to 001, the second to 002, the
        // third to 003. Zeroes in all three currencies mean the component has no value.
        return {{"001", v1}, {"002", v2}, {"003", v3}};
    }

    // A lock on the item held by another workstation's user.
    void lockedElsewhere(const QString& item) {
        // The qualification is needed: this one-argument function hides the base one of the same
        // name, so a plain call with three arguments would not compile.
        BudgetFixture::lockedElsewhere("ENGAITCD", item, "ERPQVORCA");
    }

    ItemBudgetStore& store() { return *store_; }

    std::unique_ptr<ItemBudgetStore> store_;
    // Uses revision 01 although the released revision of ITEM-A is 02, so the writes are not tied
    // to the released one.
    const BudgetKey key{"P", "ITEM-A", "01", "20240101"};
};

// ----- Checks

TEST_F(ItemBudgetStoreTest, ItemsAreThoseTheCompanyKeepsWithStockData) {
    const auto a = store().findItem("ITEM-A");
    ASSERT_TRUE(a.has_value());
    // The code comes back filled to 16 characters, here six letters and ten blanks, though it was
    // asked for without them.
    EXPECT_EQ(a->code, padTo("ITEM-A", 16));
    EXPECT_EQ(a->description, QStringLiteral("Produto A"));
    EXPECT_EQ(a->releasedRevision, QStringLiteral("02"));
    EXPECT_EQ(a->procedence, QStringLiteral("F"));
    EXPECT_DOUBLE_EQ(a->economicBatch, 500.0);
    EXPECT_FALSE(a->inactive);

    const auto b = store().findItem("ITEM-B");
    ASSERT_TRUE(b.has_value());
    EXPECT_TRUE(b->inactive);  // accepted, marked

    EXPECT_FALSE(store().findItem("ITEM-C").has_value());   // no stock data
    EXPECT_FALSE(store().findItem("ITEM-D").has_value());   // another company's
    EXPECT_FALSE(store().findItem("ITEM-'A").has_value());  // the quote is a blank
    EXPECT_FALSE(store().findItem("NADA").has_value());

    EXPECT_TRUE(store().revisionExists("ITEM-A", "02"));
    EXPECT_FALSE(store().revisionExists("ITEM-A", "03"));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ItemBudgetStoreTest, RevisionListsOfferEveryRevisionOrThoseWithBudgets) {
    // Only revision 02 gets a budget, so the filtered list must drop 01 while the full list keeps
    // both.
    budgetRow("M", "ITEM-A", "02", "20240101", "001", 1, 1);
    for (bool onlyWithBudget : {false, true}) {
        const common::LookupRequest q =
            common::RevisionLookup("ITEM-A", onlyWithBudget ? common::RevisionsListed::WithBudget
                                                            : common::RevisionsListed::All);
        EXPECT_EQ(q.caption, QStringLiteral("Selecione uma revisão para o item"));
        // Runs the lookup's own statement, so its SQL, its parameters and its column names are all
        // checked together.
        const auto rows = db().read(q.sql, q.params);
        QStringList got;
        for (int i = 0; i < rows.rowCount(); ++i)
            got << rows.text(i, "Codigo") + u' ' + rows.text(i, "Nome");
        EXPECT_EQ(got, onlyWithBudget ? QStringList({"02 02/01/2024"})
                                      : QStringList({"01 02/01/2024", "02 02/01/2024"}));
    }
}

// ----- Incluir

TEST_F(ItemBudgetStoreTest, IncludeStoresOnlyComponentsWithAValue) {
    // 002 is zero in all three currencies and gets no row. 003 is stored for its third value
    // alone, 1.5, so a component counts as soon as one currency has a value.
    const auto r = store().include(key, 10, entries({250, 0, 0}, {0, 0, 0}, {0, 0, 1.5}));
    ASSERT_EQ(r.outcome, WriteOutcome::Written);
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|10.000|250.00000|0.00000|0.00000",
                           "P|ITEM-A|01|20240101|003|10.000|0.00000|0.00000|1.50000"}));
    const auto rows = store().load(key);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].lastUpdate, today());
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ItemBudgetStoreTest, IncludeOfAKeyStoredMeanwhileIsReportedNotDoubled) {
    // The window checked the key and found nothing; another workstation stores it.
    EXPECT_TRUE(store().load(key).empty());
    {
        auto workstation = fresh->connect();
        ItemBudgetStore other(*workstation, "01", kUnit);
        // Quantity 5 and value 1 differ from what the second include sends, so the rows read back
        // show whose budget survived.
        ASSERT_TRUE(other.include(key, 5, entries({1, 0, 0}, {0, 0, 0}, {0, 0, 0})).ok());
    }
    // Also sends component 002, which the stored budget lacks. A merge into the existing key would
    // leave a second row with value 7.
    const auto r = store().include(key, 10, entries({250, 0, 0}, {7, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(r.outcome, WriteOutcome::AlreadyExists);
    EXPECT_EQ(r.message, BudgetAlreadyExistsMessage);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|5.000|1.00000|0.00000|0.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
}

// ----- Alterar

TEST_F(ItemBudgetStoreTest, AlterAppliesTheSaveRuleRowByRow) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 10, 50);
    budgetRow("P", "ITEM-A", "01", "20240101", "003", 10, 7);
    budgetRow("P", "ITEM-A", "01", "20240101", "007", 10, 9);  // not in the grid
    ASSERT_EQ(store().load(key).size(), 4u);
    // Row by row: 001 stays at 100 and is not written, 002 goes from 50 to zero and is deleted,
    // 003 goes from 7 to 8 and is updated. 007 is not among the entries and is left alone.
    const auto r = store().alter(key, 10, entries({100, 0, 0}, {0, 0, 0}, {8, 0, 0}));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(r.inserted, 0);
    // Rows of the budget remain after the delete of 002, so its results stay valid. Compare the
    // alteration to all zeroes below, which removes the last row and does reset them.
    EXPECT_FALSE(r.resultsReset);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|10.000|100.00000|0.00000|0.00000",
                           "P|ITEM-A|01|20240101|003|10.000|8.00000|0.00000|0.00000",
                           "P|ITEM-A|01|20240101|007|10.000|9.00000|0.00000|0.00000"}));
    // The unchanged row keeps its date of last update; the updated one takes today's.
    const auto rows = store().load(key);
    EXPECT_EQ(rows[0].lastUpdate, QStringLiteral("20200101"));
    EXPECT_EQ(rows[1].lastUpdate, today());
}

TEST_F(ItemBudgetStoreTest, AlterOfTheQuantityAloneUpdatesEveryRow) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 10, 50);
    // The quantity is held on each row, so going from 10 to 20 rewrites both rows although their
    // values are the same. 003 has neither a row nor a value.
    const auto r = store().alter(key, 20, entries({100, 0, 0}, {50, 0, 0}, {0, 0, 0}));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.updated, 2);
    for (const BudgetRow& row : store().load(key)) {
        EXPECT_DOUBLE_EQ(row.quantity, 20.0);
        EXPECT_EQ(row.lastUpdate, today());
    }
}

TEST_F(ItemBudgetStoreTest, AlterToAllZeroesDeletesTheBudgetAndResetsOnlyItsResults) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 10, 50);
    budgetRow("P", "ITEM-A", "02", "20240101", "001", 10, 30);
    // Of these four results only the first may change. The second and third have the same budget
    // key but differ in one of the two leading columns, and the fourth belongs to revision 02.
    resultRow("01", "01", "P", "ITEM-A", "01", "20240101");
    resultRow("01", "02", "P", "ITEM-A", "01", "20240101");
    resultRow("02", "01", "P", "ITEM-A", "01", "20240101");
    resultRow("01", "01", "P", "ITEM-A", "02", "20240101");
    const auto r = store().alter(key, 10, entries({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.deleted, 2);
    EXPECT_TRUE(r.resultsReset);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|02|20240101|001|10.000|30.00000|0.00000|0.00000"}));
    // A reset keeps the result row and sets its date to 00000000; the other three keep 20240101.
    EXPECT_EQ(resultRows(),
              QStringList({"01|01|P|ITEM-A|01|00000000", "01|01|P|ITEM-A|02|20240101",
                           "01|02|P|ITEM-A|01|20240101", "02|01|P|ITEM-A|01|20240101"}));
    EXPECT_TRUE(lockRows().isEmpty());
}

// ----- Excluir

TEST_F(ItemBudgetStoreTest, DeleteRemovesTheBudgetLoadedAndResetsItsResults) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 10, 50);
    // Same item and revision on a later date, to show that the date is part of what the delete
    // matches.
    budgetRow("P", "ITEM-A", "01", "20240201", "001", 10, 70);
    resultRow("01", "01", "P", "ITEM-A", "01", "20240101");
    resultRow("01", "01", "P", "ITEM-A", "01", "20240201");

    // The rows exist, but this store has not loaded them yet, so there is no key to delete.
    EXPECT_EQ(store().remove().outcome, WriteOutcome::NothingLoaded);
    ASSERT_EQ(store().load(key).size(), 2u);
    // The window's fields may have been edited since; the loaded key is deleted.
    const auto r = store().remove();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.deleted, 2);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240201|001|10.000|70.00000|0.00000|0.00000"}));
    EXPECT_EQ(resultRows(),
              QStringList({"01|01|P|ITEM-A|01|00000000", "01|01|P|ITEM-A|01|20240201"}));
    // A key without rows loads nothing, and nothing can then be deleted.
    EXPECT_TRUE(store().load(key).empty());
    // The load that found no rows also cleared the remembered key. Had the old one lingered, the
    // outcome would not be NothingLoaded.
    EXPECT_EQ(store().remove().outcome, WriteOutcome::NothingLoaded);
    EXPECT_TRUE(lockRows().isEmpty());
}

// ----- Locks and failures

TEST_F(ItemBudgetStoreTest, ItemLockedElsewhereRefusesEveryWriteAndWritesNothing) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    resultRow("01", "01", "P", "ITEM-A", "01", "20240101");
    // Gives remove a key to work on; without it the outcome below would be NothingLoaded instead
    // of InUse.
    ASSERT_EQ(store().load(key).size(), 1u);
    lockedElsewhere("ITEM-A");
    const QStringList before = budgetRows();

    // A key without rows, so that include is stopped by the lock and not by an existing budget.
    // The name hides the fixture's own fresh for the rest of the test, so no further connection
    // can be opened through it below this line.
    const BudgetKey fresh{"M", "ITEM-A", "01", "20240101"};
    // A braced list is evaluated from left to right, so remove runs after the refused alter and
    // still finds the key loaded above.
    const WriteResult results[] = {
        store().include(fresh, 10, entries({1, 0, 0}, {0, 0, 0}, {0, 0, 0})),
        store().alter(key, 10, entries({0, 0, 0}, {0, 0, 0}, {0, 0, 0})),
        store().remove(),
    };
    for (const WriteResult& r : results) {
        EXPECT_EQ(r.outcome, WriteOutcome::InUse);
        EXPECT_EQ(r.message, kInUse);
    }
    EXPECT_EQ(budgetRows(), before);
    EXPECT_EQ(resultRows(), QStringList({"01|01|P|ITEM-A|01|20240101"}));
    // The other user's lock is the only one left: a refused write neither takes it over nor leaves
    // one of its own.
    EXPECT_EQ(lockRows(), QStringList({"ENGAITCD|ITEM-A|JOAO|ERPQVORCA"}));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ItemBudgetStoreTest, FailureHalfWayThroughASaveLeavesTheBudgetAsItWas) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 10, 50);
    const QStringList before = budgetRows();
    // 003 is the last component of the entries, so the work on 001 and 002 comes first and has to
    // be undone.
    failWritesOfComponent("003");

    // Alterar: 001 updated and 002 deleted before the insert of 003 fails. The failure
    // reaches the caller (the window's handler policy) after the rollback.
    try {
        // The quantity changes too, from 10 to 12, so a row that escaped the rollback would differ
        // from the saved copy in more than its value.
        store().alter(key, 12, entries({110, 0, 0}, {0, 0, 0}, {5, 0, 0}));
        // Records the failure without leaving the test, so the checks on the transaction and the
        // locks still run.
        ADD_FAILURE() << "the failed alteration returned";
    } catch (const platform::Failure& f) {
        EXPECT_FALSE(f.error().description.isEmpty());
    }
    // An open transaction here would make the next save start inside the failed one.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(budgetRows(), before);
    EXPECT_TRUE(lockRows().isEmpty());

    // Incluir: 001 goes in before 003 fails.
    const BudgetKey other{"M", "ITEM-A", "01", "20240101"};
    EXPECT_THROW(store().include(other, 10, entries({1, 0, 0}, {0, 0, 0}, {2, 0, 0})),
                 platform::Failure);
    EXPECT_EQ(budgetRows(), before);
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ItemBudgetStoreTest, FailingResultsResetUndoesTheDeletesOfTheSameSave) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "002", 10, 50);
    resultRow("01", "01", "P", "ITEM-A", "01", "20240101");
    const QStringList before = budgetRows();
    // The deletes themselves succeed; only the later step on the results fails. This shows that
    // both belong to one transaction.
    failResultsReset();

    EXPECT_THROW(store().alter(key, 10, entries({0, 0, 0}, {0, 0, 0}, {0, 0, 0})),
                 platform::Failure);
    EXPECT_EQ(budgetRows(), before);
    EXPECT_TRUE(lockRows().isEmpty());
    // Confirms that both rows are back, and loads the key that the remove below needs.
    ASSERT_EQ(store().load(key).size(), 2u);
    EXPECT_THROW(store().remove(), platform::Failure);
    EXPECT_EQ(budgetRows(), before);
    EXPECT_EQ(resultRows(), QStringList({"01|01|P|ITEM-A|01|20240101"}));
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(ItemBudgetStoreTest, RowLockedInTheDatabaseRollsBackAndSaysSo) {
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    ASSERT_EQ(store().load(key).size(), 1u);
    // Limits the wait for the other connection, which does not let go until both attempts are
    // over.
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    // Left uncommitted on purpose: the open update is what holds the database lock during the two
    // attempts.
    other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = '20990101'"));
    // The outcome, or the number of the database failure thrown (the window's handler
    // policy shows the lock message for 3158).
    const auto attempt = [](const std::function<WriteResult()>& write) {
        try {
            return std::pair{write().outcome, 0};
        } catch (const platform::Failure& f) {
            return std::pair{WriteOutcome::Written, f.number()};
        }
    };
    const auto altered = attempt([&] {
        return store().alter(key, 10, entries({1, 0, 0}, {0, 0, 0}, {0, 0, 0}));
    });
    // The failed alter did not clear the loaded key, so remove gets as far as the database and
    // meets the same lock.
    const auto removed = attempt([&] { return store().remove(); });
    // Drops the date 20990101 and frees the database before the tables are read back.
    other->rollback();
    // On SQLite, which locks the whole file, the item lock cannot even be written: that
    // is the database locked too, never an item "in use" (no holder was read).
    EXPECT_EQ(altered.second, platform::dberr::RecordLocked);
    EXPECT_EQ(removed.second, platform::dberr::RecordLocked);
    EXPECT_EQ(budgetRows(),
              QStringList({"P|ITEM-A|01|20240101|001|10.000|100.00000|0.00000|0.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(ItemBudgetStoreTest, QuantitiesAndValuesTheTableCannotHoldAreRefused) {
    struct Case {
        double quantity;
        CurrencyValues value;
        const char* message;
    };
    // The upper limits are tried just past the largest storable number: 100000000 against
    // 99999999.999 for the quantity, 10000000000 against 9999999999.99999 for a value. In the
    // 0.000004 case the value too would be zero at five decimals, yet the quantity message is the
    // one returned. The two value cases use the second and third currencies, so checking the first
    // alone would not pass.
    const Case cases[] = {
        {0, {1, 0, 0}, "Quantidade inválida. Verifique e corrija"},
        {-1, {1, 0, 0}, "Quantidade inválida. Verifique e corrija"},
        // Above zero, but zero at the column's three decimals.
        {0.0004, {1, 0, 0}, "Quantidade inválida. Verifique e corrija"},
        {0.000004, {0.000004, 0, 0}, "Quantidade inválida. Verifique e corrija"},
        {100000000, {1, 0, 0}, "Quantidade excede a permitida. Verifique e corrija"},
        {10, {0, 10000000000.0, 0}, "Valor excede o permitido. Verifique e corrija"},
        {10, {0, 0, -1}, "Valor inválido. Verifique e corrija"},
    };
    for (const Case& c : cases) {
        const auto inc = store().include(key, c.quantity, entries(c.value, {0, 0, 0}, {0, 0, 0}));
        EXPECT_EQ(inc.outcome, WriteOutcome::Refused);
        EXPECT_EQ(inc.message, QString::fromUtf8(c.message));
        // No budget is stored under this key, and the alteration is still Refused: the numbers
        // themselves are turned down.
        const auto alt = store().alter(key, c.quantity, entries(c.value, {0, 0, 0}, {0, 0, 0}));
        EXPECT_EQ(alt.outcome, WriteOutcome::Refused);
    }
    EXPECT_TRUE(budgetRows().isEmpty());
    // The largest of each goes in whole.
    ASSERT_TRUE(
        store()
            .include(key, 99999999.999, entries({9999999999.99999, 0, 0}, {0, 0, 0}, {0, 0, 0}))
            .ok());
    // Checks every digit, because a value rounded up in the last place would no longer fit the
    // column.
    EXPECT_EQ(budgetRows(), QStringList({"P|ITEM-A|01|20240101|001|99999999.999|"
                                         "9999999999.99999|0.00000|0.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
}

// ----- Navigation and browse grid

class Navigation : public ItemBudgetStoreTest {
  protected:
    // Stores six budgets in seven rows. Type M has two items, P has one item with two budgets, U
    // has two items, and C has none, which gives the steps below a gap, a tie on the item and both
    // ends of the table.
    void SetUp() override {
        ItemBudgetStoreTest::SetUp();
        budgetRow("M", "ITEM-A", "01", "20240101", "001", 1, 1);
        budgetRow("M", "ITEM-B", "01", "20240101", "001", 1, 2);
        budgetRow("P", "ITEM-A", "01", "20230101", "001", 1, 3);
        budgetRow("P", "ITEM-A", "02", "20240301", "001", 1, 4);  // newest of P ITEM-A
        budgetRow("P", "ITEM-A", "02", "20240301", "002", 1, 4);
        budgetRow("U", "ITEM-A", "01", "20240101", "001", 1, 5);
        budgetRow("U", "ITEM-B", "01", "20240101", "001", 1, 6);
    }

    // Puts the first row's key and the number of rows in one string, so P|ITEM-A|02|20240301|2
    // means a budget of two components. The count shows that a step loads the whole budget and not
    // just its first row.
    static QString shown(const std::vector<BudgetRow>& rows) {
        if (rows.empty()) return QStringLiteral("nothing");
        const BudgetKey& k = rows.front().key;
        return QStringList(
                   {k.type, k.item.trimmed(), k.revision, k.date, QString::number(rows.size())})
            .join(u'|');
    }
};

TEST_F(Navigation, StepsThroughTypeAndItemAndWrapsWithinTheType) {
    // A step moves by type and item, never by date: from P ITEM-A it leaves for U or M and passes
    // over the older budget of 20230101. The starting item need not exist, as ZZZ shows. C sorts
    // before M, so a step forward from it finds M, while a step back has nothing before it and
    // nothing in C to wrap to.
    const struct {
        bool forward;
        QString type, item, expected;
    } steps[] = {
        {true, "M", "ITEM-A", "M|ITEM-B|01|20240101|1"},
        // From the last item of a type to the first of the next type, newest date.
        {true, "M", "ITEM-B", "P|ITEM-A|02|20240301|2"},
        {true, "P", "ITEM-A", "U|ITEM-A|01|20240101|1"},
        // Past the last budget of the table: the first budget of the same type.
        {true, "U", "ITEM-B", "U|ITEM-A|01|20240101|1"},
        {true, "U", "ZZZ", "U|ITEM-A|01|20240101|1"},
        {false, "P", "ITEM-A", "M|ITEM-B|01|20240101|1"},
        {false, "M", "ITEM-B", "M|ITEM-A|01|20240101|1"},
        // Before the first budget: the last budget of the same type.
        {false, "M", "ITEM-A", "M|ITEM-B|01|20240101|1"},
        {false, "M", "", "M|ITEM-B|01|20240101|1"},
        // A type without budgets wraps within itself and finds the neighbour type.
        {false, "C", "", "nothing"},
        {true, "C", "", "M|ITEM-A|01|20240101|1"},
    };
    // All steps share one store, so each one also has to replace the key the step before it left
    // behind.
    for (const auto& s : steps) {
        const auto rows =
            s.forward ? store().next(s.type, s.item) : store().previous(s.type, s.item);
        EXPECT_EQ(shown(rows), s.expected) << (s.forward ? "next from " : "previous from ")
                                           << s.type.toStdString() << ' ' << s.item.toStdString();
        // What was shown is what Excluir would delete.
        if (!rows.empty()) {
            // Stops the test before the next line reads an empty optional.
            ASSERT_TRUE(store().loadedKey().has_value());
            EXPECT_EQ(*store().loadedKey(), rows.front().key);
        } else {
            // The step before this one did load a budget, so an empty key here proves that a step
            // finding nothing clears it.
            EXPECT_FALSE(store().loadedKey().has_value());
        }
    }
}

TEST_F(Navigation, EmptyTableShowsNothing) {
    db().execute(QStringLiteral("DELETE FROM ORCAORCA"));
    // With no rows the wrap within the type finds nothing either, and the search ends with an
    // empty result.
    EXPECT_TRUE(store().next("M", "ITEM-A").empty());
    EXPECT_TRUE(store().previous("M", "ITEM-A").empty());
}

TEST_F(Navigation, BrowseListsOneLinePerBudgetNewestFirst) {
    // One budget whose rows carry two dates of last update is listed once per date.
    db().execute(
        QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = '20240401' "
                       " WHERE AORCA_TIPO = 'P' AND AORCA_COMPONENTE = '002'"));
    // Items are compared as they come, without trimming, so browse has to return them without the
    // blanks findItem adds.
    auto lines = [](const std::vector<BudgetBrowseRow>& rows) {
        QStringList out;
        for (const auto& r : rows)
            out << QStringList({r.item, r.revision, r.type, r.date, r.description, r.lastUpdate})
                       .join(u'|');
        return out;
    };
    // Two budgets give three lines: that of 20240301 has its two components on different dates of
    // last update, and the earlier of these comes first.
    EXPECT_EQ(lines(store().browse("ITEM-A", "P", false)),
              QStringList({"ITEM-A|02|P|20240301|Produto A|20200101",
                           "ITEM-A|02|P|20240301|Produto A|20240401",
                           "ITEM-A|01|P|20230101|Produto A|20200101"}));
    // An empty type means all types: the three lines of P, one of M and one of U.
    EXPECT_EQ(store().browse("ITEM-A", "", false).size(), 5u);
    // Without an item and with the last argument false, nothing is listed, although M has two
    // budgets. The call below passes true and gets every item.
    EXPECT_TRUE(store().browse("", "M", false).empty());
    const auto all = lines(store().browse("", "", true));
    // Five lines of ITEM-A and two of ITEM-B. The budget date orders them across types, so both
    // the first and the last line are of type P.
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all.front(), QStringLiteral("ITEM-A|02|P|20240301|Produto A|20200101"));
    EXPECT_EQ(all.back(), QStringLiteral("ITEM-A|01|P|20230101|Produto A|20200101"));
    EXPECT_EQ(BudgetTypeCaption("U"), QStringLiteral("Último Custo"));
    // A type it does not know gets an empty caption, not an error.
    EXPECT_EQ(BudgetTypeCaption("X"), QString());
}

}  // namespace
