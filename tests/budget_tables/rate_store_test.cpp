/*
 * Exercises the store of cost rates directly, without a window: the tests seed ORCATAXA rows in a
 * fixture database, call the store, and compare its verdicts, rows and write results with what the
 * table then holds. They start from sub-centre SC1 with one stored period, 20240101 to 20241231,
 * so a test that needs another period or component adds it first. The write tests also read the
 * lock rows, because include, alter and remove work under a logical lock per sub-centre, which has
 * to be gone again after success, refusal and exception alike. Stored rates are compared as text
 * with five decimals while the grid works with two, and several expectations turn on that
 * difference.
 */
#include "budget_tables/rate_store.h"

#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "write_failure.h"

using namespace budget_tables;
using budgettest::FailureNumberOf;
using budgettest::kUnit;
using common::padTo;

namespace {

// Gives each test a fresh store over the seeded database. The base set-up has to run first, since
// both the store and the seeded rows go through its db().
class RateStoreTest : public budgettest::BudgetFixture {
  protected:
    void SetUp() override {
        BudgetFixture::SetUp();
        subcentres();
        store_ = std::make_unique<RateStore>(db(), "01", kUnit);
        // SC1 has one period of the whole year 2024 with two components.
        rateRow("SC1", "20240101", "20241231", "001", 10.5, 2, 1);
        // 002 has a rate in the first currency only. Its zeros are stored values, unlike component
        // 003, which has no row at all.
        rateRow("SC1", "20240101", "20241231", "002", 3, 0, 0);
    }

    // Builds the full grid that include and alter expect, one entry per component. Components at
    // zero are handed over too, because a zeroed entry is how alter learns that a stored row has
    // to go.
    static std::vector<ComponentEntry> entries(CurrencyValues v1, CurrencyValues v2,
                                               CurrencyValues v3) {
        return {{"001", v1}, {"002", v2}, {"003", v3}};
    }

    RateStore& store() { return *store_; }

