/*
 * Checks the store that reads and writes budget product structure lines, against a real database
 * and without any window. Each test starts from the same few items, writes lines through the
 * store, then compares the outcome it returns with the rows the table holds. A refusal or a
 * duplicate key comes back as a result with a message, while a lock or an unexpected database
 * failure is thrown. Quantities go in as typed in the component's stock unit and are stored
 * converted to the line's project unit, so several tests follow one number both ways.
 */
#include "budget_tables/structure_store.h"

#include <gtest/gtest.h>

#include "budget_structure_fixture.h"
#include "common/services/session.h"
#include "write_failure.h"

using namespace budget_tables;
using budgettest::FailureNumberOf;
using common::padTo;

namespace {

// The items cover the kinds the checks tell apart: P and B with "F", A with "X", CHAPA and VELHO
// with "C", VELHO also inactive. CHAPA is kept in KG, which makes it the component for the unit
// conversions.
class StructureStoreTest : public budgettest::BudgetStructureFixture {
  protected:
    void SetUp() override {
        // The base set-up comes first, because the items and the store below are made on the
        // database it prepares.
        BudgetStructureFixture::SetUp();
        item("P", "F");
        item("A", "X");
        item("B", "F");
        item("CHAPA", "C", "KG");
        item("VELHO", "C", "PC", "IN");
        store_ = std::make_unique<StructureStore>(db(), "01", "01");
    }
    StructureStore& store() { return *store_; }

    // A line written as the window writes it: typed quantity in the stock unit.
    WriteResult include(const QString& product, const QString& seq, const QString& component,
                        double typed = 1, const QString& unit = "PC  ",
                        const QString& stock = "PC  ") {
        // Both revisions are fixed at "01", so tests vary a line only by product, sequence and
        // component. The stock unit is handed in by the caller, which lets a test pass one that
        // differs from the item's own.
        return store().include({product, "01", seq, component, "01"}, unit, typed, stock);
    }

