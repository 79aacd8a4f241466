/*
 * Runs the budget operation-sheet store and the copy from engineering against a test database, and
 * compares what they return and the rows they leave with expected text. The fixture seeds three
 * items and builds one store for company and unit 01; tests add lines through that store or put
 * source rows in the engineering sheets, then call the copy. Both routes write the same table,
 * FolhaOperOrc, which sheetRows() reads back as one string per row. Engineering rows have to be in
 * place before copy() runs, and a line needs a batch above zero to be stored.
 */
#include <gtest/gtest.h>

#include "budget_structure_fixture.h"
#include "budget_tables/operation_sheet_copy.h"
#include "budget_tables/operation_sheet_store.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"

using namespace budget_tables;
using common::padTo;

namespace {

class OperationSheetTest : public budgettest::BudgetStructureFixture {
  protected:
    void SetUp() override {
        BudgetStructureFixture::SetUp();
        // P can have a sheet and gets revision 02 beside its 01; A is read as inactive; CHAPA has
        // origin C, which checkItem() refuses. These calls and the store work on db(), so they
        // follow the base set-up.
        item("P", "F", "PC", "LB", "PA", {"02"});
        item("A", "X", "PC", "IN", "PA");
        item("CHAPA", "C", "KG", "LB", "MP");
        store_ = std::make_unique<OperationSheetStore>(db(), "01", "01");
    }
    OperationSheetStore& store() { return *store_; }

    // The defaults describe a line the store accepts, so a test changes just what it is about.
    // Set-up 15 and run time 7.5 are fixed and differ from the 10.00 and 5.00 of copied lines,
    // which tells a kept row from a refreshed one.
    static OperationLine line(const QString& item, const QString& op, double batch = 10,
                              const QString& subcentre = "MONTAGEM", int operators = 1,
                              const QString& rev = "01") {
        OperationLine l;
        l.key = {item, rev, op};
        l.subcentre = subcentre;
        l.batch = batch;
        l.setupTime = 15;
        l.runTime = 7.5;
        l.operators = operators;
        return l;
    }

    // Families and items run from empty to Zs, so they shut nothing out, and the revisions do the
    // same unless a test narrows them. With latest true the copy takes the released revision only.
    SheetCopyResult copy(bool update = true, bool latest = true, const QString& revFrom = "",
                         const QString& revTo = "ZZ") {
        SheetCopyRequest r{"", "ZZZZZZZZZZ", "", QString(16, u'Z'), revFrom, revTo, latest, update};
        return CopyEngineeringSheets(db(), "01", "01", r);
    }

