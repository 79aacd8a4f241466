#include "budget_tables/budget_backup.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "budget_fixture.h"
#include "common/services/session.h"
#include "write_failure.h"

using namespace budget_tables;
using budgettest::FailureNumberOf;
using common::padTo;

namespace {

class BudgetBackupTest : public budgettest::BudgetFixture {
  protected:
    void SetUp() override {
        BudgetFixture::SetUp();
        budgetRow("M", "ITEM-A", "01", "20231231", "001", 10, 100);
        budgetRow("M", "ITEM-A", "01", "20231231", "002", 10, 20);
        budgetRow("P", "ITEM-B", "01", "20230615", "001", 5, 7);
        budgetRow("M", "ITEM-A", "01", "20240101", "001", 10, 300);
        budgetRow("U", "ITEM-C", "01", "20240105", "003", 2, 9);
        // Archived earlier and entered again: the live rows win.
        archiveRow("M", "ITEM-A", "01", "20231231", "001", 1, 1);
        archiveRow("U", "ITEM-C", "01", "20240105", "003", 1, 1);
        // Archived earlier and never entered again: stays.
        archiveRow("E", "ITEM-B", "01", "20200101", "001", 3, 33);

        resultRow("01", budgettest::kUnit, "M", "ITEM-A", "01", "20231231");
        resultRow("01", budgettest::kUnit, "M", "ITEM-A", "01", "20240101");
        resultRow("02", budgettest::kUnit, "M", "ITEM-A", "01", "20231231");
    }

    void archiveRow(const QString& type, const QString& item, const QString& revision,
                    const QString& date, const QString& component, double quantity, double v1) {
        insert("LOGAORCA",
               {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_COMPONENTE",
                "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA", "AORCA_VALOR_UNI_01",
                "AORCA_VALOR_UNI_02", "AORCA_VALOR_UNI_03"},
               {type, padTo(item, 16), padTo(revision, 2), date, component, "20190101", quantity,
                v1, 0, 0});
    }