    std::unique_ptr<StructureStore> store_;
};

TEST_F(StructureStoreTest, ProductsAreFabricatedOrPhantomItemsComponentsAnyOtherItem) {
    struct Case {
        const char* product;
        const char* component;  // nullptr: the product check
        QString message;
    };
    // An empty message means accepted. "P  " against product "P" is still the product itself:
    // trailing blanks do not make another code.
    const Case cases[] = {
        {"P", nullptr, {}},
        {"A", nullptr, {}},  // phantom
        {"CHAPA", nullptr, ProductNotFoundMessage},
        {"NADA", nullptr, ProductNotFoundMessage},
        {"  ", nullptr, ItemBlankMessage},
        {"P", "CHAPA", {}},
        {"P", "VELHO", {}},  // inactive, accepted
        {"P", "P  ", ComponentIsProductMessage},
        {"P", "", ItemBlankMessage},
        {"P", "NADA", ItemNotFoundMessage},
    };
    for (const Case& c : cases) {
        // The component goes first and the product second, the reverse of their order in a line's
        // key.
        const StructureItemCheck r = c.component ? store().checkComponent(c.component, c.product)
                                                 : store().checkProduct(c.product);
        EXPECT_EQ(r.message, c.message) << c.product << " " << (c.component ? c.component : "");
        // The item comes back exactly when there is no message, so a caller can test either one.
        EXPECT_EQ(r.item.has_value(), c.message.isEmpty());
    }
    const auto velho = store().checkComponent("VELHO", "P").item;
    ASSERT_TRUE(velho);
    EXPECT_TRUE(velho->inactive);
    // The unit is returned padded to four characters although the item was created with "KG", so
    // comparisons need the padded form.
    EXPECT_EQ(store().checkComponent("CHAPA", "P").item->unitOfMeasure, QStringLiteral("KG  "));
    EXPECT_EQ(store().checkProduct("P").item->releasedRevision, QStringLiteral("01"));
    // The cases above compare with the constant and would follow any rewording; this pins the text
    // itself.
    EXPECT_EQ(ComponentIsProductMessage,
              QStringLiteral("Componente não pode ser igual a Produto, verifique e corrija."));
}

TEST_F(StructureStoreTest, SequencesAndQuantitiesAreReadAsNumbersFirst) {
    // A text above zero keeps its last three characters after "000"; any other, a
    // letter in it too, is a line without a sequence.
    const std::pair<const char*, const char*> sequences[] = {
        {"5", "005"},  {"12", "012"},  {" 7 ", "007"},  {"0", "   "},       {"000", "   "},
        {"", "   "},   {"   ", "   "}, {"-1", "   "},   {"abc", "   "},     {"1a", "   "},
        {"A7", "   "}, {"1,5", "1,5"}, {"1234", "234"}, {"0,00001", "   "},
    };
    // "5" becomes "0005" and keeps "005"; "1234" becomes "0001234" and keeps "234", losing its
    // first digit without a message. "1,5" is already three characters and stays as it is.
    for (const auto& [typed, stored] : sequences)
        EXPECT_EQ(StructureStore::SequenceText(typed), QString::fromLatin1(stored)) << typed;

    const std::pair<const char*, QString> quantities[] = {
        {"2", {}},
        {"99999999,9999", {}},
        {"0,0001", {}},
        // The bound itself is taken; what is above it is refused when typed.
        {"100000000", {}},
        {"100.000.000,0000000000", {}},
        {"100000000,001", QuantityTooLargeMessage},
        {"100000001", QuantityTooLargeMessage},
        {"0", InvalidQuantityMessage},
        {"-3", InvalidQuantityMessage},
        {"abc", InvalidQuantityMessage},
        {"", InvalidQuantityMessage},
    };
    // Numbers are read with a decimal comma and dots between thousands, so
    // "100.000.000,0000000000" equals the bound while "100000000,001" is just over it.
    for (const auto& [typed, message] : quantities)
        EXPECT_EQ(StructureStore::QuantityMessage(typed), message) << typed;
}

TEST_F(StructureStoreTest, QuantityTypedInTheStockUnitIsStoredInTheProjectUnitAndShownBack) {
    EXPECT_TRUE(store().checkUnit("G", "KG  ").message.isEmpty());
    EXPECT_EQ(store().checkUnit("G", "KG  ").description, QStringLiteral("Grama"));
    // 2 KG at 1000 G each are stored as 2000 G; the line keeps the project unit, and the stock
    // unit is only used to convert.
    ASSERT_TRUE(include("P", "001", "CHAPA", 2, "G   ", "KG  ").ok());
    EXPECT_EQ(structureRows(), QStringList({"P 01|001|CHAPA 01|G|2000.0000"}));

    const auto rows = store().browse("P", "01");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].quantity, 2000.0);
    EXPECT_EQ(rows[0].stockUnit, QStringLiteral("KG  "));
    EXPECT_EQ(rows[0].projectUnit, QStringLiteral("G   "));
    EXPECT_EQ(rows[0].description, QStringLiteral("Item CHAPA"));
    EXPECT_EQ(rows[0].user, QStringLiteral("ADMIN"));
    EXPECT_TRUE(rows[0].lastWrite.isValid());

    const auto line = store().find({"P", "01", "001", "CHAPA", "01"});
    ASSERT_TRUE(line);
    // The way back: 2000 G times 0.001 gives the 2 KG first typed. This has to run before the G
    // row is deleted below.
    EXPECT_DOUBLE_EQ(StructureStore::ShownQuantity(*line, "KG  "), 2.0);
    EXPECT_EQ(StructureStore::QuantityText(2.0), QStringLiteral("2,0000000000"));

    // Without the way back the unit is refused, though KG to G exists.
    db().execute(QStringLiteral("DELETE FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'G   '"));
    // The message names both units without their padding, and in the missing direction, G to KG.
    EXPECT_EQ(store().checkUnit("G", "KG  ").message,
              QStringLiteral("Unidade de Medida não possui fator de conversão de G para KG "
                             "cadastrado. Verifique e corrija"));
    EXPECT_TRUE(store().checkUnit("KG", "KG  ").message.isEmpty());  // the stock unit itself
    EXPECT_EQ(store().checkUnit("XX", "KG  ").message, UnitNotFoundMessage);
    EXPECT_EQ(store().checkUnit(" ", "KG  ").message, UnitBlankMessage);
}

TEST_F(StructureStoreTest, QuantitiesTheTableCannotHoldAreRefusedNotCut) {
    // Above the bound: 1,000,000 KG stored as 1,000,000,000 G.
    const auto big = include("P", "001", "CHAPA", 1000000, "G   ", "KG  ");
    EXPECT_EQ(big.outcome, WriteOutcome::Refused);
    EXPECT_EQ(big.message, QuantityTooLargeMessage);
    // A quantity below the tenth decimal would be written as zero.
    const auto tiny = include("P", "001", "CHAPA", 0.00000001, "KG  ", "G   ");
    // Passing G as the stock unit forces a conversion: 0.00000001 G is 0.00000000001 KG, which has
    // no digit within ten decimals. The same number typed in KG would have fitted.
    EXPECT_EQ(tiny.outcome, WriteOutcome::Refused) << tiny.message.toStdString();
    EXPECT_EQ(tiny.message, InvalidQuantityMessage);
    EXPECT_TRUE(structureRows().isEmpty());
    EXPECT_TRUE(StructureStore::StoredQuantityMessage(99999999.5).isEmpty());
    // A small quantity is written with its digits, not as zero.
    ASSERT_TRUE(include("P", "001", "CHAPA", 0.00005, "KG  ", "KG  ").ok());
    // The fixture prints four decimals, so 0.00005 appears here as 0.0001. The browse below checks
    // the value really kept.
    EXPECT_EQ(structureRows(), QStringList({"P 01|001|CHAPA 01|KG|0.0001"}));
    EXPECT_NEAR(store().browse("P", "01").at(0).quantity, 0.00005, 1e-12);
}