    std::unique_ptr<OperationSheetStore> store_;
};

TEST_F(OperationSheetTest, KeyAndNumberFieldsAreCheckedAsTheWindowTypesThem) {
    // A null second member marks text that must be refused. Accepted text is trimmed and filled
    // with zeros to five digits: " 7" becomes 00007.
    const std::pair<const char*, const char*> operations[] = {
        {"10", "00010"}, {"00010", "00010"}, {" 7", "00007"}, {"99999", "99999"},
        {"0", nullptr},  {"00000", nullptr}, {"", nullptr},   {"abc", nullptr},
        {"1a", nullptr}, {"1,5", nullptr},
    };
    for (const auto& [typed, stored] : operations) {
        QString message;
        EXPECT_EQ(OperationSheetStore::OperationText(typed, &message),
                  stored ? QString::fromLatin1(stored) : QString())
            << typed;
        EXPECT_EQ(message.isEmpty(), stored != nullptr) << typed;
    }
    QString message;
    OperationSheetStore::OperationText("0", &message);
    EXPECT_EQ(message, OperationZeroMessage);
    OperationSheetStore::OperationText("abc", &message);
    EXPECT_EQ(message, QStringLiteral("Operação inválida. Corrija e tente novamente."));
    EXPECT_EQ(OperationSheetStore::OperationDisplay("00010"), QStringLiteral("00.010"));

    struct Case {
        SheetNumber field;
        const char* typed;
        QString message;
    };
    // An empty message means accepted. A batch must be above zero and stops at 99999999,999, a
    // set-up time may be zero, and operators stop at 999. "2,7" passes although operators are
    // whole: it is rounded for display, not refused.
    const Case numbers[] = {
        {SheetNumber::Batch, "0", InvalidQuantityMessage},
        {SheetNumber::Batch, "99999999,999", {}},
        {SheetNumber::Batch, "100000000", QuantityTooLargeMessage},
        {SheetNumber::SetupTime, "0", {}},
        {SheetNumber::SetupTime, "999999,99", {}},
        {SheetNumber::RunTime, "1000000", ValueTooLargeMessage},
        {SheetNumber::RunTime, "x", InvalidValueMessage},
        {SheetNumber::Operators, "999", {}},
        {SheetNumber::Operators, "1000", QuantityTooLargeMessage},
        {SheetNumber::Operators, "2,7", {}},
    };
    for (const Case& c : numbers)
        EXPECT_EQ(OperationSheetStore::NumberMessage(c.field, c.typed), c.message) << c.typed;
    EXPECT_EQ(OperationSheetStore::NumberText(SheetNumber::Operators, 2.7), QStringLiteral("3"));
    EXPECT_EQ(OperationSheetStore::NumberText(SheetNumber::Batch, 10), QStringLiteral("10,000"));

    EXPECT_TRUE(store().checkItem("P").message.isEmpty());
    EXPECT_TRUE(store().checkItem("A").item->inactive);
    const auto purchased = store().checkItem("CHAPA");
    EXPECT_EQ(purchased.message, SheetOriginMessage);
    EXPECT_TRUE(purchased.item.has_value());  // its labels are shown all the same
    EXPECT_EQ(store().checkItem("NADA").message, ItemNotFoundMessage);
    EXPECT_EQ(store().checkItem(" ").message, ItemBlankMessage);
    EXPECT_EQ(store().subcentreDescription("MONTAGEM"), QStringLiteral("Montagem"));
    EXPECT_FALSE(store().subcentreDescription("PINTURA"));  // inactive
    EXPECT_TRUE(store().revisionExists("P", "02"));
}

TEST_F(OperationSheetTest, OperationsAreWrittenOneAtATimeAndListedWithTheirSubcentre) {
    ASSERT_TRUE(store().include(line("P", "00010")).ok());
    // include() stores the line without asking whether the sub-centre exists, which gives browse()
    // a row with no description to find.
    ASSERT_TRUE(store().include(line("P", "00020", 5, "SUMIU")).ok());  // sub-centre missing
    const auto again = store().include(line("P", "00010", 99));
    EXPECT_EQ(again.outcome, WriteOutcome::AlreadyExists);
    EXPECT_EQ(again.message, OperationExistsMessage);
    // The store itself rejects a batch of zero; the row count of two below shows that neither this
    // line nor the repeated 00010 was added.
    EXPECT_EQ(store().include(line("P", "00030", 0)).outcome, WriteOutcome::Refused);

    const auto rows = store().browse("P", "01");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].operation, QStringLiteral("00010"));
    // The company's own sub-centre, not the one of the same code of company 02.
    EXPECT_EQ(rows[0].subcentreDescription, QStringLiteral("Montagem"));
    EXPECT_EQ(rows[1].subcentre.trimmed(), QStringLiteral("SUMIU"));
    EXPECT_TRUE(rows[1].subcentreDescription.isEmpty());
    EXPECT_EQ(rows[0].user, QStringLiteral("ADMIN"));

    OperationLine changed = line("P", "00010", 20, "MONTAGEM", 3);
    EXPECT_EQ(store().alter(changed).updated, 1);
    EXPECT_EQ(store().remove({"P", "01", "00020"}).deleted, 1);
    // One row is left after the removal, written as item and revision, operation, sub-centre,
    // batch, set-up time, run time and operators. The two times come from line().
    EXPECT_EQ(sheetRows(), QStringList({"P 01|00010|MONTAGEM|20.000|15.00|7.50|3"}));
    const auto found = store().find({"P", "01", "00010"});
    ASSERT_TRUE(found);
    EXPECT_DOUBLE_EQ(found->batch, 20.0);
    EXPECT_EQ(found->operators, 3);
}

TEST_F(OperationSheetTest, PreviousAndNextStepThroughItemsAndWrapRound) {
    EXPECT_FALSE(store().next("", ""));
    // 00020 goes in before 00010, so next() answering 00010 shows that the order is by key and not
    // by insertion.
    ASSERT_TRUE(store().include(line("P", "00020")).ok());
    ASSERT_TRUE(store().include(line("P", "00010")).ok());
    ASSERT_TRUE(store().include(line("P", "00010", 10, "MONTAGEM", 1, "02")).ok());
    auto n = store().next("", "");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->key.revision, QStringLiteral("01"));
    EXPECT_EQ(n->key.operation, QStringLiteral("00010"));
    // From revision 01 the step lands on 02, past operation 00020, because the position is an item
    // and revision. From 02, the last one, it wraps to 01, and previous() from 01 wraps to 02.
    n = store().next("P", "01");
    EXPECT_EQ(n->key.revision, QStringLiteral("02"));
    n = store().next("P", "02");
    EXPECT_EQ(n->key.revision, QStringLiteral("01"));
    n = store().previous("P", "01");
    EXPECT_EQ(n->key.revision, QStringLiteral("02"));
}

