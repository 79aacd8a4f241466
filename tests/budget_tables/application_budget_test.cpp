/*
 * Drives the budget lines of ORCAORPR through ApplicationBudgetStore, the browse-table, sort and
 * lookup builders and CopyApplicationBudgets, with no window involved. A test seeds rows with the
 * fixture's helpers, makes its calls and then reads the tables back as text: lines() for the
 * budget lines and lockRows() for the locks, so a write is judged by what is stored as well as by
 * the result it returns. A store remembers the line it loaded last, so tests that follow one line
 * through several calls keep a single store, while the others take a fresh one from store(). The
 * class at the end replaces the seeded rows with the demo script.
 */
#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "budget_tables/application_budget_copy.h"
#include "budget_tables/application_budget_store.h"
#include "budget_tables/budget_records.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "dbscripts.h"
#include "platform/database_errors.h"
#include "support/held_lock.h"

using namespace budget_tables;
using common::padTo;
using Verdict = budget_tables::ApplicationCheck::Verdict;

namespace {

// The budget company with applications: APL-OK (open, budgets permitted, party
// C 00012), APL-NOPERM (budgets not permitted for the unit), APL-OUTRA (kept by
// another unit only), APL-FECHADA (closed on 31/01/2024) and APL-FECH0 (closed
// without a date).
class ApplicationBudgetTest : public budgettest::BudgetFixture {
  protected:
    // The base set-up comes first because the rows added here go into the database it prepares.
    // The refused applications each differ from APL-OK in a single respect (permission, unit or
    // closing), so a refusal in a test has one possible cause.
    void SetUp() override {
        BudgetFixture::SetUp();
        // The accepted check returns this row's company name as partyName; type C and code 00012
        // are the link between the application and the party.
        insert("SUPAEMPR", {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_RAZAO_SOCIAL", "AEMPR_NOME_ABREV"},
               {"C", "00012", "Ventura Comércio de Ventiladores S.A.", "VENTURA"});
        application("APL-OK", "N", "        ", "S", kUnitText);
        application("APL-NOPERM", "N", "        ", "N", kUnitText);
        application("APL-OUTRA", "N", "        ", "S", QStringLiteral("02      "));
        application("APL-FECHADA", "S", "20240131", "S", kUnitText);
        // Closed with a date of zeros is a case of its own: the check has to choose the message
        // without a date instead of formatting 00000000.
        application("APL-FECH0", "S", "00000000", "S", kUnitText);
    }

    // The lines as "company|application|item|rev|updated|quantity|type|budget date",
    // keys trimmed, the type between brackets.
    QStringList lines() {
        // The unit takes part in the sort but is left out of the text. Sorting by the first five
        // columns makes the order predictable, so tests can compare the whole list at once.
        const auto r = db().read(QStringLiteral(
            "SELECT AORPR_EMPRESA, AORPR_UNIDADE, AORPR_APLICACAO, AORPR_COD_PRODUTO, "
            "AORPR_REV_PRODUTO, AORPR_DT_ULT_ATUAL, AORPR_QTD_ORCADA, AORPR_TIPO, "
            "AORPR_DT_ORCAMENTO FROM ORCAORPR ORDER BY 1, 2, 3, 4, 5"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            // The current date would change the expected text from day to day. With the word in
            // its place, a line seeded as 20200101 that now reads "today" shows that a write
            // renewed its date, and one that still reads 20200101 shows that it was left alone.
            const QString updated = r.value(i, 5).toString() == TodayText()
                                        ? QStringLiteral("today")
                                        : r.value(i, 5).toString();
            // Three fixed decimals turn 12.5 into 12.500 whatever numeric type the driver returns.
            // The type is not trimmed, so that a single blank stays visible as [ ].
            out << QStringList{r.value(i, 0).toString().trimmed(),
                               r.value(i, 2).toString().trimmed(),
                               r.value(i, 3).toString().trimmed(),
                               r.value(i, 4).toString().trimmed(),
                               updated,
                               QString::number(r.value(i, 6).toDouble(), 'f', 3),
                               u'[' + r.value(i, 7).toString() + u']',
                               r.value(i, 8).toString()}
                       .join(u'|');
        }
        return out;
    }

    // The lock belongs to another workstation, whose user appears in lockRows() as JOAO. The
    // program name must be repeated when the lock is given back.
    void lockElsewhere(const QString& table, const QString& key, const QString& program) {
        lockedElsewhere(table, key, program);
    }

    // Returns a new store at each call, so no loaded line passes from one call to the next. A test
    // that relies on loaded() has to keep the store in a variable.
    ApplicationBudgetStore store() { return ApplicationBudgetStore(db(), "01", kUnitText); }

    const QString kUnitText = budgettest::kUnit;
};

// An unknown application, one without permission and one of another unit share a verdict and a
// message, so the caller cannot tell them apart.
TEST_F(ApplicationBudgetTest, ApplicationChecks) {
    const struct {
        const char* typed;
        Verdict verdict;
        QString message;
    } cases[] = {
        {"   ", Verdict::Blank, "Aplicação inválida, Aplicação não pode ser brancos"},
        {"APL-NADA", Verdict::NotPermitted,
         "Aplicação não cadastrada ou sem permissão. Verifique e corrija"},
        {"APL-NOPERM", Verdict::NotPermitted,
         "Aplicação não cadastrada ou sem permissão. Verifique e corrija"},
        {"APL-OUTRA", Verdict::NotPermitted,
         "Aplicação não cadastrada ou sem permissão. Verifique e corrija"},
        {"APL-FECHADA", Verdict::Closed,
         "Aplicação já encerrada, data de encerramento 31/01/2024. Verifique e corrija"},
        {"APL-FECH0", Verdict::Closed,
         "Aplicação já encerrada, mas sem data de encerramento. Verifique e corrija"},
        {"APL-OK", Verdict::Accepted, ""},
    };
    for (const auto& c : cases) {
        const ApplicationCheck check = store().checkApplication(c.typed);
        EXPECT_EQ(check.verdict, c.verdict) << c.typed;
        EXPECT_EQ(check.message, c.message) << c.typed;
        // A closed application is refused and yet shown: the user sees which one was typed along
        // with the reason it cannot be used.
        EXPECT_EQ(check.showsApplication(),
                  c.verdict == Verdict::Accepted || c.verdict == Verdict::Closed)
            << c.typed;
    }
    // The six characters become "APL OK" followed by nine blanks. No application has that code, so
    // the verdict is NotPermitted and the quote does no harm to the statement.
    const ApplicationCheck ok = store().checkApplication("APL'OK");  // quote to blank
    EXPECT_EQ(ok.code, padTo("APL OK", 15));
    EXPECT_EQ(ok.verdict, Verdict::NotPermitted);

    const ApplicationCheck accepted = store().checkApplication("APL-OK");
    EXPECT_EQ(accepted.code, padTo("APL-OK", 15));
    EXPECT_EQ(accepted.description.trimmed(), "Aplicação APL-OK");
    EXPECT_EQ(accepted.partyType, "C");
    EXPECT_EQ(accepted.partyCode, "00012");
    EXPECT_EQ(accepted.partyName.trimmed(), "Ventura Comércio de Ventiladores S.A.");
    EXPECT_EQ(store().checkApplication("APL-FECHADA").description.trimmed(),
              "Aplicação APL-FECHADA");
    // The store answers by return value alone; showing the message is left to the caller.
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ApplicationBudgetTest, ItemAndRevisionAreThoseOfTheItemBudgets) {
    const auto item = store().findItem("ITEM-A");
    // An ASSERT, since the next lines read through the optional and an empty one would be
    // undefined behaviour.
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->releasedRevision, "02");
    EXPECT_DOUBLE_EQ(item->economicBatch, 500.0);
    EXPECT_FALSE(store().findItem("ITEM-C").has_value());  // no stock data
    EXPECT_FALSE(store().findItem("ITEM-D").has_value());  // another company's
    EXPECT_TRUE(store().revisionExists("ITEM-A", "02"));
    EXPECT_FALSE(store().revisionExists("ITEM-A", "03"));
}

TEST_F(ApplicationBudgetTest, IncludeAlterAndRemoveOneLineEachUnderTheApplicationLock) {
    // One store serves the whole sequence, because the later steps look at the line it holds after
    // a load, an alteration and a removal.
    auto s = store();
    const ApplicationBudgetKey key{"APL-OK", "ITEM-A", "02"};
    EXPECT_FALSE(s.load(key).has_value());

    // An included line gets today's date as last update, a blank type and a budget date of zeros;
    // the caller supplies only the key and the quantity.
    WriteResult r = s.include(key, 12.5);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(lines(), QStringList({"01|APL-OK|ITEM-A|02|today|12.500|[ ]|00000000"}));
    // The lock lives only as long as the write. A row left here would make the application look in
    // use to everybody else.
    EXPECT_TRUE(lockRows().isEmpty());

    // A second include of the key is refused, not doubled.
    r = s.include(key, 3);
    EXPECT_EQ(r.outcome, WriteOutcome::AlreadyExists);
    EXPECT_EQ(lines().size(), 1);

    // Altering without a new quantity keeps the date of last update.
    db().execute(QStringLiteral("UPDATE ORCAORPR SET AORPR_DT_ULT_ATUAL = '20200101'"));
    // The date was set back directly in the table, so the line is read again before the store
    // alters it.
    ASSERT_TRUE(s.load(key).has_value());
    EXPECT_DOUBLE_EQ(s.loaded()->quantity, 12.5);
    // Succeeds although the quantity is the stored one, and 20200101 survives: the date follows a
    // change of quantity, not the click that saved it.
    r = s.alter(key, 12.5);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(lines(), QStringList({"01|APL-OK|ITEM-A|02|20200101|12.500|[ ]|00000000"}));
    // The largest quantity accepted with three decimals; 100000000 is already refused in the test
    // of the limits.
    r = s.alter(key, 99999999.999);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(lines(), QStringList({"01|APL-OK|ITEM-A|02|today|99999999.999|[ ]|00000000"}));

    r = s.remove(key);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.deleted, 1);
    EXPECT_TRUE(lines().isEmpty());
    // Removing also drops the line the store held. With no stored line left for the key, the
    // alteration below answers NothingLoaded instead of creating one.
    EXPECT_FALSE(s.loaded().has_value());
    EXPECT_EQ(s.alter(key, 1).outcome, WriteOutcome::NothingLoaded);
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(ApplicationBudgetTest, QuantitiesOutsideTheLimitsAreRefused) {
    const struct {
        double quantity;
        const char* message;
    } cases[] = {{0, "Quantidade inválida. Verifique e corrija"},
                 {-5, "Quantidade inválida. Verifique e corrija"},
                 {100000000, "Quantidade excede a permitida. Verifique e corrija"}};
    for (const auto& c : cases) {
        // ITEM-A 01 is a valid key with no line yet, so the quantity is the only reason for the
        // refusal. Zero and negatives share one message; the upper limit has its own.
        const WriteResult r = store().include({"APL-OK", "ITEM-A", "01"}, c.quantity);
        EXPECT_EQ(r.outcome, WriteOutcome::Refused) << c.quantity;
        EXPECT_EQ(r.message, c.message) << c.quantity;
    }
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(ApplicationBudgetTest, ApplicationInUseRefusesEveryWrite) {
    line("APL-OK", "ITEM-A", "01", 7);
    // The copy of another user holds the application.
    lockElsewhere("ORCAORPR", "APL-OK", "ERPQVORCAPC");
    auto s = store();
    // The three writes run in the order listed, on a key without a line for the include and on the
    // stored line for the others. They would succeed without the lock, so InUse can come only from
    // it.
    for (const WriteResult& r :
         {s.include({"APL-OK", "ITEM-A", "02"}, 1), s.alter({"APL-OK", "ITEM-A", "01"}, 8),
          s.remove({"APL-OK", "ITEM-A", "01"})}) {
        EXPECT_EQ(r.outcome, WriteOutcome::InUse);
        EXPECT_EQ(r.message, "Aplicação em uso, tente mais tarde");
    }
    EXPECT_EQ(lines(), QStringList({"01|APL-OK|ITEM-A|01|20200101|7.000|[ ]|00000000"}));
    // A refused write must leave the holder's lock row in place; deleting it would let two users
    // write to the application at once.
    EXPECT_EQ(lockRows(), QStringList({"ORCAORPR|APL-OK|JOAO|ERPQVORCAPC"}));
}

TEST_F(ApplicationBudgetTest, UnexpectedFailureIsThrownAfterRollbackAndUnlock) {
    line("APL-OK", "ITEM-A", "01", 7);
    // The trigger makes the UPDATE fail inside the store's own transaction. PostgreSQL needs a
    // separate function for it, while the other database takes the RAISE directly in the trigger
    // body.
    if (testsupport::onPostgres()) {
        db().execute(
            QStringLiteral("CREATE FUNCTION fail_orpr() RETURNS trigger AS $$ BEGIN "
                           "RAISE EXCEPTION 'falha simulada'; END $$ LANGUAGE plpgsql"));
        db().execute(
            QStringLiteral("CREATE TRIGGER fail_orpr BEFORE UPDATE ON ORCAORPR "
                           "FOR EACH ROW EXECUTE FUNCTION fail_orpr()"));
    } else {
        db().execute(
            QStringLiteral("CREATE TRIGGER fail_orpr BEFORE UPDATE ON ORCAORPR "
                           "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"));
    }
    auto s = store();
    // No load() comes before this, so alter reads the stored line itself. A database failure is
    // thrown, whereas expected refusals such as InUse come back as a WriteResult.
    EXPECT_THROW(s.alter({"APL-OK", "ITEM-A", "01"}, 8), platform::Failure);
    // Quantity 7 and the old date show the rollback. The lock and the transaction must be gone
    // too, or the next write on this connection would start from a half-finished one.
    EXPECT_EQ(lines(), QStringList({"01|APL-OK|ITEM-A|01|20200101|7.000|[ ]|00000000"}));
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(ApplicationBudgetTest, BrowseAndNavigationStayInTheCompanyAndUnit) {
    line("APL-OK", "ITEM-B", "01", 1234.5, "20240305");
    line("APL-OK", "ITEM-A", "02", 3);
    line("APL-FECHADA", "ITEM-A", "01", 4);
    // Same application, item and revision as a plausible neighbour, but company 02. It must be
    // missing from the counts below and be skipped by next and previous.
    line("APL-OK", "ITEM-A", "01", 9, "20200101", "02");  // another company's

    // The second argument widens the list to all applications: false gives the two lines of
    // APL-OK, true gives three and needs no application code.
    const auto rows = store().browse("APL-OK", false);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].item.trimmed(), "ITEM-A");
    EXPECT_FALSE(rows[0].inactive);
    EXPECT_TRUE(rows[1].inactive);  // ITEM-B's document status is inactive
    EXPECT_EQ(store().browse("", true).size(), 3u);

    // Row 0 is the header, so rows[0] becomes row 1 of the table. Six columns are shown; columns 6
    // and 7 are hidden and repeat the quantity and the date in a form that sorts correctly.
    const common::ResultTable t = ApplicationBrowseTable(rows);
    ASSERT_EQ(t.cols(), 8);
    EXPECT_EQ(t.column(0).caption, "Aplicação");
    EXPECT_TRUE(t.column(4).description);
    EXPECT_EQ(t.column(6).width, common::HiddenWidth);
    // The same values appear twice: 1.234,500 and 05/03/2024 for the reader, 1234.500 and 20240305
    // for sorting.
    EXPECT_EQ(t.row(2).cells, QStringList({"APL-OK", "ITEM-B", "01", "1.234,500", "Produto B",
                                           "05/03/2024", "1234.500", "20240305"}));
    EXPECT_TRUE(t.row(1).cellStyles.empty());
    // Only the item code (column 1) and its description (column 4) of an inactive item carry a
    // style; an active item's row has none.
    ASSERT_EQ(t.row(2).cellStyles.size(), 2u);
    EXPECT_EQ(t.row(2).styleOf(1)->foreColor, QColor(0xFF, 0, 0));
    EXPECT_EQ(t.row(2).styleOf(4)->foreColor, QColor(0xFF, 0, 0));
    // An empty list still gives a valid browse table, just without data rows.
    EXPECT_EQ(ApplicationBrowseTable({}).dataRows(), 0);
    EXPECT_EQ(ApplicationBrowseTable({}).kind(), common::ResultKind::Browse);

    // Forward from the last line wraps to the first; back from the first to the last.
    auto s = store();
    // The keys go in without padding and come back padded to 15 and 16 characters. The line after
    // APL-FECHADA is APL-OK ITEM-A 02, because ITEM-A 01 exists only in company 02.
    auto found = s.next({"APL-FECHADA", "ITEM-A", "01"});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->key, (ApplicationBudgetKey{padTo("APL-OK", 15), padTo("ITEM-A", 16), "02"}));
    found = s.next({"APL-OK", "ITEM-B", "01"});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->key.application.trimmed(), "APL-FECHADA");
    found = s.previous({"APL-FECHADA", "ITEM-A", "01"});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->key.item.trimmed(), "ITEM-B");
    // Navigation also loads what it finds, so loaded() is the line of ITEM-B without a separate
    // load().
    EXPECT_DOUBLE_EQ(s.loaded()->quantity, 1234.5);
}