// The bound itself, nine integer digits, is stored whole (typed so, or so once converted),
// not cut to its last eight digits.
TEST_F(StructureStoreTest, TheLargestQuantityIsStoredWhole) {
    // The first line reaches the bound as typed, the second by conversion: 100000 KG times 1000 is
    // 100000000 G. Cut to eight digits, either would become zero.
    ASSERT_TRUE(include("P", "001", "CHAPA", 100000000, "KG  ", "KG  ").ok());
    ASSERT_TRUE(include("P", "002", "CHAPA", 100000, "G   ", "KG  ").ok());
    EXPECT_EQ(structureRows(), QStringList({"P 01|001|CHAPA 01|KG|100000000.0000",
                                            "P 01|002|CHAPA 01|G|100000000.0000"}));
    const auto line = store().find({"P", "01", "001", "CHAPA", "01"});
    ASSERT_TRUE(line);
    EXPECT_EQ(StructureStore::QuantityText(StructureStore::ShownQuantity(*line, "KG  ")),
              QStringLiteral("100.000.000,0000000000"));
    // Altered to the bound, the same.
    ASSERT_TRUE(include("P", "003", "CHAPA", 5, "KG  ", "KG  ").ok());
    ASSERT_TRUE(store().alter({"P", "01", "003", "CHAPA", "01"}, "KG  ", 100000000, "KG  ").ok());
    EXPECT_EQ(structureRows().last(), QStringLiteral("P 01|003|CHAPA 01|KG|100000000.0000"));
}

TEST_F(StructureStoreTest, LineThatMakesAProductContainItselfIsRefusedNamingThePath) {
    // A now contains B, so putting A under B closes the loop B > A > B. With P containing A as
    // well, putting P under B closes the longer one, B > P > A > B.
    ASSERT_TRUE(include("A", "001", "B").ok());
    const auto direct = include("B", "001", "A");
    EXPECT_EQ(direct.outcome, WriteOutcome::Refused);
    EXPECT_EQ(direct.message,
              QStringLiteral("O produto passaria a conter a si mesmo (B 01 > A 01 > B 01). "
                             "Verifique e corrija"));
    ASSERT_TRUE(include("P", "001", "A").ok());
    const auto indirect = include("B", "002", "P");
    EXPECT_EQ(indirect.outcome, WriteOutcome::Refused);
    EXPECT_TRUE(indirect.message.contains(QStringLiteral("B 01 > P 01 > A 01 > B 01")))
        << indirect.message.toStdString();
    // Only the two accepted lines are there; a refused one leaves nothing behind.
    EXPECT_EQ(structureRows(), QStringList({"A 01|001|B 01|PC|1.0000", "P 01|001|A 01|PC|1.0000"}));
    // Another revision of the product is another node.
    EXPECT_TRUE(store().cyclePath({"B", "02", "001", "A", "01"}).isEmpty());
}

TEST_F(StructureStoreTest, IncludeAlterRemoveOneLineEachInItsTransaction) {
    ASSERT_TRUE(include("P", "001", "A", 2).ok());
    ASSERT_TRUE(include("P", "002", "A", 3).ok());  // the same component, another sequence
    ASSERT_TRUE(include("P", "   ", "B", 4).ok());  // a blank sequence
    // The key stored by another workstation meanwhile.
    const auto again = include("P", "001", "A", 5);
    // A repeated key is an outcome of its own, neither a refusal nor an exception, so a caller can
    // tell that the line appeared in the meantime.
    EXPECT_EQ(again.outcome, WriteOutcome::AlreadyExists);
    EXPECT_EQ(again.message, StructureLineExistsMessage);

    // The 7 is stored as 7.0000 under KG although the stock unit is PC. Turning down a unit that
    // has no factor is the work of checkUnit, not of alter.
    const auto altered = store().alter({"P", "01", "002", "A", "01"}, "KG  ", 7, "PC  ");
    EXPECT_TRUE(altered.ok());
    EXPECT_EQ(altered.updated, 1);
    const auto removed = store().remove({"P", "01", "001", "A", "01"});
    EXPECT_EQ(removed.deleted, 1);
    // The fixture trims the blank sequence to nothing, whereas browse returns it as three blanks.
    // It sorts before the numbered ones.
    EXPECT_EQ(structureRows(), QStringList({"P 01||B 01|PC|4.0000", "P 01|002|A 01|KG|7.0000"}));
    const auto rows = store().browse("P", "01");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sequence, QStringLiteral("   "));
}

