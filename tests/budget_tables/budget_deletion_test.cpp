/*
 * Runs the listing, deletion, printing and export of budgets against a database filled with known
 * rows. A filter first goes through CheckDeletionRanges, which checks and pads its codes; the
 * padded filter feeds QueryBudgetsForDeletion, and the rows found go either to DeleteListedBudgets
 * or, through DeletionResultTable, to the grid, the page and the CSV file. Deletion works budget
 * by budget: one that is in use or locked is noted as an issue and the run goes on, while another
 * write failure is thrown. A second connection plays the other user wherever locks matter.
 */
#include "budget_tables/budget_deletion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "budget_fixture.h"
#include "budget_tables/budget_records.h"
#include "common/kit/grid_export.h"
#include "common/kit/print_layout.h"
#include "common/kit/test_hooks.h"
#include "common/services/session.h"
#include "platform/printer.h"
#include "support/expected_file.h"
#include "support/held_lock.h"

using namespace budget_tables;
using common::padTo;

namespace {

// Material families MAT1 (ITEM-A, ITEM-C) and MAT2 (ITEM-B); sales family VEN1 (ITEM-A,
// ITEM-B). Budgets of type M: ITEM-A 01 of 01/01/2024 with three components, ITEM-A
// 02 of 01/02/2024, ITEM-B 01 of 01/01/2024 with two; one of type P and one of type C.
class BudgetDeletionTest : public budgettest::BudgetFixture {
  protected:
    void SetUp() override {
        BudgetFixture::SetUp();
        deletionBudgets();
    }

    // A filter that takes in every budget of one type in the fixture: the upper codes of Z sort
    // after its families and items, and the dates are left unset. Tests narrow it field by field.
    static DeletionFilter filter(const QString& type, bool sales = false) {
        DeletionFilter f;
        f.type = type;
        f.salesFamilies = sales;
        f.familyTo = QStringLiteral("ZZZZZZZZZZ");
        f.itemTo = QStringLiteral("ZZZZZZZZZZZZZZZZ");
        return f;
    }