// Columns 3 and 5 are sent to their hidden twins 6 and 7, as the shown texts do not sort by value.
// The flag works in opposite directions for the two kinds: false sorts texts descending but
// numbers ascending.
TEST_F(ApplicationBudgetTest, HeaderSortAlternatesTextsAndNumbers) {
    namespace so = platform::sortorder;
    EXPECT_EQ(BudgetGridSort(1, false).order, so::StringDescending);
    EXPECT_EQ(BudgetGridSort(1, true).order, so::StringAscending);
    EXPECT_EQ(BudgetGridSort(3, false).column, 6);
    EXPECT_EQ(BudgetGridSort(3, false).order, so::NumericAscending);
    EXPECT_EQ(BudgetGridSort(5, true).column, 7);
    EXPECT_EQ(BudgetGridSort(5, true).order, so::NumericDescending);
}

TEST_F(ApplicationBudgetTest, PickListsOfApplicationsAndRevisionsWithLines) {
    line("APL-OK", "ITEM-A", "02", 3);
    const common::LookupRequest apps = ApplicationsWithBudgetLookup("01", kUnitText);
    EXPECT_EQ(apps.caption, "Selecione uma Aplicação");
    // The statement is run exactly as the request carries it, with its own parameters. One line is
    // stored, so just APL-OK is listed although five applications exist.
    const auto a = db().read(apps.sql, apps.params);
    ASSERT_EQ(a.rowCount(), 1);
    EXPECT_EQ(a.text(0, "Codigo").trimmed(), "APL-OK");

    // The flag narrows the list from the item's registered revisions, here 01 and 02, to those
    // with a budget line, here 02.
    const common::LookupRequest all = ApplicationRevisionLookup("ITEM-A", false, "01", kUnitText);
    EXPECT_EQ(all.caption, "Selecione uma revisão para o item");
    EXPECT_EQ(db().read(all.sql, all.params).rowCount(), 2);
    const common::LookupRequest with = ApplicationRevisionLookup("ITEM-A", true, "01", kUnitText);
    const auto w = db().read(with.sql, with.params);
    ASSERT_EQ(w.rowCount(), 1);
    EXPECT_EQ(w.text(0, "Codigo"), "02");
    EXPECT_EQ(w.text(0, "Nome"), "02/01/2024");
}