    QStringList archiveRows() {
        const auto r = db().read(QStringLiteral(
            "SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
            "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01 FROM LOGAORCA "
            "ORDER BY 1, 2, 3, 4, 5"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << r.value(i, c).toString().trimmed();
            cells << QString::number(r.value(i, 6).toDouble(), 'f', 3)
                  << QString::number(r.value(i, 7).toDouble(), 'f', 5);
            out << cells.join(u'|');
        }
        return out;
    }

    BackupResult run(const QDate& cutOff) {
        return RunBudgetBackup(db(), cutOff, "01", budgettest::kUnit);
    }
};

TEST_F(BudgetBackupTest, CutOffMovesExactlyTheRowsUpToItsDayAndASecondRunChangesNothing) {
    const BackupResult r = run(QDate(2023, 12, 31));
    EXPECT_EQ(r.staleDropped, 2);
    EXPECT_EQ(r.archived, 3);
    EXPECT_EQ(r.removed, 3);
    EXPECT_EQ(budgetRows(),
              QStringList({"M|ITEM-A|01|20240101|001|10.000|300.00000|0.00000|0.00000",
                           "U|ITEM-C|01|20240105|003|2.000|9.00000|0.00000|0.00000"}));
    // The live rows replaced the stale copy of the same key; the one of a budget dated
    // after the cut-off is gone from the archive, its live row stays.
    EXPECT_EQ(archiveRows(), QStringList({"E|ITEM-B|01|20200101|001|20190101|3.000|33.00000",
                                          "M|ITEM-A|01|20231231|001|20200101|10.000|100.00000",
                                          "M|ITEM-A|01|20231231|002|20200101|10.000|20.00000",
                                          "P|ITEM-B|01|20230615|001|20200101|5.000|7.00000"}));
    // Only the references of the company and unit up to the cut-off are cleared.
    EXPECT_EQ(resultRows(), QStringList({"01|01|M|ITEM-A|01|00000000", "01|01|M|ITEM-A|01|20240101",
                                         "02|01|M|ITEM-A|01|20231231"}));

    const QStringList budgets = budgetRows();
    const QStringList archive = archiveRows();
    const QStringList results = resultRows();
    const BackupResult again = run(QDate(2023, 12, 31));
    EXPECT_EQ(again.archived, 0);
    EXPECT_EQ(again.removed, 0);
    EXPECT_EQ(budgetRows(), budgets);
    EXPECT_EQ(archiveRows(), archive);
    EXPECT_EQ(resultRows(), results);
}

TEST_F(BudgetBackupTest, ABudgetTheArchiveDoesNotHoldIsNeverDeleted) {
    // A row the archive refuses (its key held there by a row the copy cannot replace)
    // stays among the budgets: the deletion takes only rows the archive now holds.
    if (testsupport::onPostgres()) {
        db().execute(
            QStringLiteral("CREATE FUNCTION skip_p() RETURNS trigger AS $$ BEGIN "
                           "IF NEW.AORCA_TIPO = 'P' THEN RETURN NULL; END IF; "
                           "RETURN NEW; END $$ LANGUAGE plpgsql"));
        db().execute(
            QStringLiteral("CREATE TRIGGER skip_p BEFORE INSERT ON LOGAORCA "
                           "FOR EACH ROW EXECUTE FUNCTION skip_p()"));
    } else {
        db().execute(
            QStringLiteral("CREATE TRIGGER skip_p BEFORE INSERT ON LOGAORCA "
                           "WHEN NEW.AORCA_TIPO = 'P' BEGIN SELECT RAISE(IGNORE); END"));
    }
    const BackupResult r = run(QDate(2023, 12, 31));
    EXPECT_EQ(r.removed, 2);
    EXPECT_TRUE(budgetRows().contains("P|ITEM-B|01|20230615|001|5.000|7.00000|0.00000|0.00000"));
}

TEST_F(BudgetBackupTest, ABudgetWhoseKeyIsArchivedMeanwhileStaysWithTheArchivedRow) {
    // Another workstation archives the key of a budget with other values just before the
    // run's copy reaches it: the archive keeps that row, and the budget is not deleted.
    if (testsupport::onPostgres()) {
        db().execute(QStringLiteral(
            "CREATE FUNCTION archive_p_first() RETURNS trigger AS $$ BEGIN "
            "INSERT INTO LOGAORCA VALUES (NEW.AORCA_TIPO, NEW.AORCA_COD_ITEM, "
            "NEW.AORCA_REV_ITEM, NEW.AORCA_DATA, NEW.AORCA_COMPONENTE, '20240101', 99, 1, 0, "
            "0); RETURN NEW; END $$ LANGUAGE plpgsql"));
        db().execute(
            QStringLiteral("CREATE TRIGGER archive_p_first BEFORE INSERT ON LOGAORCA FOR EACH ROW "
                           "WHEN (NEW.AORCA_TIPO = 'P' AND pg_trigger_depth() = 0) "
                           "EXECUTE FUNCTION archive_p_first()"));
    } else {
        db().execute(QStringLiteral(
            "CREATE TRIGGER archive_p_first BEFORE INSERT ON LOGAORCA "
            "WHEN NEW.AORCA_TIPO = 'P' BEGIN INSERT OR IGNORE INTO LOGAORCA VALUES "
            "(NEW.AORCA_TIPO, NEW.AORCA_COD_ITEM, NEW.AORCA_REV_ITEM, NEW.AORCA_DATA, "
            "NEW.AORCA_COMPONENTE, '20240101', 99, 1, 0, 0); END"));
    }
    const BackupResult r = run(QDate(2023, 12, 31));
    EXPECT_EQ(r.removed, 2);
    EXPECT_EQ(r.leftInPlace, 1);
    EXPECT_TRUE(budgetRows().contains("P|ITEM-B|01|20230615|001|5.000|7.00000|0.00000|0.00000"));
    EXPECT_TRUE(archiveRows().contains("P|ITEM-B|01|20230615|001|20240101|99.000|1.00000"));
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(BudgetBackupTest, ABudgetAnotherWorkstationWritesBetweenCopyAndDeleteStaysAndIsCounted) {
    // Between the copy and the delete another workstation changes a budget the run has
    // just copied and enters again one whose key was archived long ago.
    auto other = fresh->connect();
    other->setLockTimeout(200);
    int otherFailure = -1;
    const BackupResult r = RunBudgetBackup(db(), QDate(2023, 12, 31), "01", budgettest::kUnit, [&] {
        otherFailure = FailureNumberOf([&] {
            other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = 999 "
                                          " WHERE AORCA_TIPO = 'M' AND AORCA_COD_ITEM = ? "
                                          "   AND AORCA_DATA = '20231231' "
                                          "   AND AORCA_COMPONENTE = '001'"),
                           {padTo("ITEM-A", 16)});
            other->execute(QStringLiteral("INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, "
                                          "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                          "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, "
                                          "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                                          "AORCA_VALOR_UNI_03) "
                                          "VALUES ('E', ?, '01', '20200101', '001', "
                                          "'20240301', 3, 77, 0, 0)"),
                           {padTo("ITEM-B", 16)});
        });
    });
    const QStringList archived{"E|ITEM-B|01|20200101|001|20190101|3.000|33.00000",
                               "M|ITEM-A|01|20231231|001|20200101|10.000|100.00000",
                               "M|ITEM-A|01|20231231|002|20200101|10.000|20.00000",
                               "P|ITEM-B|01|20230615|001|20200101|5.000|7.00000"};
    EXPECT_EQ(archiveRows(), archived);
    if (testsupport::onPostgres()) {
        // Row locks only: both writes went through, and both budgets stay as written.
        EXPECT_EQ(otherFailure, 0);
        EXPECT_EQ(r.removed, 2);
        EXPECT_EQ(r.leftInPlace, 2);
        EXPECT_EQ(budgetRows(),
                  QStringList({"E|ITEM-B|01|20200101|001|3.000|77.00000|0.00000|0.00000",
                               "M|ITEM-A|01|20231231|001|10.000|999.00000|0.00000|0.00000",
                               "M|ITEM-A|01|20240101|001|10.000|300.00000|0.00000|0.00000",
                               "U|ITEM-C|01|20240105|003|2.000|9.00000|0.00000|0.00000"}));
        EXPECT_TRUE(LeftInPlaceMessage(r.leftInPlace)
                        .startsWith(QStringLiteral("2 registros de orçamento até a data do "
                                                   "corte não foram movidos para o backup")));
    } else {
        // The run holds the whole file: the other workstation is refused until it ends.
        EXPECT_EQ(otherFailure, platform::dberr::RecordLocked);
        EXPECT_EQ(r.removed, 3);
        EXPECT_EQ(r.leftInPlace, 0);
        EXPECT_EQ(budgetRows(),
                  QStringList({"M|ITEM-A|01|20240101|001|10.000|300.00000|0.00000|0.00000",
                               "U|ITEM-C|01|20240105|003|2.000|9.00000|0.00000|0.00000"}));
    }
}