    // The listed budgets as "family|item|rev|type|date|updated".
    QStringList listed(const DeletionFilter& f) {
        QStringList out;
        // The query gets the filter as the range check returns it, with its codes padded, not the
        // one the test wrote. The check's verdict is not looked at here, so callers pass ranges in
        // order.
        for (const DeletionRow& r : QueryBudgetsForDeletion(db(), CheckDeletionRanges(f).filter))
            out << QStringList{r.family.trimmed(), r.item.trimmed(), r.revision, r.type, r.date,
                               r.lastUpdate}
                       .join(u'|');
        return out;
    }
};

// ITEM-A 01 has three component rows and still gives one line. With sales families the same three
// budgets come back under VEN1, where ITEM-A and ITEM-B meet.
TEST_F(BudgetDeletionTest, TheQueryListsEachBudgetOnceWithinTheRanges) {
    EXPECT_EQ(listed(filter("M")), QStringList({"MAT1|ITEM-A|01|M|20240101|20240315",
                                                "MAT1|ITEM-A|02|M|20240201|20200101",
                                                "MAT2|ITEM-B|01|M|20240101|20200101"}));
    EXPECT_EQ(listed(filter("M", true)), QStringList({"VEN1|ITEM-A|01|M|20240101|20240315",
                                                      "VEN1|ITEM-A|02|M|20240201|20200101",
                                                      "VEN1|ITEM-B|01|M|20240101|20200101"}));
    DeletionFilter f = filter("M");
    f.dateFrom = "20240101";
    f.dateTo = "20240101";
    // Both ends count: with the same day as start and end, ITEM-A 01 and ITEM-B 01 of that day are
    // listed and ITEM-A 02 of 01/02/2024 is not.
    EXPECT_EQ(listed(f).size(), 2);
    f.dateFrom = "20240102";
    // An empty end date leaves the range open, so the budget of February is found from 02/01/2024
    // on.
    f.dateTo = "";
    EXPECT_EQ(listed(f), QStringList({"MAT1|ITEM-A|02|M|20240201|20200101"}));
    f = filter("M");
    f.familyFrom = "MAT2";
    f.familyTo = "MAT2";
    EXPECT_EQ(listed(f), QStringList({"MAT2|ITEM-B|01|M|20240101|20200101"}));
    f = filter("M");
    f.itemFrom = "ITEM-B";
    f.itemTo = "ITEM-B";
    EXPECT_EQ(listed(f).size(), 1);
    EXPECT_EQ(listed(filter("C")), QStringList({"MAT1|ITEM-C|01|C|20230101|20200101"}));
    // A type without budgets gives an empty list, not an error.
    EXPECT_TRUE(listed(filter("E")).isEmpty());
}

// In the first case both ranges are reversed, and the family message is the one reported. In the
// second the equal families pass and the items fail. In the third equal items pass, and the empty
// family is a valid start.
TEST_F(BudgetDeletionTest, RangeChecksFamiliesFirstAndEqualItemsPass) {
    const struct {
        const char *famFrom, *famTo, *itemFrom, *itemTo;
        DeletionRangeCheck::Failure failure;
        const char* message;
    } cases[] = {
        {"MAT2", "MAT1", "B", "A", DeletionRangeCheck::Failure::Families,
         "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija"},
        {"MAT1", "MAT1", "B", "A", DeletionRangeCheck::Failure::Items,
         "Código do Item inicial deverá ser menor que o final. Verifique e corrija"},
        {"", "ZZZZZZZZZZ", "ITEM-A", "ITEM-A", DeletionRangeCheck::Failure::None, ""},
    };
    for (const auto& c : cases) {
        DeletionFilter f = filter("M");
        f.familyFrom = c.famFrom;
        f.familyTo = c.famTo;
        f.itemFrom = c.itemFrom;
        f.itemTo = c.itemTo;
        const DeletionRangeCheck check = CheckDeletionRanges(f);
        EXPECT_EQ(check.failure, c.failure) << c.famFrom << c.itemFrom;
        EXPECT_EQ(check.message, c.message);
        // The codes come back padded to 10 and 16 characters whatever the verdict, even for the
        // empty family and for an item of one letter.
        EXPECT_EQ(check.filter.familyFrom.size(), 10);
        EXPECT_EQ(check.filter.itemTo.size(), 16);
    }
}

// ITEM-B is held by another user through the application's own item lock, a row in a table, not by
// a database lock.
TEST_F(BudgetDeletionTest, CountEqualsTheBudgetsDeletedAndALockedItemIsSkippedByName) {
    auto other = fresh->connect();
    testsupport::lockAs(*other, "JOAO", "ENGAITCD", "ITEM-B", "ERPQVORCA");
    const auto rows = QueryBudgetsForDeletion(db(), CheckDeletionRanges(filter("M")).filter);
    ASSERT_EQ(rows.size(), 3u);
    const DeletionRun run = DeleteListedBudgets(db(), rows, "01", budgettest::kUnit, {3, 0});
    EXPECT_EQ(run.deleted, 2);
    EXPECT_EQ(run.skipped(), 1);
    ASSERT_EQ(run.issues.size(), 1u);
    EXPECT_EQ(run.issues[0].key.item.trimmed(), "ITEM-B");
    // ITEM-A 01 with three rows and ITEM-A 02 with one make two budgets and four rows. The skipped
    // budget is named with item, revision, type and date, so the user can tell which one remains.
    EXPECT_EQ(DeletionSummaryMessage(run),
              "2 orçamentos (4 registros) excluídos.\n\r1 orçamento não excluído, item em uso:"
              "\n\rITEM-B Rv 01 Custo Médio 01/01/2024");
    // The P budget of ITEM-A is another budget; the C budget another type.
    EXPECT_EQ(budgetRows(),
              QStringList({"C|ITEM-C|01|20230101|001|10.000|100.00000|0.00000|0.00000",
                           "M|ITEM-B|01|20240101|001|10.000|100.00000|0.00000|0.00000",
                           "M|ITEM-B|01|20240101|002|10.000|100.00000|0.00000|0.00000",
                           "P|ITEM-A|01|20240101|001|10.000|100.00000|0.00000|0.00000"}));
    // Deleting ITEM-A 01 zeroes the date of its result under 01; the result under 02 and that of
    // the skipped ITEM-B keep theirs.
    EXPECT_EQ(resultRows(), QStringList({"01|01|M|ITEM-A|01|00000000", "01|01|M|ITEM-B|01|20240101",
                                         "02|01|M|ITEM-A|01|20240101"}));
    // Only the other user's lock is left: the run has given back the ones it took for ITEM-A and
    // has not touched the one it met.
    EXPECT_EQ(lockRows(), QStringList({"ENGAITCD|ITEM-B|JOAO|ERPQVORCA"}));

    // The same rows again once the item is free: only the budget still there counts.
    testsupport::unlockAs(*other, "JOAO", "ENGAITCD", "ITEM-B", "ERPQVORCA");
    // The list still holds all three budgets although two are gone by now. Those two count neither
    // as deleted nor as skipped, so a list that has gone stale does not inflate the total.
    const DeletionRun again = DeleteListedBudgets(db(), rows, "01", budgettest::kUnit, {1, 0});
    EXPECT_EQ(again.deleted, 1);
    EXPECT_EQ(again.skipped(), 0);
    EXPECT_EQ(DeletionSummaryMessage(again), "1 orçamento (2 registros) excluído.");
    EXPECT_TRUE(listed(filter("M")).isEmpty());
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(BudgetDeletionTest, EachBudgetIsDeletedByItsOwnType) {
    // Rows of two types in one list: each goes by its own, never by another's.
    auto rows = QueryBudgetsForDeletion(db(), CheckDeletionRanges(filter("C")).filter);
    const auto p = QueryBudgetsForDeletion(db(), CheckDeletionRanges(filter("P")).filter);
    rows.insert(rows.end(), p.begin(), p.end());
    const DeletionRun run = DeleteListedBudgets(db(), rows, "01", budgettest::kUnit, {1, 0});
    EXPECT_EQ(run.deleted, 2);
    // The fixture has eight rows: six of type M, one of P and one of C. Removing the last two
    // leaves the six of M.
    EXPECT_EQ(budgetRows().size(), 6);
    EXPECT_TRUE(listed(filter("C")).isEmpty());
    EXPECT_EQ(listed(filter("M")).size(), 3);
}

TEST_F(BudgetDeletionTest, ABudgetLockedInTheDatabaseIsRolledBackAndTheRunGoesOn) {
    const auto rows = QueryBudgetsForDeletion(db(), CheckDeletionRanges(filter("M")).filter);
    // The rows are locked by this same thread until the rollback below, so the run has to give up
    // waiting by itself.
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    // Left uncommitted, so both rows of ITEM-B stay locked in the database while no item lock says
    // that anyone is using the item.
    other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = '20990101' "
                                  " WHERE AORCA_COD_ITEM = ?"),
                   {padTo("ITEM-B", 16)});
    const DeletionRun run = DeleteListedBudgets(db(), rows, "01", budgettest::kUnit, {1, 0});
    other->rollback();
    if (testsupport::onPostgres()) {
        // PostgreSQL locks just the updated rows, so both budgets of ITEM-A still go. The one of
        // ITEM-B is reported as RecordLocked, a kind that skipped() leaves out of its count.
        EXPECT_EQ(run.deleted, 2);
        ASSERT_EQ(run.issues.size(), 1u);
        EXPECT_EQ(run.issues[0].kind, DeletionIssue::Kind::RecordLocked);
        EXPECT_EQ(run.issues[0].message,
                  "Impossível gravar dados, Registro está bloqueado por outro usuário.");
        EXPECT_EQ(run.skipped(), 0);
        EXPECT_EQ(listed(filter("M")), QStringList({"MAT2|ITEM-B|01|M|20240101|20200101"}));
    } else {
        // SQLite locks the whole file: not even the item lock can be written. That is the
        // database locked for each budget, never an item "in use" (no holder was read).
        EXPECT_EQ(run.deleted, 0);
        EXPECT_EQ(run.skipped(), 0);
        ASSERT_EQ(run.issues.size(), 3u);
        for (const DeletionIssue& issue : run.issues)
            EXPECT_EQ(issue.kind, DeletionIssue::Kind::RecordLocked);
        EXPECT_EQ(listed(filter("M")).size(), 3);
    }
    // The result of ITEM-B keeps its date in both databases: it must not be cleared while its
    // budget remains.
    EXPECT_EQ(resultRows().filter("ITEM-B").first(), "01|01|M|ITEM-B|01|20240101");
    // The run's own item locks are given back even for the budgets it could not delete.
    EXPECT_TRUE(lockRows().isEmpty());
}

