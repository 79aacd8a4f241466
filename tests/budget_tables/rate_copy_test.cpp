/*
 * Exercises the two copies that write budget rates into ORCATAXA, one from another budget period
 * and one from the industrial cost module, plus the check of the dialog's entries. The tests share
 * a database seeded with five rate rows, and judge a copy by its returned outcome and counts and
 * by reading the rate and lock rows back. A copy works on pairs of target subcentre and component:
 * a pair whose stored period shares a day with the new one counts as a conflict, and the others
 * are written. Whatever the outcome, the copy's own lock rows must be gone once it ends.
 */
#include "budget_tables/rate_copy.h"

#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "write_failure.h"

using namespace budget_tables;
using budgettest::kUnit;
using common::padTo;

namespace {

// Expected counts throughout rest on this seed: SC1 has 001 to 003, SC2 has 001 and 002, SC3 has
// no rates. Adding a seed row shifts the totals in several tests.
class RateCopyTest : public budgettest::BudgetFixture {
  protected:
    void SetUp() override {
        BudgetFixture::SetUp();
        subcentres();
        // The source: SC1's year 2024 with three components, one of five decimals.
        rateRow("SC1", "20240101", "20241231", "001", 10.12345, 2, 1);
        // Values left out are stored as zero, so this row reads back as 3.00000, 0.00000, 0.00000.
        rateRow("SC1", "20240101", "20241231", "002", 3);
        rateRow("SC1", "20240101", "20241231", "003", 4);
        // SC2's year 2024 holds only 001 and 002.
        rateRow("SC2", "20240101", "20241231", "001", 7);
        rateRow("SC2", "20240101", "20241231", "002", 8);
    }

    // The source stays SC1's year 2024, three components, so the pairs tried are three times the
    // subcentres between from and to, both ends included. An empty from with fifteen Z as to takes
    // in every seeded subcentre.
    RateCopyResult copy(const QString& from, const QString& to, const QString& start,
                        const QString& end) {
        return CopyRates(db(), "01", kUnit,
                         {{"SC1", "20240101", "20241231"}, from, to, start, end});
    }

    // The default last update differs from both today and the 20200101 of the seeded rates, so the
    // date on a rate row tells whether it came from the cost module, a period copy or the seed.
    void costRow(const QString& sub, const QString& start, const QString& end,
                 const QString& component, CurrencyValues projected, CurrencyValues actual,
                 const QString& lastUpdate = QStringLiteral("20240315")) {
        insert("CSTATCTR",
               {"ATCTR_EMPRESA", "ATCTR_UNIDADE", "ATCTR_SUBCENTRO", "ATCTR_DATA_INICIO",
                "ATCTR_DATA_FINAL", "ATCTR_COMPONENTE", "ATCTR_DATA_ULT_ATU", "ATCTR_VAL_PROJ_01",
                "ATCTR_VAL_PROJ_02", "ATCTR_VAL_PROJ_03", "ATCTR_VAL_REAL_01", "ATCTR_VAL_REAL_02",
                "ATCTR_VAL_REAL_03"},
               {"01", kUnit, padTo(sub, 15), start, end, component, lastUpdate, projected[0],
                projected[1], projected[2], actual[0], actual[1], actual[2]});
    }
};

// Conflicts are settled per component, not per subcentre. Three subcentres by three components
// give nine pairs: SC1's three and SC2's 001 and 002 overlap 2024 from July on, which leaves SC2's
// 003 and all of SC3, so 4 copied and 5 conflicts.
TEST_F(RateCopyTest, EachTargetComponentWithASharedDayKeepsWhatItHas) {
    // New period from 01/07/2024: SC1 and SC2 have 001 and 002 in 2024, SC1 003 too;
    // SC3 (inactive) has nothing.
    const RateCopyResult r = copy("", "ZZZZZZZZZZZZZZZ", "20240701", "20251231");
    EXPECT_EQ(r.outcome, RateCopyOutcome::Copied);
    EXPECT_EQ(r.copied, 4);
    EXPECT_EQ(r.conflicts, 5);
    EXPECT_EQ(r.message, QStringLiteral("Taxas copiadas: 4. Taxas não copiadas por existir "
                                        "vigência cadastrada: 5."));
    const QStringList rows = rateRowsWithDates();
    // SC2 gains only the component it lacked. The values come from SC1, but the last update is the
    // day of the copy.
    EXPECT_TRUE(rows.contains("SC2|20240701|20251231|003|4.00000|0.00000|0.00000|" + today()));
    EXPECT_TRUE(rows.contains("SC3|20240701|20251231|001|10.12345|2.00000|1.00000|" + today()));
    EXPECT_TRUE(rows.contains("SC3|20240701|20251231|002|3.00000|0.00000|0.00000|" + today()));
    EXPECT_TRUE(rows.contains("SC3|20240701|20251231|003|4.00000|0.00000|0.00000|" + today()));
    // Five seeded rows plus the four copied; a conflict neither adds nor removes a row.
    EXPECT_EQ(rows.size(), 9);
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty());
}