// When the copy archived every budget it read, the delete takes the versions it read
// without reading the archive again (a comparison with it doubled the run's time on
// PostgreSQL), and still leaves what another workstation wrote in between.
TEST_F(BudgetBackupTest, TheDeleteReadsNotTheArchiveWhenTheCopyTookEveryBudget) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "the server's counts of reads";
    // A budget written after the oldest transaction still running anywhere on the
    // server is compared with the archive (it may be a running transaction's work):
    // the other tests' transactions on this server end first.
    QElapsedTimer waited;
    waited.start();
    while (db().read(QStringLiteral("SELECT COUNT(*) FROM ORCAORCA WHERE age(xmin) <= "
                                    "age(xid(pg_snapshot_xmin(pg_current_snapshot())))"))
               .value(0, 0)
               .toInt() > 0) {
        ASSERT_LT(waited.elapsed(), 60000) << "a transaction older than the budgets still runs";
        QThread::msleep(20);
    }
    // Reads of the archive so far, as the server counts them once this session's
    // counts are handed over.
    const auto archiveReads = [&] {
        db().read(QStringLiteral("SELECT pg_stat_force_next_flush()"));
        return db()
            .read(QStringLiteral("SELECT COALESCE(seq_scan, 0) + COALESCE(idx_scan, 0) "
                                 "FROM pg_stat_user_tables WHERE relname = 'logaorca'"))
            .value(0, 0)
            .toLongLong();
    };
    const qlonglong before = archiveReads();
    auto other = fresh->connect();
    other->setLockTimeout(200);
    qlonglong beforeDelete = -1;
    const BackupResult r = RunBudgetBackup(db(), QDate(2023, 12, 31), "01", budgettest::kUnit, [&] {
        beforeDelete = db().read(QStringLiteral("SELECT COALESCE(seq_scan, 0) + "
                                                "COALESCE(idx_scan, 0) FROM "
                                                "pg_stat_xact_user_tables "
                                                "WHERE relname = 'logaorca'"))
                           .value(0, 0)
                           .toLongLong();
        other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_QTD_ORCADA = NULL "
                                      " WHERE AORCA_TIPO = 'P' AND AORCA_COD_ITEM = ?"),
                       {padTo("ITEM-B", 16)});
    });
    EXPECT_EQ(archiveReads() - before, beforeDelete);
    EXPECT_EQ(r.archived, 3);
    EXPECT_EQ(r.removed, 2);
    EXPECT_EQ(r.leftInPlace, 1);
    EXPECT_EQ(budgetRows(),
              QStringList({"M|ITEM-A|01|20240101|001|10.000|300.00000|0.00000|0.00000",
                           "P|ITEM-B|01|20230615|001|0.000|7.00000|0.00000|0.00000",
                           "U|ITEM-C|01|20240105|003|2.000|9.00000|0.00000|0.00000"}));
}