// The list follows the budgets, not the item register: a family leaves it as soon as no item of it
// has a budget.
TEST_F(BudgetDeletionTest, FamilyPickListsOfferFamiliesOfItemsWithBudgets) {
    const common::LookupRequest materials = DeletionFamilyLookup(false);
    EXPECT_EQ(materials.caption, "Selecione uma Família de Materiais em Orçamento");
    const auto m = db().read(materials.sql, materials.params);
    ASSERT_EQ(m.rowCount(), 2);
    // Rows count from zero here, so this is the second family.
    EXPECT_EQ(m.text(1, "Codigo").trimmed(), "MAT2");
    db().execute(QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_COD_ITEM = ?"),
                 {padTo("ITEM-B", 16)});
    // The same request is run again after the budgets of ITEM-B are deleted, and MAT2 drops out.
    EXPECT_EQ(db().read(materials.sql, materials.params).rowCount(), 1);
    const common::LookupRequest sales = DeletionFamilyLookup(true);
    EXPECT_EQ(sales.caption, "Selecione uma Família de Vendas em Orçamento");
    const auto v = db().read(sales.sql, sales.params);
    // VEN1 is still offered through ITEM-A, and once only, although that item has several budgets.
    ASSERT_EQ(v.rowCount(), 1);
    EXPECT_EQ(v.text(0, "Nome"), "Ventiladores");
}