// ----- The copy dialog's work

TEST_F(ApplicationBudgetTest, CopyToARevisionRangeLeavesExistingLines) {
    line("APL-OK", "ITEM-A", "01", 250);
    line("APL-OK", "ITEM-B", "01", 40, "20230505");
    line("APL-FECHADA", "ITEM-C", "01", 1);  // another application: no hindrance
    // The request holds the source key, the item range and the revision range; an empty start and
    // ZZ as end take in all the revisions used here.
    const auto r = CopyApplicationBudgets(
        db(), "01", kUnitText, {{"APL-OK", "ITEM-A", "01"}, "ITEM-A", "ITEM-C", "", "ZZ"});
    ASSERT_EQ(r.outcome, ApplicationCopyOutcome::Copied);
    EXPECT_EQ(r.copied, 2);  // ITEM-A 02 and ITEM-C 01 (no stock data: copied all the same)
    EXPECT_TRUE(r.message.isEmpty());
    // Four revisions fall in the range. ITEM-A 01 is the source and ITEM-B 01 has its own line, so
    // both keep quantity and date; the two new lines take the source's 250 and today's date.
    EXPECT_EQ(lines(), QStringList({"01|APL-FECHADA|ITEM-C|01|20200101|1.000|[ ]|00000000",
                                    "01|APL-OK|ITEM-A|01|20200101|250.000|[ ]|00000000",
                                    "01|APL-OK|ITEM-A|02|today|250.000|[ ]|00000000",
                                    "01|APL-OK|ITEM-B|01|20230505|40.000|[ ]|00000000",
                                    "01|APL-OK|ITEM-C|01|today|250.000|[ ]|00000000"}));
    EXPECT_TRUE(lockRows().isEmpty());

    // Again: every target has its line now.
    const auto again = CopyApplicationBudgets(
        db(), "01", kUnitText, {{"APL-OK", "ITEM-A", "01"}, "ITEM-A", "ITEM-C", "", "ZZ"});
    EXPECT_EQ(again.copied, 0);
    EXPECT_EQ(lines().size(), 5);
    // A range without registered revisions writes nothing and says nothing.
    const auto none = CopyApplicationBudgets(
        db(), "01", kUnitText, {{"APL-OK", "ITEM-A", "01"}, "ITEM-A", "ITEM-A", "05", "09"});
    // Nothing to copy still counts as Copied, so a caller that wants to know whether lines were
    // written must look at copied.
    EXPECT_EQ(none.outcome, ApplicationCopyOutcome::Copied);
    EXPECT_EQ(none.copied, 0);
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ApplicationBudgetTest, CopyRangesAreCheckedItemsFirst) {
    const struct {
        const char *itemFrom, *itemTo, *revFrom, *revTo;
        ApplicationCopyRange::Failure failure;
        const char* message;
    } cases[] = {
        {"ITEM-B", "ITEM-A", "", "ZZ", ApplicationCopyRange::Failure::Items,
         "O Código do item inicial deverá ser menor ou igual a final. Verifique e corrija."},
        {"ITEM-A", "ITEM-A", "02", "01", ApplicationCopyRange::Failure::Revisions,
         "O Código da revisão inicial deverá ser menor ou igual a final. Verifique e corrija."},
        // The final revision's default is cut to two characters.
        {"ITEM-A", "ITEM-A", "01", "ZZZZZZZZZZZZZZZZ", ApplicationCopyRange::Failure::None, ""},
    };
    for (const auto& c : cases) {
        // The check works on the texts alone and needs no stored line. It also returns the range
        // to use, which the copy takes from it with the final revision already cut.
        const auto range = CheckApplicationCopyRange(c.itemFrom, c.itemTo, c.revFrom, c.revTo);
        EXPECT_EQ(range.failure, c.failure) << c.itemFrom << c.revFrom;
        EXPECT_EQ(range.message, c.message);
    }
    EXPECT_EQ(CheckApplicationCopyRange("", "Z", "", "ZZZZ").revisionTo, "ZZ");
    line("APL-OK", "ITEM-A", "01", 250);
    // The source line exists and nobody holds the application, so the reversed item range is the
    // only cause of the refusal.
    const auto r = CopyApplicationBudgets(
        db(), "01", kUnitText, {{"APL-OK", "ITEM-A", "01"}, "ITEM-B", "ITEM-A", "", "ZZ"});
    EXPECT_EQ(r.outcome, ApplicationCopyOutcome::RangeRefused);
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(ApplicationBudgetTest, CopyRefusedWhileTheApplicationIsInUseOrTheSourceIsGone) {
    line("APL-OK", "ITEM-A", "01", 250);
    lockElsewhere("ORCAORPR", "APL-OK", "ERPQVORCAP");
    auto r = CopyApplicationBudgets(db(), "01", kUnitText,
                                    {{"APL-OK", "ITEM-A", "01"}, "ITEM-A", "ITEM-C", "", "ZZ"});
    EXPECT_EQ(r.outcome, ApplicationCopyOutcome::InUse);
    EXPECT_EQ(r.message, "Aplicação em uso, tente mais tarde");
    EXPECT_EQ(lines().size(), 1);
    // The other workstation gives the application back.
    testsupport::unlockAs(*workstations.back(), "JOAO", "ORCAORPR", "APL-OK", "ERPQVORCAP");

    // ITEM-A 01 has a line but the source named here is revision 02, which has none. The copy must
    // not fall back on another revision.
    r = CopyApplicationBudgets(db(), "01", kUnitText,
                               {{"APL-OK", "ITEM-A", "02"}, "ITEM-A", "ITEM-C", "", "ZZ"});
    EXPECT_EQ(r.outcome, ApplicationCopyOutcome::NoSource);
    EXPECT_EQ(r.message, "Não existe informação de orçamento para registro selecionado.");
    EXPECT_EQ(lines().size(), 1);
    // The lock is given back on this early exit as well, not just after a completed copy.
    EXPECT_TRUE(lockRows().isEmpty());
}

// ----- Demo data

class DemoApplicationBudgets : public testsupport::DatabaseTest {
  protected:
    // Derives from the plain database fixture, so the only budget data present is what the demo
    // script inserts.
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
    }
};

TEST_F(DemoApplicationBudgets, TheDemoApplicationHasLinesToShowOnFirstStart) {
    // The demo lines must be stored under the default unit, or this store would not find them.
    ApplicationBudgetStore s(db(), "01", common::DefaultUnit());
    EXPECT_TRUE(s.checkApplication("APL-2024-001").accepted());
    const auto rows = s.browse("APL-2024-001", false);
    ASSERT_EQ(rows.size(), 2u);
    // A line shown on first start has to pass the checks made on typed keys, otherwise the user
    // could see it but not work with it.
    for (const ApplicationBrowseRow& r : rows) {
        EXPECT_TRUE(s.findItem(r.item).has_value()) << r.item.toStdString();
        EXPECT_TRUE(s.revisionExists(r.item, r.revision)) << r.item.toStdString();
        EXPECT_GT(r.quantity, 0.0);
    }
    // An empty key sorts before the stored ones, so stepping forward from it must reach a line.
    EXPECT_TRUE(s.next({"", "", ""}).has_value());
    EXPECT_TRUE(dialogs->messages().empty());
}

}  // namespace