TEST_F(OperationSheetTest, CopySkipsBatchesNotAboveZeroAndCountsEveryLine) {
    engineeringOperation("P", "00010", "MONTAGEM", 10, 2);
    engineeringOperation("P", "00020", "PINTURA", 0, 1);               // batch 0: skipped
    engineeringOperation("P", "00030", "MONTAGEM", 5, QVariant());     // no operators: 0
    engineeringOperation("P", "00040", "MONTAGEM", 0.0001, 1);         // written as 0: skipped
    engineeringOperation("P", "00050", "PINTURA", 5, 1);               // inactive: skipped
    engineeringOperation("P", "00060", "NENHUM", 5, 1);                // not registered: skipped
    engineeringOperation("P", "00010", "MONTAGEM", 8, 1, 1, 1, "02");  // not released
    engineeringOperation("CHAPA", "00010", "MONTAGEM", 8, 1);          // purchased: not copied
    const auto r = copy();
    EXPECT_EQ(r.outcome, SheetCopyOutcome::Copied);
    // Of the eight source rows, 00010 and 00030 are inserted and 00020, 00040, 00050 and 00060 are
    // skipped, while revision 02 and CHAPA fall outside the selection and enter no count.
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(r.skipped, 4);
    EXPECT_EQ(r.message,
              QStringLiteral("Operações incluídas: 2. Operações atualizadas: 0. Operações "
                             "mantidas: 0. Operações ignoradas por lote de produção inválido ou "
                             "subcentro não cadastrado ou inativo: 4."));
    EXPECT_EQ(sheetRows(), QStringList({"P 01|00010|MONTAGEM|10.000|10.00|5.00|2",
                                        "P 01|00030|MONTAGEM|5.000|10.00|5.00|0"}));

    // Every revision in the range, when not only the released one.
    const auto all = copy(true, false, "01", "02");
    // Revision 02's 00010 is the new line; the two lines written by the first copy are found again
    // and updated.
    EXPECT_EQ(all.inserted, 1);
    EXPECT_EQ(all.updated, 2);
    EXPECT_EQ(sheetRows().size(), 3);
}

TEST_F(OperationSheetTest, ExistingOperationsAreKeptUnlessTheUserAsksForTheirUpdate) {
    engineeringOperation("P", "00010", "MONTAGEM", 10, 2);
    engineeringOperation("P", "00020", "MONTAGEM", 4, 1);
    ASSERT_TRUE(store().include(line("P", "00010", 99, "OUTRO", 9)).ok());
    ASSERT_TRUE(store().include(line("P", "00090", 1)).ok());

    const auto kept = copy(false);
    // 00010 exists and stays at batch 99, 00020 is new, and 00090 has no engineering line, so it
    // enters no count.
    EXPECT_EQ(kept.kept, 1);
    EXPECT_EQ(kept.inserted, 1);
    EXPECT_EQ(sheetRows(), QStringList({"P 01|00010|OUTRO|99.000|15.00|7.50|9",
                                        "P 01|00020|MONTAGEM|4.000|10.00|5.00|1",
                                        "P 01|00090|MONTAGEM|1.000|15.00|7.50|1"}));
    const auto updated = copy(true);
    // 00020, inserted by the copy before, now counts as updated along with 00010, whose
    // sub-centre, batch, times and operators give way to those of engineering.
    EXPECT_EQ(updated.updated, 2);
    EXPECT_EQ(sheetRows().at(0), QStringLiteral("P 01|00010|MONTAGEM|10.000|10.00|5.00|2"));
    EXPECT_EQ(sheetRows().size(), 3);  // nothing is deleted
}