    std::unique_ptr<RateStore> store_;
    // The code is short here, while the store returns it padded to 15. The tests pass this value
    // to load, checkPeriod, alter and remove, so those methods must accept the unpadded form.
    const RatePeriod year2024{"SC1", "20240101", "20241231"};
};

// ----- Checks

TEST_F(RateStoreTest, SubcentresAreThoseOfTheCompanyAndInactiveOnesAreMarked) {
    const auto sc1 = store().findSubcentre("SC1");
    ASSERT_TRUE(sc1.has_value());
    EXPECT_EQ(sc1->code, padTo("SC1", 15));
    EXPECT_EQ(sc1->description, QStringLiteral("Usinagem"));
    EXPECT_FALSE(sc1->inactive);
    // Inactive is a mark and not a filter: SC3 is still found.
    const auto sc3 = store().findSubcentre("SC3");
    ASSERT_TRUE(sc3.has_value());
    EXPECT_TRUE(sc3->inactive);
    EXPECT_FALSE(store().findSubcentre("SC9").has_value());  // another company's
    // A quote is searched for as part of the code and simply finds nothing; it must not break the
    // statement.
    EXPECT_FALSE(store().findSubcentre("SC'1").has_value());
    EXPECT_FALSE(store().findSubcentre("   ").has_value());
}

TEST_F(RateStoreTest, AStartInsideAStoredPeriodSelectsIt) {
    // The start itself and any day strictly inside select the period; its last day
    // and the days around it do not.
    for (const char* start : {"20240101", "20240615", "20241230"}) {
        const auto p = store().periodAt("SC1", start);
        ASSERT_TRUE(p.has_value()) << start;
        // The stored key comes back, not the day asked for: 20240615 yields the start 20240101.
        // The window relies on this to replace the date typed.
        EXPECT_EQ(*p, RatePeriod({padTo("SC1", 15), "20240101", "20241231"}));
    }
    for (const char* start : {"20241231", "20231231", "20250101"})
        EXPECT_FALSE(store().periodAt("SC1", start).has_value()) << start;
    EXPECT_FALSE(store().periodAt("SC2", "20240615").has_value());
}

TEST_F(RateStoreTest, PeriodsOfASubcentreNeverShareADay) {
    struct Case {
        const char* start;
        const char* end;
        PeriodVerdict verdict;
    };
    // Both ends of a period count as part of it, so two periods conflict when each starts no later
    // than the other ends. 20241231 to 20250331 starts on the stored last day and conflicts;
    // 20250101 starts one day later and is free. Only a match of both dates is Stored.
    const Case cases[] = {
        {"20240101", "20241231", PeriodVerdict::Stored},
        {"20250101", "20250331", PeriodVerdict::Free},
        {"20230101", "20231231", PeriodVerdict::Free},
        {"20241231", "20250331", PeriodVerdict::Conflict},  // shares the stored last day
        {"20230101", "20240101", PeriodVerdict::Conflict},  // shares the stored first day
        {"20230601", "20240131", PeriodVerdict::Conflict},  // ends inside
        {"20230101", "20251231", PeriodVerdict::Conflict},  // holds the stored period
        {"20230201", "20241231", PeriodVerdict::Conflict},  // same end
        {"20240101", "20250630", PeriodVerdict::Conflict},  // same start
        {"20240510", "20240501", PeriodVerdict::EndBeforeStart},
    };
    for (const Case& c : cases) {
        // The last case, 20240510 to 20240501, lies inside the stored year and still yields
        // EndBeforeStart, so the order of the dates is judged ahead of any overlap.
        const PeriodVerdict v = store().checkPeriod({"SC1", c.start, c.end});
        EXPECT_EQ(v, c.verdict) << c.start << "-" << c.end;
    }
    // The periods of another sub-centre do not count.
    EXPECT_EQ(store().checkPeriod({"SC2", "20241231", "20250331"}), PeriodVerdict::Free);
    EXPECT_EQ(
        PeriodMessage(PeriodVerdict::Conflict),
        QStringLiteral("Existe vigência cadastrada para esta data. Corrija e tente novamente."));
    EXPECT_EQ(PeriodMessage(PeriodVerdict::EndBeforeStart),
              QStringLiteral("Data final menor que data de início. Corrija e tente novamente."));
    EXPECT_TRUE(PeriodMessage(PeriodVerdict::Free).isEmpty());
}

TEST_F(RateStoreTest, AnyConflictingPeriodRefusesNotOnlyTheFirstFound) {
    // Another program left a period overlapping the stored one: the stored period
    // itself is found first, the overlap after it.
    rateRow("SC1", "20241201", "20250131", "003", 1);
    // Alone, year2024 would be Stored. The second row shares December 2024 with it, so the check
    // may not stop at the exact match.
    EXPECT_EQ(store().checkPeriod(year2024), PeriodVerdict::Conflict);
}

// ----- Reads

TEST_F(RateStoreTest, APeriodLoadsItsRowsAndTheGridShowsTwoDecimals) {
    rateRow("SC1", "20240101", "20241231", "009", 7);  // not among the grid's components
    const auto rows = store().load(year2024);
    // 001, 002 and 009: load returns what is stored and leaves it to the grid to pass over a
    // component it has no line for.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].component, QStringLiteral("001"));
    EXPECT_DOUBLE_EQ(rows[0].values[0], 10.5);

    BudgetValueGrid grid(RateValueLimit, RateValueDecimals);
    grid.load(db(), "01", kUnit);
    for (const RateRow& r : rows) grid.showValues(r.component, r.values, 2);
    EXPECT_EQ(grid.cellText(0, 0), QStringLiteral("10,50"));
    EXPECT_EQ(grid.cellText(1, 0), QStringLiteral("3,00"));
    // 003 has no stored row, so its cell keeps the plain "0"; a stored zero would show as "0,00".
    EXPECT_EQ(grid.cellText(2, 0), QStringLiteral("0"));
    // The limit itself is accepted and a thousandth digit beyond it is not. A negative rate gets a
    // different verdict, and so a different message.
    EXPECT_EQ(grid.enterValue(0, 0, "9999999999,99"), ValueVerdict::Ok);
    EXPECT_EQ(grid.enterValue(0, 0, "9999999999,999"), ValueVerdict::TooLarge);
    EXPECT_EQ(grid.enterValue(0, 0, "-1"), ValueVerdict::Invalid);
}

TEST_F(RateStoreTest, NavigationStepsBySubcentreToItsLatestPeriodAndWraps) {
    rateRow("SC2", "20230101", "20231231", "001", 1);
    rateRow("SC2", "20250101", "20251231", "001", 2);
    // The key is read from the first row because an answer holds the rows of one period. An empty
    // answer becomes an empty string.
    auto period = [](const std::vector<RateRow>& rows) {
        return rows.empty() ? QString()
                            : rows.front().period.subcentre.trimmed() + "|" +
                                  rows.front().period.start + "|" + rows.front().period.end;
    };
    EXPECT_EQ(period(store().next("SC1")), QStringLiteral("SC2|20250101|20251231"));
    EXPECT_EQ(period(store().next("SC2")), QStringLiteral("SC1|20240101|20241231"));  // wraps
    // A blank code sorts before SC1, so the step from a blank field lands on the first sub-centre.
    EXPECT_EQ(period(store().next("")), QStringLiteral("SC1|20240101|20241231"));
    EXPECT_EQ(period(store().previous("SC2")), QStringLiteral("SC1|20240101|20241231"));
    EXPECT_EQ(period(store().previous("SC1")), QStringLiteral("SC2|20250101|20251231"));  // wraps
    // One row only: SC2's period of 2023 must not be mixed into the answer.
    EXPECT_EQ(store().next("SC1").size(), 1u);

    db().execute(QStringLiteral("DELETE FROM ORCATAXA"));
    // With nothing to wrap to, both directions give an empty answer.
    EXPECT_TRUE(store().next("SC1").empty());
    EXPECT_TRUE(store().previous("SC1").empty());
}

TEST_F(RateStoreTest, BrowseListsPeriodsNewestFirstAndMarksInactiveSubcentres) {
    rateRow("SC3", "20250101", "20251231", "001", 1, 0, 0, "20250105");
    rateRow("SC1", "20230101", "20231231", "001", 1);
    const auto all = store().browse("", true);
    // Three lines from four rows: the two components of SC1's 2024 period share their dates and
    // are listed once.
    ASSERT_EQ(all.size(), 3u);
    // The browse list gives the code without padding, whereas findSubcentre returns it padded.
    EXPECT_EQ(all[0].subcentre, QStringLiteral("SC3"));
    EXPECT_EQ(all[0].description, QStringLiteral("Pintura"));
    EXPECT_EQ(all[0].lastUpdate, QStringLiteral("20250105"));
    EXPECT_TRUE(all[0].inactive);
    EXPECT_EQ(all[1].start, QStringLiteral("20240101"));
    EXPECT_FALSE(all[1].inactive);
    EXPECT_EQ(all[2].start, QStringLiteral("20230101"));

    EXPECT_EQ(store().browse("SC1", false).size(), 2u);
    // A blank code lists nothing unless the second argument asks for all sub-centres.
    EXPECT_TRUE(store().browse("", false).empty());

    const common::LookupRequest f3 = SubcentreLookup("01", kUnit, true);
    EXPECT_EQ(f3.caption, QStringLiteral("Selecione um Subcentro"));
    // Restricted to sub-centres with rates, the look-up finds SC1 and SC3; SC2 has none.
    EXPECT_EQ(db().read(f3.sql, f3.params).rowCount(), 2);
    const common::LookupRequest f2 = SubcentreLookup("01", kUnit, false);
    EXPECT_EQ(db().read(f2.sql, f2.params).rowCount(), 3);
}

// ----- Writes

TEST_F(RateStoreTest, IncluirStoresTheComponentsWithARateInOneGo) {
    const RatePeriod p{"SC1", "20250101", "20251231"};
    // 002 is zero in all currencies and gets no row, hence two inserts. 1.234 is rounded to two
    // decimals before it is written and is stored as 1.23000.
    const WriteResult r = store().include(p, entries({1.234, 0, 0}, {0, 0, 0}, {0, 0, 5}));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.inserted, 2);
    const QStringList rows = rateRowsWithDates();
    EXPECT_TRUE(rows.contains("SC1|20250101|20251231|001|1.23000|0.00000|0.00000|" + today()));
    EXPECT_TRUE(rows.contains("SC1|20250101|20251231|003|0.00000|0.00000|5.00000|" + today()));
    EXPECT_EQ(rows.size(), 4);
    EXPECT_TRUE(lockRows().isEmpty());