// A budget another workstation writes under a savepoint of a transaction that runs
// across the copy carries its subtransaction's number, which the copy's snapshot does
// not list as running. Committed between the copy and the delete, it is not in the
// archive and must stay.
TEST_F(BudgetBackupTest, ABudgetWrittenUnderASavepointAcrossTheCopyStays) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "the run holds the whole SQLite file";
    auto other = fresh->connect();
    other->setLockTimeout(200);
    other->begin();
    other->execute(QStringLiteral("SAVEPOINT other_workstation"));
    other->execute(QStringLiteral("INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, "
                                  "AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
                                  "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
                                  "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03) "
                                  "VALUES ('P', ?, '01', '20230301', '001', '20230301', 3, "
                                  "10.1, 0, 0)"),
                   {padTo("ITEM-SUB", 16)});
    other->execute(QStringLiteral("RELEASE SAVEPOINT other_workstation"));
    // A third workstation's write that ends before the run: the server's horizon passes
    // the subtransaction, as on a server in use.
    budgetRow("M", "ITEM-D", "01", "20240201", "001", 1, 1);
    const BackupResult r = RunBudgetBackup(db(), QDate(2023, 12, 31), "01", budgettest::kUnit,
                                           [&] { other->commit(); });
    EXPECT_EQ(r.archived, 3);
    EXPECT_EQ(r.removed, 3);
    EXPECT_EQ(r.leftInPlace, 1);
    EXPECT_EQ(budgetRows(),
              QStringList({"M|ITEM-A|01|20240101|001|10.000|300.00000|0.00000|0.00000",
                           "M|ITEM-D|01|20240201|001|1.000|1.00000|0.00000|0.00000",
                           "P|ITEM-SUB|01|20230301|001|3.000|10.10000|0.00000|0.00000",
                           "U|ITEM-C|01|20240105|003|2.000|9.00000|0.00000|0.00000"}));
    EXPECT_FALSE(archiveRows().join(u'\n').contains(QStringLiteral("ITEM-SUB")));
}