// This failure is thrown to the caller, not collected as an issue as a lock is. The budget being
// deleted must be restored, its item lock released and the transaction closed before the exception
// leaves, or the next action would start inside a half-done one.
TEST_F(BudgetDeletionTest, AFailingResultsResetKeepsThatBudgetAndIsThrown) {
    failResultsReset();
    const auto rows = QueryBudgetsForDeletion(db(), CheckDeletionRanges(filter("M")).filter);
    EXPECT_THROW(DeleteListedBudgets(db(), rows, "01", budgettest::kUnit, {1, 0}),
                 platform::Failure);
    // All three are still listed: the run stops at the failure, so no later budget is deleted
    // either.
    EXPECT_EQ(listed(filter("M")).size(), 3);
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(BudgetDeletionTest, GridRowsCountAndQuestions) {
    const auto rows = QueryBudgetsForDeletion(db(), CheckDeletionRanges(filter("M")).filter);
    const common::ResultTable t = DeletionResultTable(rows);
    ASSERT_EQ(t.cols(), 8);
    EXPECT_EQ(t.column(3).caption, "Data");
    // The last two columns repeat the dates as year, month, day. They are there for sorting and
    // stay out of the user's sight.
    EXPECT_EQ(t.column(7).width, common::HiddenWidth);
    EXPECT_EQ(t.dataRows(), 3);
    // The first budget is in row 1, below the captions. The date 01/01/2024 in column 3 has its
    // sortable form 20240101 in column 6, and 15/03/2024 in column 5 has 20240315 in column 7.
    EXPECT_EQ(t.row(1).cells, QStringList({"MAT1", "ITEM-A", "01", "01/01/2024", "Produto A",
                                           "15/03/2024", "20240101", "20240315"}));
    const common::ResultTable empty = DeletionResultTable({});
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.emptyText(), "Sem movimento");
    // The text for an empty list goes into the description column, the same one that carries the
    // count message below.
    EXPECT_EQ(empty.emptyColumn(), 4);
    EXPECT_EQ(DeletionCountTable(1234).text(1, 4), "1.234 registros a excluir.");
    EXPECT_EQ(DeletionQueryQuestion(5),
              "A consulta retornou 5 registros.\n\rDeseja consultar os registros?");
    EXPECT_EQ(CountText(1234567), "1.234.567");
    EXPECT_EQ(CountText(0), "0");
    // A click on a date column sorts by its hidden twin. As text, 01/02/2024 would come before
    // 02/01/2024 although it is the later day; 20240201 and 20240102 sort correctly.
    EXPECT_EQ(BudgetGridSort(3, false).column, 6);
    EXPECT_EQ(BudgetGridSort(5, false).column, 7);
    EXPECT_EQ(BudgetGridSort(0, false).order, platform::sortorder::StringDescending);
}