TEST_F(StructureStoreTest, PreviousAndNextStepThroughProductsAndWrapRound) {
    // With no lines at all there is nothing to wrap to, so both directions return empty.
    EXPECT_FALSE(store().next("", ""));
    EXPECT_FALSE(store().previous(QString(16, u'Z'), "ZZ"));
    ASSERT_TRUE(include("A", "001", "B").ok());
    // Sequence 002 is written before 001, so the check below shows that the first line is chosen
    // by sequence and not by order of writing.
    ASSERT_TRUE(include("P", "002", "B").ok());
    ASSERT_TRUE(include("P", "001", "A").ok());
    auto n = store().next("", "");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->key.product.trimmed(), QStringLiteral("A"));
    n = store().next("A", "01");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->key.product.trimmed(), QStringLiteral("P"));
    EXPECT_EQ(n->key.sequence, QStringLiteral("001"));  // the first line of the product
    n = store().next("P", "01");                        // past the last: the first again
    EXPECT_EQ(n->key.product.trimmed(), QStringLiteral("A"));
    n = store().previous("A", "01");  // before the first: the last
    EXPECT_EQ(n->key.product.trimmed(), QStringLiteral("P"));
}

TEST_F(StructureStoreTest, LockedLineIsRolledBackAndThrown) {
    ASSERT_TRUE(include("P", "001", "A").ok());
    // A short wait keeps the test from hanging on the lock held by the second connection.
    db().setLockTimeout(200);
    auto other = fresh->connect();
    other->begin();
    // Left uncommitted, this update holds the line, so the alter and the remove each run into the
    // lock.
    other->execute(QStringLiteral("UPDATE EstruturaOrc SET CodigoMatricula = 'JOAO'"));
    const int alterFailure = FailureNumberOf([&] {
        store().alter({"P", "01", "001", "A", "01"}, "PC  ", 9, "PC  ");
    });
    const int removeFailure = FailureNumberOf([&] {
        store().remove({"P", "01", "001", "A", "01"});
    });
    // The lock is released before the rows are read again. The quantity is then still 1, not the 9
    // of the failed alter.
    other->rollback();
    EXPECT_EQ(alterFailure, platform::dberr::RecordLocked);
    EXPECT_EQ(removeFailure, platform::dberr::RecordLocked);
    EXPECT_EQ(structureRows(), QStringList({"P 01|001|A 01|PC|1.0000"}));
}

TEST_F(StructureStoreTest, PickListsOfferTheItemsAndRevisionsInStructures) {
    ASSERT_TRUE(include("P", "001", "A").ok());
    ASSERT_TRUE(include("P", "002", "CHAPA").ok());
    // Runs the request's own statement with its own parameters, as a pick list would, and keeps
    // the first column.
    auto codes = [this](const common::LookupRequest& q) {
        QStringList out;
        const auto rows = db().read(q.sql, q.params);
        for (int i = 0; i < rows.rowCount(); ++i) out << rows.value(i, 0).toString().trimmed();
        return out;
    };
    EXPECT_EQ(codes(StructureProductLookup("01", "01")), QStringList({"P"}));
    EXPECT_EQ(codes(StructureComponentLookup("01", "01")), QStringList({"A", "CHAPA"}));
    // A is offered although it has no lines of its own here, and CHAPA is not: the item's kind
    // decides, not whether it has a structure.
    EXPECT_EQ(codes(StructureSubassemblyLookup("01", "01")), QStringList({"A"}));
    EXPECT_EQ(codes(StructureRevisionLookup("01", "01", "P", false)), QStringList({"01"}));
    // P stands in these lines only as a product, never as a component, so this side has no
    // revision to offer.
    EXPECT_TRUE(codes(StructureRevisionLookup("01", "01", "P", true)).isEmpty());
    EXPECT_EQ(codes(ConvertibleUnitLookup("KG")), QStringList({"G"}));
    EXPECT_EQ(StructureProductLookup("01", "01").caption,
              QStringLiteral("Selecione um Código de Item"));
}

TEST_F(StructureStoreTest, UnexpectedFailureIsRolledBackAndPropagates) {
    ASSERT_TRUE(include("P", "001", "A").ok());
    // Set up after the first line is stored, and matched on the padded code because the column
    // holds it that way. Lines with another component are still written.
    failWrites("EstruturaOrc", "Componente", padTo("B", 16));
    EXPECT_THROW(include("P", "002", "B"), platform::Failure);
    // A transaction left open here would make the next write on this connection part of the failed
    // one.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(structureRows(), QStringList({"P 01|001|A 01|PC|1.0000"}));
    // The connection goes on working.
    EXPECT_TRUE(include("P", "003", "CHAPA", 1, "KG  ", "KG  ").ok());
}

}  // namespace