// Both ends of a period belong to it, so one common day is enough to conflict.
TEST_F(RateCopyTest, APeriodSharingOnlyABoundaryDayIsAConflictToo) {
    struct Case {
        const char* start;
        const char* end;
        int copied;  // to SC1 and SC2; SC2's 003 has no period at all
    };
    const Case cases[] = {
        {"20241231", "20251231", 1},  // begins on the stored last day
        {"20230101", "20240101", 1},  // ends on the stored first day
        {"20240101", "20241231", 1},  // the source period itself
        {"20250101", "20251231", 6},
    };
    for (const Case& c : cases) {
        const QStringList before = rateRows();
        const RateCopyResult r = copy("SC1", "SC2", c.start, c.end);
        EXPECT_EQ(r.copied, c.copied) << c.start;
        // Two targets by three components make six pairs, each either copied or a conflict.
        EXPECT_EQ(r.conflicts, 6 - c.copied) << c.start;
        EXPECT_EQ(rateRows().size(), before.size() + c.copied) << c.start;
        // Copies carry today's date and seeded rows an older one, so this removes just what the
        // case added. Without it, SC2's 003 from the first case, starting 20241231, would share
        // that day with the third case's period and turn its one copy into a conflict.
        db().execute(QStringLiteral("DELETE FROM ORCATAXA WHERE ATAXA_DT_ULT_ATUAL = ?"),
                     {today()});
    }
}

// The year 2025 is free for every target, so the foreign lock on SC2 is the only thing that can
// hold the copy back. SC1 and SC3 get no rows either: one target in use stops the whole request.
TEST_F(RateCopyTest, ALockOnOneTargetStopsTheCopyAndLeavesNoLockOfItsOwn) {
    lockedElsewhere("ORCATAXA", padTo("SC2", 15), "ERPQVORCT");
    const QStringList before = rateRows();
    const RateCopyResult r = copy("", "ZZZZZZZZZZZZZZZ", "20250101", "20251231");
    EXPECT_EQ(r.outcome, RateCopyOutcome::InUse);
    EXPECT_EQ(r.message, QStringLiteral("Subcentro em uso, tente mais tarde"));
    EXPECT_EQ(r.copied, 0);
    EXPECT_EQ(rateRows(), before);
    // The other user's lock must survive; giving back locks may remove only those the copy took
    // itself.
    EXPECT_EQ(lockRows(), QStringList({"ORCATAXA|SC2|JOAO|ERPQVORCT"}));
}

// Two different empty cases: no subcentre lies between X and Y, while SC3 exists but has no rates
// for 2024 to serve as a source.
TEST_F(RateCopyTest, NothingToCopyOrNoTargetTakesNoLock) {
    const QStringList before = rateRows();
    const RateCopyResult none = copy("X", "Y", "20250101", "20251231");
    EXPECT_EQ(none.outcome, RateCopyOutcome::NoSubcentres);
    EXPECT_EQ(none.message,
              QStringLiteral("Não existem subcentros a serem tratados no intervalo informado."));
    const RateCopyResult noSource = CopyRates(
        db(), "01", kUnit, {{"SC3", "20240101", "20241231"}, "SC1", "SC2", "20250101", "20251231"});
    EXPECT_EQ(noSource.outcome, RateCopyOutcome::NoSource);
    EXPECT_EQ(noSource.message, QStringLiteral("Não existe informação taxas de custo de "
                                               "orçamento para registro selecionado."));
    EXPECT_EQ(rateRows(), before);
    EXPECT_TRUE(lockRows().isEmpty());
}