TEST_F(OperationSheetTest, RangesAreCheckedBeforeAnythingIsRead) {
    struct Case {
        SheetCopyRequest request;
        QString message;
        RangeField focus;
    };
    // The members go family, item and revision, each from and to, then the released-only switch. A
    // reversed revision range is refused even with that switch on, and equal ends are a valid
    // range of one.
    const Case cases[] = {
        {{"PA", "MP", "", "Z", "", "ZZ"}, FamilyRangeMessage, RangeField::FamilyFrom},
        {{"PA", "PA", "B", "A", "", "ZZ"}, ItemRangeMessage, RangeField::ItemTo},
        {{"", "Z", "", "Z", "02", "01", true}, RevisionRangeMessage, RangeField::ItemTo},
        {{"PA", "PA", "A", "A", "01", "01"}, {}, RangeField::None},
    };
    for (const Case& c : cases) {
        const RangeCheck r = CheckSheetCopyRanges(c.request);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.focus, c.focus);
    }
    // No engineering line exists yet, so a copy that read first would answer NoSource; Refused
    // shows that the ranges were judged before.
    const auto refused = CopyEngineeringSheets(db(), "01", "01", cases[0].request);
    EXPECT_EQ(refused.outcome, SheetCopyOutcome::Refused);
    const auto none = copy();
    EXPECT_EQ(none.outcome, SheetCopyOutcome::NoSource);
    EXPECT_EQ(none.message, QStringLiteral("Não existem itens para os parâmetros informados."));
}

TEST_F(OperationSheetTest, PickListsOfferSubcentresItemsAndRevisions) {
    engineeringOperation("P", "00010", "MONTAGEM", 10, 2, 1, 1, "02");
    ASSERT_TRUE(store().include(line("P", "00010")).ok());
    auto codes = [this](const common::LookupRequest& q) {
        QStringList out;
        const auto rows = db().read(q.sql, q.params);
        for (int i = 0; i < rows.rowCount(); ++i) out << rows.value(i, 0).toString().trimmed();
        return out;
    };
    EXPECT_EQ(codes(SubcentreLookup("01")), QStringList({"MONTAGEM"}));
    // False asks for the budget sheets, true for those of engineering. P has revision 01 in the
    // former and 02 in the latter, so mixing up the two sources shows in the revision lists.
    EXPECT_EQ(codes(SheetItemLookup("01", "01", false)), QStringList({"P"}));
    EXPECT_EQ(codes(SheetItemLookup("01", "01", true)), QStringList({"P"}));
    EXPECT_EQ(codes(SheetRevisionLookup("01", "01", "P", false)), QStringList({"01"}));
    EXPECT_EQ(codes(SheetRevisionLookup("01", "01", "P", true)), QStringList({"02"}));
    EXPECT_EQ(codes(SheetFamilyLookup()), QStringList({"PA"}));
    EXPECT_EQ(codes(common::AnyRevisionLookup()), QStringList({"01", "02"}));
    EXPECT_FALSE(store().timeUnitMissing("KG"));
    EXPECT_TRUE(store().timeUnitMissing("HR"));
}

TEST_F(OperationSheetTest, LockedOperationStopsTheCopyAndSaysItIsIncomplete) {
    engineeringOperation("P", "00010", "MONTAGEM", 10, 2);
    engineeringOperation("P", "00020", "MONTAGEM", 4, 1);
    engineeringOperation("P", "00030", "MONTAGEM", 4, 1);
    ASSERT_TRUE(store().include(line("P", "00020")).ok());
    // Keeps the copy's wait for the lock short: the other connection holds it until its rollback,
    // which comes only after copy() has returned.
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    other->execute(QStringLiteral("UPDATE FolhaOperOrc SET CodigoMatricula = 'JOAO'"));
    const auto r = copy(true);
    other->rollback();
    EXPECT_EQ(r.outcome, SheetCopyOutcome::RecordLocked);
    // PostgreSQL locks the row, SQLite the whole file: there the first write stops.
    const int before = testsupport::onPostgres() ? 1 : 0;
    EXPECT_EQ(r.inserted, before);
    EXPECT_TRUE(r.message.contains(CopyIncompleteMessage));
    EXPECT_TRUE(r.message.contains(QStringLiteral("Operações incluídas: %1.").arg(before)));
    // The operation written before the locked one stays; the one after is not written.
    EXPECT_EQ(sheetRows().size(), 1 + before);
}

TEST_F(OperationSheetTest, UnexpectedFailureInTheCopyIsRolledBackAndPropagates) {
    engineeringOperation("P", "00010", "MONTAGEM", 10, 2);
    engineeringOperation("P", "00020", "MONTAGEM", 4, 1);
    // Makes the write of 00020 fail for a reason other than a lock, which the copy throws instead
    // of reporting in its result.
    failWrites("FolhaOperOrc", "Operacao", "00020");
    EXPECT_THROW(copy(), platform::Failure);
    EXPECT_FALSE(db().inTransaction());
    // Only the failing line is undone: 00010 had been written before it and stays.
    EXPECT_EQ(sheetRows(), QStringList({"P 01|00010|MONTAGEM|10.000|10.00|5.00|2"}));
}

}  // namespace