    // Every value zero: nothing stored, no message.
    const QStringList before = rateRows();
    const WriteResult none =
        store().include({"SC2", "20250101", "20251231"}, entries({0, 0, 0}, {0, 0, 0}, {0, 0, 0}));
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.inserted, 0);
    EXPECT_TRUE(none.message.isEmpty());
    EXPECT_EQ(rateRows(), before);
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(RateStoreTest, IncluirTestsThePeriodAgainUnderTheLock) {
    const QStringList before = rateRows();
    // The first period shares only the stored last day, the second is the stored period itself.
    // For include both are refusals with the same message.
    for (const RatePeriod& p : {RatePeriod{"SC1", "20241231", "20250331"}, year2024}) {
        const WriteResult r = store().include(p, entries({1, 0, 0}, {0, 0, 0}, {0, 0, 0}));
        EXPECT_EQ(r.outcome, WriteOutcome::AlreadyExists);
        EXPECT_EQ(r.message, PeriodMessage(PeriodVerdict::Conflict));
    }
    const WriteResult r =
        store().include({"SC1", "20250510", "20250501"}, entries({1, 0, 0}, {}, {}));
    EXPECT_EQ(r.outcome, WriteOutcome::Refused);
    EXPECT_EQ(rateRows(), before);
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(RateStoreTest, AlterarWritesOnlyWhatTheUserChanged) {
    rateRow("SC1", "20240101", "20241231", "003", 1.23456, 2.5, 0, "20200101");
    // The grid shows 10,50 2,00 1,00 / 3,00 0 0 / 1,23 2,50 0: the user sets 002 to
    // zero, raises nothing else, and changes the second currency of 001.
    const WriteResult r =
        store().alter(year2024, entries({10.5, 2.75, 1}, {0, 0, 0}, {1.23, 2.5, 0}));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(r.inserted, 0);
    EXPECT_EQ(rateRowsWithDates(),
              QStringList({"SC1|20240101|20241231|001|10.50000|2.75000|1.00000|" + today(),
                           // a copied rate shown rounded is not rewritten
                           "SC1|20240101|20241231|003|1.23456|2.50000|0.00000|20200101"}));

    // A component raised from zero goes in; changing one currency of a row of five
    // decimals keeps the other currencies' stored values.
    const WriteResult again =
        store().alter(year2024, entries({10.5, 2.75, 1}, {4, 0, 0}, {1.23, 3, 0}));
    EXPECT_EQ(again.inserted, 1);
    // Only 003 counts as updated: its second currency goes from 2.5 to 3, while the unchanged 1.23
    // leaves 1.23456 in place. 001 is the same as stored and is not touched.
    EXPECT_EQ(again.updated, 1);
    EXPECT_EQ(rateRows(), QStringList({"SC1|20240101|20241231|001|10.50000|2.75000|1.00000",
                                       "SC1|20240101|20241231|002|4.00000|0.00000|0.00000",
                                       "SC1|20240101|20241231|003|1.23456|3.00000|0.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(RateStoreTest, ExcluirDeletesThePeriodOfTheDatesGiven) {
    rateRow("SC1", "20250101", "20251231", "001", 1);
    // An end changed without confirming it deletes nothing.
    EXPECT_EQ(store().remove({"SC1", "20240101", "20241130"}).deleted, 0);
    const WriteResult r = store().remove(year2024);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.deleted, 2);
    EXPECT_EQ(rateRows(), QStringList({"SC1|20250101|20251231|001|1.00000|0.00000|0.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(RateStoreTest, ASubcentreLockedElsewhereRefusesEveryWrite) {
    lockedElsewhere("ORCATAXA", padTo("SC1", 15), "ERPQVORCTC");
    const QStringList before = rateRows();
    // The braced list runs the three calls in the order written, all against the same foreign
    // lock.
    const WriteResult results[] = {
        store().include({"SC1", "20250101", "20251231"}, entries({1, 0, 0}, {}, {})),
        store().alter(year2024, entries({0, 0, 0}, {0, 0, 0}, {0, 0, 0})),
        store().remove(year2024),
    };
    for (const WriteResult& r : results) {
        EXPECT_EQ(r.outcome, WriteOutcome::InUse);
        EXPECT_EQ(r.message, QStringLiteral("Subcentro em uso, tente mais tarde"));
    }
    EXPECT_EQ(rateRows(), before);
    // The other user's lock has to survive: a refused write may release only a lock it took
    // itself.
    EXPECT_EQ(lockRows(), QStringList({"ORCATAXA|SC1|JOAO|ERPQVORCTC"}));
    // Another sub-centre is free.
    EXPECT_TRUE(store().include({"SC2", "20250101", "20251231"}, entries({1, 0, 0}, {}, {})).ok());
}

TEST_F(RateStoreTest, AFailureHalfWayThroughASaveIsThrownAndLeavesNothingBehind) {
    const QStringList before = rateRows();
    failWritesWhere("ORCATAXA", "ATAXA_COMPONENTE", "003");
    // This asks for a delete of 001, an update of 002 and an insert of 003. Only the write of 003
    // fails, and the other two must be undone with it.
    EXPECT_THROW(store().alter(year2024, entries({0, 0, 0}, {9, 0, 0}, {1, 0, 0})),
                 platform::Failure);
    EXPECT_EQ(rateRows(), before);
    EXPECT_THROW(
        store().include({"SC2", "20250101", "20251231"}, entries({1, 0, 0}, {}, {2, 0, 0})),
        platform::Failure);
    EXPECT_EQ(rateRows(), before);
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(RateStoreTest, ARowLockedInTheDatabaseIsThrownAfterTheRollback) {
    // Shortens the wait, since both calls below are meant to run into the lock.
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    // Left uncommitted, so the other connection holds the rows while alter and remove try to
    // change them.
    other->execute(QStringLiteral("UPDATE ORCATAXA SET ATAXA_DT_ULT_ATUAL = '20990101'"));
    WriteResult altered;
    WriteResult removed;
    const int alterFailure = FailureNumberOf([&] {
        altered = store().alter(year2024, entries({1, 0, 0}, {0, 0, 0}, {0, 0, 0}));
    });
    const int removeFailure = FailureNumberOf([&] { removed = store().remove(year2024); });
    // Ends the other transaction before the checks read the tables.
    other->rollback();
    // On SQLite, which locks the whole file, the logical lock cannot even be written:
    // that is the database locked too, never a subcentre "in use" (no holder was read).
    EXPECT_EQ(alterFailure, platform::dberr::RecordLocked);
    EXPECT_EQ(removeFailure, platform::dberr::RecordLocked);
    EXPECT_EQ(rateRows().size(), 2);
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(RateStoreTest, RatesTheTableCannotHoldAreRefused) {
    EXPECT_EQ(RateStore::limitMessage(entries({9999999999.99, 0, 0}, {}, {})), QString());
    EXPECT_EQ(RateStore::limitMessage(entries({9999999999.999, 0, 0}, {}, {})),
              QStringLiteral("Valor excede o permitido. Verifique e corrija"));
    EXPECT_EQ(RateStore::limitMessage(entries({-1, 0, 0}, {}, {})),
              QStringLiteral("Valor inválido. Verifique e corrija"));
    // include tests the limits itself; a caller that skipped limitMessage still cannot store a
    // negative rate.
    const WriteResult r =
        store().include({"SC2", "20250101", "20251231"}, entries({-1, 0, 0}, {}, {}));
    EXPECT_EQ(r.outcome, WriteOutcome::Refused);
    EXPECT_TRUE(lockRows().isEmpty());
}

}  // namespace