// Components are written one by one, each in its own transaction, so a failure at 002 does not
// undo 001. The exception still reaches the caller, but the lock rows have to be removed before it
// does.
TEST_F(RateCopyTest, AFailureIsThrownAfterTheLocksAreGivenBack) {
    failWritesWhere("ORCATAXA", "ATAXA_COMPONENTE", "002");
    const QStringList before = rateRows();
    EXPECT_THROW(copy("SC3", "SC3", "20250101", "20251231"), platform::Failure);
    // The first component went in, in its own transaction.
    EXPECT_EQ(rateRows().size(), before.size() + 1);
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(RateCopyTest, ARowLockedInTheDatabaseEndsTheCopyAndCountsWhatItLeft) {
    // The other connection rolls back only after the copy returns, on this same thread, so a copy
    // that waited without limit would never finish.
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    // Another workstation is storing SC3's 002 of the new period right now.
    other->execute(QStringLiteral("INSERT INTO ORCATAXA (ATAXA_EMPRESA, ATAXA_UNIDADE, "
                                  "ATAXA_SUBCENTRO, ATAXA_DATA_INICIO, ATAXA_COMPONENTE, "
                                  "ATAXA_DATA_FINAL) VALUES (?, ?, ?, ?, ?, ?)"),
                   {"01", kUnit, padTo("SC3", 15), "20250101", "002", "20251231"});
    RateCopyResult r;
    // Zero means nothing was thrown. The copy then reports the lock through its result instead,
    // which is why r is assigned inside the lambda and read afterwards.
    const int failure =
        budgettest::FailureNumberOf([&] { r = copy("SC3", "SC3", "20250101", "20251231"); });
    other->rollback();
    if (testsupport::onPostgres()) {
        EXPECT_EQ(failure, 0);
        EXPECT_EQ(r.outcome, RateCopyOutcome::RecordLocked);
        EXPECT_EQ(r.copied, 1);      // 001, in its own transaction
        // The copy stops at the first locked row and does not try 003, but counts it with 002, so
        // 1 copied, 0 conflicts and 2 left add up to the three source components.
        EXPECT_EQ(r.leftByLock, 2);  // 002 and 003
        EXPECT_EQ(r.message,
                  QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro "
                                 "usuário\nTaxas copiadas: 1. Taxas não copiadas por existir "
                                 "vigência cadastrada: 0. Taxas não copiadas por registro "
                                 "bloqueado: 2."));
        EXPECT_TRUE(rateRows().contains("SC3|20250101|20251231|001|10.12345|2.00000|1.00000"));
    } else {
        // SQLite locks the whole file: the logical lock cannot even be written. That is
        // the database locked, thrown to the dialog's action, never a subcentre "in use"
        // (no holder was read).
        EXPECT_EQ(failure, platform::dberr::RecordLocked);
        // Just the seeded rows: the copy failed before its first rate was written, and the other
        // connection's insert was rolled back.
        EXPECT_EQ(rateRows().size(), 5);
    }
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(RateCopyTest, TheDialogsFieldsAreCheckedInTheirOrder) {
    struct Case {
        const char* from;
        const char* to;
        const char* start;
        const char* end;
        CopyField field;
        const char* message;
    };
    // An end date before the start is reported on the end field, and a day missing from the
    // calendar, such as 31/02, gets the same message as a blank date. The last case shows that a
    // period of one day is accepted.
    const Case cases[] = {
        {"SC2", "SC1", "01/01/2025", "31/12/2025", CopyField::SubcentreTo,
         "O Subcentro inicial deverá ser menor ou igual a final. Verifique e corrija."},
        {"", "ZZZZZZZZZZZZZZZZ", "  /  /    ", "31/12/2025", CopyField::Start,
         "Data inválida, formato incorreto."},
        {"", "ZZZZZZZZZZZZZZZ", "01/01/2025", "31/02/2025", CopyField::End,
         "Data inválida, formato incorreto."},
        {"", "ZZZZZZZZZZZZZZZ", "01/01/2025", "31/12/2024", CopyField::End,
         "Data Final deve ser maior ou igual a data inicial"},
        {"SC'1", "SC1", "01/01/25", "01/01/25", CopyField::None, ""},
    };
    for (const Case& c : cases) {
        RateCopyFields fields;
        const CopyFieldCheck check = CheckRateCopyFields(c.from, c.to, c.start, c.end, &fields);
        EXPECT_EQ(check.field, c.field) << c.from << c.start << c.end;
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.from << c.start << c.end;
        if (check.ok()) {
            // The apostrophe becomes a space and the text is padded to the fifteen characters in
            // which subcentres are stored.
            EXPECT_EQ(fields.subcentreFrom, padTo("SC 1", 15));
            // A two-digit year is completed, 01/01/25 becoming 20250101, the form the copy takes
            // its dates in.
            EXPECT_EQ(fields.start, QStringLiteral("20250101"));
            EXPECT_EQ(fields.end, QStringLiteral("20250101"));
        }
    }
}

// ----- From the industrial cost module

TEST_F(RateCopyTest, CostModuleRatesOfPeriodsWhollyInsideTheDatesAreCopied) {
    costRow("SC3", "20240101", "20241231", "001", {5, 6, 7}, {8, 9, 10});
    costRow("SC3", "20240101", "20241231", "002", {0, 0, 0}, {1, 0, 0});  // no projected rate
    costRow("SC2", "20250101", "20251231", "001", {1.5, 0, 0}, {0, 0, 0});

    const QStringList before = rateRows();
    // 01/02/2024 to 31/12/2025 leaves SC3's 2024 period out.
    RateCopyResult r = CopyCostModuleRates(
        db(), "01", kUnit,
        {"", "ZZZZZZZZZZZZZZZ", "20240201", "20251231", CostRateKind::Projected});
    // Only SC2's 2025 period counts. SC3's begins on 20240101, before the first date, and is
    // passed over without being a conflict.
    EXPECT_EQ(r.copied, 1);
    EXPECT_EQ(r.conflicts, 0);
    EXPECT_TRUE(
        rateRowsWithDates().contains("SC2|20250101|20251231|001|1.50000|0.00000|0.00000|20240315"));
    // Cost module copies keep the last update of their cost row, here 20240315, so the clean-up
    // goes by start date instead of today's date.
    db().execute(QStringLiteral("DELETE FROM ORCATAXA WHERE ATAXA_DATA_INICIO = '20250101'"));
    // An assertion that stops the test, since the counts below hold only from the seeded state.
    ASSERT_EQ(rateRows(), before);

    r = CopyCostModuleRates(db(), "01", kUnit,
                            {"SC3", "SC3", "20240101", "20241231", CostRateKind::Projected});
    // SC3's 002 has three zero projected values, so it is left out altogether: neither copied nor
    // a conflict.
    EXPECT_EQ(r.copied, 1);
    EXPECT_TRUE(
        rateRowsWithDates().contains("SC3|20240101|20241231|001|5.00000|6.00000|7.00000|20240315"));
    r = CopyCostModuleRates(db(), "01", kUnit,
                            {"SC3", "SC3", "20240101", "20241231", CostRateKind::Actual});
    // Projected and actual rates go to the same rate row. SC3's 001 is already taken by the
    // projected copy and keeps 5, 6, 7 instead of 8, 9, 10.
    EXPECT_EQ(r.copied, 1);  // 002 now; 001 conflicts
    EXPECT_EQ(r.conflicts, 1);
    EXPECT_TRUE(rateRows().contains("SC3|20240101|20241231|002|1.00000|0.00000|0.00000"));
    EXPECT_TRUE(rateRows().contains("SC3|20240101|20241231|001|5.00000|6.00000|7.00000"));
    EXPECT_TRUE(lockRows().isEmpty());

    // SC1 is a known subcentre with budget rates, but it has no cost rows, and for this copy that
    // means no subcentres to treat.
    const RateCopyResult none = CopyCostModuleRates(
        db(), "01", kUnit, {"SC1", "SC1", "20240101", "20241231", CostRateKind::Actual});
    EXPECT_EQ(none.outcome, RateCopyOutcome::NoSubcentres);
}

// A rate below 0,0001 is copied as the number it is, from the cost module and from
// another period alike, never as the zero its exponent form (5E-05) would give.
TEST_F(RateCopyTest, ARateBelowATenThousandthIsCopiedAsItIs) {
    // 0.00012 is still written plainly by the usual short number format while the other two would
    // turn to exponent form, so one row covers both sides of the limit.
    costRow("SC2", "20250101", "20251231", "001", {0.00005, 0.00012, 0.00001}, {0, 0, 0});
    const RateCopyResult r = CopyCostModuleRates(
        db(), "01", kUnit, {"SC2", "SC2", "20250101", "20251231", CostRateKind::Projected});
    EXPECT_EQ(r.copied, 1);
    EXPECT_TRUE(rateRows().contains("SC2|20250101|20251231|001|0.00005|0.00012|0.00001"))
        << rateRows().join(u' ').toStdString();

    rateRow("SC1", "20260101", "20261231", "001", 0.00005, 0.00009, 0.00001);
    const RateCopyResult again = CopyRates(
        db(), "01", kUnit, {{"SC1", "20260101", "20261231"}, "SC3", "SC3", "20270101", "20271231"});
    EXPECT_EQ(again.copied, 1);
    EXPECT_TRUE(rateRows().contains("SC3|20270101|20271231|001|0.00005|0.00009|0.00001"))
        << rateRows().join(u' ').toStdString();
}

// Replacing needs the same start, end and component. A period that merely overlaps stays a
// conflict even with replace on, since writing it would leave two periods sharing days.
TEST_F(RateCopyTest, ReplacingRewritesOnlyRowsOfTheSamePeriodAndComponent) {
    costRow("SC2", "20240101", "20241231", "001", {70, 0, 0}, {});
    costRow("SC2", "20240101", "20241231", "003", {30, 0, 0}, {});  // free component
    costRow("SC2", "20240201", "20241231", "002", {80, 0, 0}, {});  // overlapping period

    const CostRateCopyRequest keep{"SC2", "SC2", "20240101", "20241231", CostRateKind::Projected,
                                   false};
    RateCopyResult r = CopyCostModuleRates(db(), "01", kUnit, keep);
    // Without replace only the free 003 goes in; 001 meets the same period and 002 an overlapping
    // one.
    EXPECT_EQ(r.copied, 1);
    EXPECT_EQ(r.conflicts, 2);
    EXPECT_EQ(r.replaced, 0);
    EXPECT_TRUE(rateRows().contains("SC2|20240101|20241231|001|7.00000|0.00000|0.00000"));

    CostRateCopyRequest replace = keep;
    replace.replace = true;
    r = CopyCostModuleRates(db(), "01", kUnit, replace);
    EXPECT_EQ(r.copied, 0);
    // A replaced row is counted apart from the copied ones, so copied is 0 although two rows were
    // written.
    EXPECT_EQ(r.replaced, 2);  // 001 and the 003 copied just before
    EXPECT_EQ(r.conflicts, 1);
    EXPECT_EQ(r.message, QStringLiteral("Taxas copiadas: 0. Taxas substituídas: 2. Taxas não "
                                        "copiadas por existir vigência cadastrada: 1."));
    const QStringList rows = rateRowsWithDates();
    // Replacing takes over the cost row's last update along with its values, whereas the untouched
    // 002 keeps its seeded date.
    EXPECT_TRUE(rows.contains("SC2|20240101|20241231|001|70.00000|0.00000|0.00000|20240315"));
    EXPECT_TRUE(rows.contains("SC2|20240101|20241231|002|8.00000|0.00000|0.00000|20200101"));
    EXPECT_FALSE(rows.join(",").contains("20240201"));
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(RateCopyTest, ACostModuleCopyStopsAtATargetInUse) {
    costRow("SC2", "20250101", "20251231", "001", {1, 0, 0}, {});
    costRow("SC3", "20250101", "20251231", "001", {1, 0, 0}, {});
    lockedElsewhere("ORCATAXA", padTo("SC3", 15), "ERPQVORCT");
    const QStringList before = rateRows();
    const RateCopyResult r = CopyCostModuleRates(
        db(), "01", kUnit,
        {"", "ZZZZZZZZZZZZZZZ", "20250101", "20251231", CostRateKind::Projected});
    EXPECT_EQ(r.outcome, RateCopyOutcome::InUse);
    // SC2 is free and has a rate to receive, yet gets nothing: the lock on SC3 must be found
    // before any rate is written.
    EXPECT_EQ(rateRows(), before);
    EXPECT_EQ(lockRows(), QStringList({"ORCATAXA|SC3|JOAO|ERPQVORCT"}));
}

}  // namespace