TEST_F(BudgetBackupTest, AFailureInAnyStepChangesNothing) {
    failResultsReset();
    const QStringList budgets = budgetRows();
    const QStringList archive = archiveRows();
    EXPECT_THROW(run(QDate(2023, 12, 31)), platform::Failure);
    EXPECT_EQ(budgetRows(), budgets);
    EXPECT_EQ(archiveRows(), archive);
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(BudgetBackupTest, RowLockedByAnotherWorkstationChangesNothingAndIsThrown) {
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = '20990101'"));
    const int failure = FailureNumberOf([&] { run(QDate(2023, 12, 31)); });
    other->rollback();
    EXPECT_EQ(failure, platform::dberr::RecordLocked);
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(budgetRows().size(), 5);
    EXPECT_EQ(archiveRows().size(), 3);
}

// Thousands of budgets moved into an archive the database has analysed while it was
// empty, as a new installation's archive is: every row reaches the archive column for
// column (NULLs, fractions, codes of several lengths), and on PostgreSQL the copy does
// not scan the archive once per budget row, which made the run's time grow with the
// square of the rows (80,000 took minutes, 800,000 never finished).
TEST_F(BudgetBackupTest, ThousandsOfBudgetsReachAFreshArchiveWithoutAScanOfItPerRow) {
    constexpr int Rows = 3000;
    // Emptied as a new archive is: no page left on PostgreSQL.
    db().execute(testsupport::onPostgres() ? QStringLiteral("TRUNCATE LOGAORCA")
                                           : QStringLiteral("DELETE FROM LOGAORCA"));
    db().execute(QStringLiteral("DELETE FROM ORCAORCA"));
    db().execute(QStringLiteral("DELETE FROM ORCAORES"));
    // Item codes of two to four characters, every other one filled with blanks to its
    // width as the suite stores it, each with eight components; every seventh row
    // without a quantity and every fifth without its second value.
    db().execute(
        QStringLiteral(
            "INSERT INTO ORCAORCA (AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
            "AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, "
            "AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03) "
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
            "SELECT 'P', CASE WHEN (i / 8) % 2 = 0 "
            "THEN SUBSTR('K' || CAST(i / 8 AS VARCHAR(8)) || '                ', 1, 16) "
            "ELSE 'K' || CAST(i / 8 AS VARCHAR(8)) END, '01', '20231231', "
            "'00' || CAST(i % 8 + 1 AS VARCHAR(1)), '20231130', "
            "CASE WHEN i % 7 = 0 THEN NULL ELSE (i % 13 + 1) * 1.0 / 3 END, i * 1.0 / 7, "
            "CASE WHEN i % 5 = 0 THEN NULL ELSE i * 1.0 / 3 END, 0 FROM n"),
        {Rows});
    if (testsupport::onPostgres())
        db().execute(QStringLiteral("ANALYZE ORCAORCA, LOGAORCA"));
    else
        db().execute(QStringLiteral("ANALYZE"));
    const QString columns = QStringLiteral(
        "AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
        "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
        "AORCA_VALOR_UNI_03");
    const auto rowsOf = [&](const QString& table) {
        const platform::RowSet r = db().read(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY 1, 2, 3, 4, 5").arg(columns, table));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 10; ++c)
                cells << (r.value(i, c).isNull() ? QStringLiteral("NULL")
                          : c < 6                ? r.value(i, c).toString()
                                  : QString::number(r.value(i, c).toDouble(), 'f', 5));
            out << cells.join(u'|');
        }
        return out;
    };
    const QStringList budgets = rowsOf(QStringLiteral("ORCAORCA"));
    ASSERT_EQ(budgets.size(), Rows);

    qlonglong archiveScans = -1, archiveKeyLookUps = -1;
    const BackupResult r = RunBudgetBackup(db(), QDate(2023, 12, 31), "01", budgettest::kUnit, [&] {
        if (testsupport::onPostgres()) {
            const platform::RowSet scans =
                db().read(QStringLiteral("SELECT seq_scan, idx_scan FROM pg_stat_xact_user_tables "
                                         " WHERE relname = 'logaorca'"));
            archiveScans = scans.value(0, 0).toLongLong();
            archiveKeyLookUps = scans.value(0, 1).toLongLong();
        }
    });
    EXPECT_EQ(r.archived, Rows);
    EXPECT_EQ(r.removed, Rows);
    EXPECT_EQ(r.leftInPlace, 0);
    EXPECT_EQ(rowsOf(QStringLiteral("LOGAORCA")), budgets);
    EXPECT_TRUE(rowsOf(QStringLiteral("ORCAORCA")).isEmpty());
    // The stale rows' removal may read the archive once; the copy never needs to, nor
    // to look each budget's key up in it (which cost half again the insert's time).
    if (testsupport::onPostgres()) {
        EXPECT_LE(archiveScans, 2);
        EXPECT_LE(archiveKeyLookUps, 2);
    }
}

TEST(CutOffDate, ReadsTheMaskedFieldWithItsYearExpanded) {
    EXPECT_EQ(ReadCutOffDate("31/12/2023"), QDate(2023, 12, 31));
    EXPECT_EQ(ReadCutOffDate("31/12/23"), QDate(2023, 12, 31));
    EXPECT_FALSE(ReadCutOffDate("  /  /    ").has_value());
    EXPECT_FALSE(ReadCutOffDate("").has_value());
    EXPECT_FALSE(ReadCutOffDate("31/02/2023").has_value());
    EXPECT_EQ(BackupInvalidDateMessage, "Data inválida, formato incorreto");
}

}  // namespace
