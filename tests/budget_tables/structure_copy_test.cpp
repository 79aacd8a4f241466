/*
 * Exercises CopyEngineeringStructure against a database filled anew for each test, then compares
 * the budget lines it leaves behind with exact text rows. A test states engineering lines through
 * the fixture, runs the copy for product P, and checks the outcome, counters and message along
 * with the stored rows. Rows read parent, sequence, component, unit and quantity to four decimals,
 * so a line under the wrong parent or with a multiplied quantity shows up at once. The last tests
 * make a write fail or block midway, to pin down what a broken run leaves stored.
 */
#include "budget_tables/structure_copy.h"

#include <gtest/gtest.h>

#include "budget_structure_fixture.h"
#include "budget_tables/structure_store.h"
#include "common/services/session.h"

using namespace budget_tables;

namespace {

class StructureCopyTest : public budgettest::BudgetStructureFixture {
  protected:
    void SetUp() override {
        BudgetStructureFixture::SetUp();
        for (const char* code : {"P", "A", "B", "C"}) item(code, "F");
        item("CHAPA", "C", "KG");
    }

    // With integral false just the product's own lines are copied; true also descends into its
    // components. update decides whether budget lines that already exist are overwritten or kept.
    StructureCopyResult copy(bool integral, bool update = true, const QString& product = "P") {
        return CopyEngineeringStructure(db(), "01", "01", {product, "01", integral, update});
    }
};

TEST_F(StructureCopyTest, IntegralCopyGivesEachSubassemblyItsOwnLevel) {
    engineering("P", "010", "A", 2);
    engineering("A", "010", "B", 3);
    const auto first = copy(false);
    EXPECT_EQ(first.outcome, StructureCopyOutcome::Copied);
    EXPECT_EQ(structureRows(), QStringList({"P 01|010|A 01|PC|2.0000"}));

    const auto whole = copy(true);
    EXPECT_EQ(whole.outcome, StructureCopyOutcome::Copied);
    // The insert is A > B; the update is P > A, which the first copy had already written.
    EXPECT_EQ(whole.inserted, 1);
    EXPECT_EQ(whole.updated, 1);
    EXPECT_TRUE(whole.message.isEmpty());
    // No (P, B) line and no quantity 6.
    EXPECT_EQ(structureRows(), QStringList({"A 01|010|B 01|PC|3.0000", "P 01|010|A 01|PC|2.0000"}));
    // Run again: the same lines, all existing.
    const auto again = copy(true);
    EXPECT_EQ(again.inserted, 0);
    EXPECT_EQ(again.updated, 2);
    EXPECT_EQ(structureRows().size(), 2);
}

// An engineering line below zero is left out and named as negative; one too large for
// the table as too large; the others are copied.
TEST_F(StructureCopyTest, ANegativeOrOversizedQuantityIsLeftOutAndNamedForWhatItIs) {
    engineering("P", "010", "A", -2);
    engineering("P", "020", "B", 5e8);
    engineering("P", "030", "C", 3);
    const auto r = copy(false);
    EXPECT_EQ(r.outcome, StructureCopyOutcome::Copied);
    EXPECT_EQ(structureRows(), QStringList({"P 01|030|C 01|PC|3.0000"}));
    // Both groups share one message, negatives first, separated by a blank line, and leaving lines
    // out does not change the Copied outcome.
    EXPECT_EQ(r.message, QStringLiteral("Linhas não copiadas porque a quantidade é negativa:\n"
                                        "P 01 > A 01\n\n"
                                        "Linhas não copiadas porque a quantidade excede a "
                                        "permitida:\nP 01 > B 01"));
}

TEST_F(StructureCopyTest, IntegralCopyEndsOnCyclicEngineeringDataAndNamesTheSkippedLine) {
    engineering("P", "010", "A", 2);
    engineering("A", "010", "B", 3);
    engineering("B", "010", "A", 4);  // A holds B, B holds A
    engineering("B", "020", "C", 5);
    engineering("C", "010", "C", 1);  // an item listed as its own component
    const auto r = copy(true);
    EXPECT_EQ(r.outcome, StructureCopyOutcome::Copied);
    EXPECT_EQ(structureRows(), QStringList({"A 01|010|B 01|PC|3.0000", "B 01|020|C 01|PC|5.0000",
                                            "P 01|010|A 01|PC|2.0000"}));
    // The path starts at the parent of the skipped line: going down P > A > B, the line B > A
    // would reopen A. B > C is still copied after it. C listed under itself is dropped too, but
    // gets no entry here.
    EXPECT_EQ(r.cycles, QStringList({"B 01 > A 01 > B 01"}));
    EXPECT_TRUE(r.message.contains(QStringLiteral("B 01 > A 01 > B 01")));
}

TEST_F(StructureCopyTest, ExistingLinesAreKeptUnlessTheUserAsksForTheirUpdate) {
    engineering("P", "000", "A", 2);  // "000" is a line without sequence
    engineering("P", "020", "CHAPA", 0.5, "KG");
    StructureStore store(db(), "01", "01");
    // The blank sequence is the budget form of engineering's "000", so this line counts as the
    // existing P > A. Its unit and quantity differ on purpose, to show whether the copy touched
    // it.
    ASSERT_TRUE(store.include({"P", "01", "   ", "A", "01"}, "KG  ", 9, "PC  ").ok());
    ASSERT_TRUE(store.include({"P", "01", "030", "B", "01"}, "PC  ", 1, "PC  ").ok());

    const auto kept = copy(false, false);
    EXPECT_EQ(kept.kept, 1);
    EXPECT_EQ(kept.inserted, 1);
    EXPECT_EQ(structureRows(), QStringList({"P 01||A 01|KG|9.0000", "P 01|020|CHAPA 01|KG|0.5000",
                                            "P 01|030|B 01|PC|1.0000"}));

    const auto updated = copy(false, true);
    // P > A goes from KG 9 to PC 2, and CHAPA, inserted by the previous copy, is now rewritten.
    EXPECT_EQ(updated.updated, 2);
    // Budget lines without an engineering counterpart stay.
    EXPECT_EQ(structureRows(), QStringList({"P 01||A 01|PC|2.0000", "P 01|020|CHAPA 01|KG|0.5000",
                                            "P 01|030|B 01|PC|1.0000"}));
}

TEST_F(StructureCopyTest, ProductWithoutEngineeringRowsWritesNothing) {
    const auto r = copy(true);
    EXPECT_EQ(r.outcome, StructureCopyOutcome::NoSource);
    EXPECT_EQ(r.message, QStringLiteral("Não existem itens para o produto informado."));
    EXPECT_TRUE(structureRows().isEmpty());
}

TEST_F(StructureCopyTest, SubassemblyUnderTwoParentsAndAFirstLevelLineOfTheProductItself) {
    engineering("P", "010", "A", 1);
    engineering("P", "020", "B", 1);
    engineering("P", "030", "P", 1);  // the product inside itself: skipped and said
    engineering("A", "010", "C", 2);
    engineering("B", "010", "C", 3);
    engineering("C", "010", "CHAPA", 0.25, "KG");
    const auto r = copy(true);
    // C is reached through both A and B. Its quantities stay separate, 2 and 3, while its own line
    // to CHAPA is stored once.
    EXPECT_EQ(structureRows(), QStringList({"A 01|010|C 01|PC|2.0000", "B 01|010|C 01|PC|3.0000",
                                            "C 01|010|CHAPA 01|KG|0.2500",
                                            "P 01|010|A 01|PC|1.0000", "P 01|020|B 01|PC|1.0000"}));
    EXPECT_EQ(r.cycles, QStringList({"P 01 > P 01"}));
}

TEST_F(StructureCopyTest, FailureInsideAnExpansionStopsTheRunAndKeepsWhatWasWritten) {
    engineering("P", "010", "A", 2);
    engineering("P", "020", "C", 1);
    engineering("A", "010", "B", 3);
    failWrites("EstruturaOrc", "Componente", common::padTo("B", 16));
    EXPECT_THROW(copy(true), platform::Failure);
    EXPECT_FALSE(db().inTransaction());
    // P > A is stored before A is expanded, and A > B fails before the run gets to P > C. The
    // surviving row shows that the run is not one transaction rolled back as a whole.
    EXPECT_EQ(structureRows(), QStringList({"P 01|010|A 01|PC|2.0000"}));
}

TEST_F(StructureCopyTest, LockedLineStopsTheRunAndSaysItIsIncomplete) {
    engineering("P", "010", "A", 2);
    engineering("P", "020", "B", 1);
    // Both lines must exist beforehand, so that the second copy has rows to update and can meet
    // the lock.
    ASSERT_EQ(copy(false).inserted, 2);
    db().setLockTimeout(200);
    auto other = fresh->connect();
    // The uncommitted update holds its lock until the rollback, which therefore has to come after
    // the copy.
    other->begin();
    other->execute(QStringLiteral("UPDATE EstruturaOrc SET CodigoMatricula = 'JOAO' "
                                  "WHERE Componente = ?"),
                   {common::padTo("B", 16)});
    const auto r = copy(false);
    other->rollback();
    EXPECT_EQ(r.outcome, StructureCopyOutcome::RecordLocked);
    // PostgreSQL locks the row, SQLite the whole file: there the first write stops.
    EXPECT_EQ(r.updated, testsupport::onPostgres() ? 1 : 0);
    EXPECT_TRUE(r.message.startsWith(
        QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário")));
    EXPECT_TRUE(r.message.contains(QStringLiteral("incompleta")));
}

}  // namespace