// Adds a fixed company name and a fixed clock to the budgets above, since the printed page is
// compared with a stored text and must come out the same on any day.
class DeletionPrintout : public BudgetDeletionTest {
  protected:
    void SetUp() override {
        BudgetDeletionTest::SetUp();
        common::ctx().companyName = QStringLiteral("EMPRESA DEMONSTRAÇÃO LTDA");
        common::testHooks::setReportClock(
            [] { return QDateTime(QDate(2024, 3, 15), QTime(14, 5, 30)); });
    }
    void TearDown() override {
        // The hook is set through a free function and would outlast this fixture; clearing it
        // keeps the fixed time away from later tests.
        common::testHooks::setReportClock({});
        BudgetDeletionTest::TearDown();
    }

    common::ResultTable table() {
        return DeletionResultTable(
            QueryBudgetsForDeletion(db(), CheckDeletionRanges(filter("M")).filter));
    }
    common::GridReport report() {
        const DeletionFilter f = CheckDeletionRanges(filter("M")).filter;
        // These values are for the heading. The start date is written with the year last, unlike
        // the filter's dates, and does not narrow the rows: table() asks for all dates.
        return DeletionReport(
            {"Custo Médio", false, f.familyFrom, f.familyTo, f.itemFrom, f.itemTo, "01012024", ""});
    }
};

TEST_F(DeletionPrintout, PrintsTheLandscapePageWithItsHeadingToAPdf) {
    QTemporaryDir dir;
    platform::PrintSetup setup;
    setup.orientation = platform::Orientation::Landscape;
    setup.toFile = true;
    setup.fileName = dir.filePath(QStringLiteral("exclusao.pdf"));
    platform::PrintJob job;
    // The setup goes in before the page is built on the job, so the page is laid out as landscape
    // from the start.
    job.applySetup(setup);
    common::ReportPage page(job);
    page.setFont();
    page.centre();
    // Printing starts from the top left corner, wherever the calls before have left the position.
    job.setCurrentX(0);
    job.setCurrentY(0);
    page.printRows(table(), report());

    ASSERT_EQ(job.pages().size(), 1u);
    // The page is compared as lines of text, which shows a changed heading or column without
    // depending on how a PDF is encoded.
    QString text;
    for (const QString& line : job.pageLines(0)) text += line + u'\n';
    EXPECT_TRUE(testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR),
                                                 QStringLiteral("deletion_print.txt"), text));

    // The job has so far been held in memory; this step writes the file named in the setup. The
    // check below reads its first five bytes, the mark that opens every PDF.
    platform::renderJob(job);
    QFile pdf(setup.fileName);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
}

TEST_F(DeletionPrintout, ExportsTheGridToACsvFile) {
    // Removed with its contents at the end of the test. The file object is declared later and is
    // therefore destroyed, and closed, first.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("EXCLUSAO.CSV"));
    common::ExportOptions options;
    options.delimited = true;
    options.delimiter = QStringLiteral(";");
    const QStringList lines = common::ExportLines(common::ExportDataOf(table()), options);
    common::WriteExportFile(name, lines);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines must end in CR LF. With a bare line feed the split would give a single piece and the
    // size check below would stop the test before an index goes out of range.
    const QStringList written = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_GE(written.size(), 4);
    // The captions first, even in a file named .CSV: a "sep=" line would read as a row.
    EXPECT_TRUE(written[0].startsWith("Família;Produto;Rv;Data;Descrição;Ult. Atual."))
        << written[0].toStdString();
    EXPECT_TRUE(written[1].startsWith("MAT1;ITEM-A;01;01/01/2024;Produto A;15/03/2024"))
        << written[1].toStdString();
    EXPECT_TRUE(written[3].startsWith("MAT2;ITEM-B;01;01/01/2024;Produto B;01/01/2020"))
        << written[3].toStdString();
    // The hidden date columns must be left out altogether: written as empty cells, they would
    // leave a separator at the end of the line.
    for (const QString& line : written) EXPECT_FALSE(line.endsWith(u';')) << line.toStdString();
}

}  // namespace
