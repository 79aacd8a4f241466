// The inputs read into memory answer what the statements answer: read while no
// transaction is open (the operation sheets and budgets then come on further
// connections at the same time as the structures), and inside an open transaction
// (where only the session's connection sees its rows).
#include <gtest/gtest.h>

#include <optional>

#include "calculation/cost_settings.h"
#include "calculation/dataset_generator.h"
#include "calculation/memory_inputs.h"
#include "calculation/statement_inputs.h"
#include "support/test_database.h"

namespace {

using namespace calculation;

class MemoryInputsTest : public testsupport::DatabaseTest {};

std::string sheetText(const std::vector<SheetLine>& lines) {
    auto number = [](const std::optional<double>& v) {
        return v ? QString::number(*v, 'g', 17) : QStringLiteral("-");
    };
    QStringList out;
    for (const SheetLine& l : lines)
        out << l.subcentre + u' ' + number(l.batch) + u' ' + number(l.execution) + u' ' +
                   number(l.setup);
    return out.join(u';').toStdString();
}

std::string costText(const std::vector<StandardCostRow>& rows) {
    // The values as the statement divides them or as they are divided in memory.
    QStringList out;
    for (const StandardCostRow& r : rows) {
        QString t = r.component + u' ' + r.date + u' ' + QString::number(r.quantity, 'g', 17);
        for (const double v : r.unitValues) t += u' ' + QString::number(v, 'g', 12);
        out << t;
    }
    return out.join(u';').toStdString();
}

std::string structureText(const std::vector<StructureLine>& lines) {
    QStringList out;
    for (const StructureLine& l : lines)
        out << l.component + u' ' + l.componentRevision + u' ' +
                   QString::number(l.quantity, 'g', 17) + u' ' + l.procedence;
    return out.join(u';').toStdString();
}

TEST_F(MemoryInputsTest, ReadAtOnceOrInsideATransactionTheyAnswerWhatTheStatementsAnswer) {
    DatasetShape s;
    s.levels = 3;
    s.productsPerLevel = 3;
    s.linesPerProduct = 4;
    s.subAssemblyLines = 2;
    s.purchasedItems = 12;
    s.subcentres = 3;
    s.engineering = true;
    GenerateDataset(db(), s);
    const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
    ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
    const QString product = common::padTo(GeneratedProduct(2, 1), 16);
    const QString purchased = common::padTo(GeneratedPurchased(3), 16);
    const QString revision = QStringLiteral("01"), cutOff = QStringLiteral("20241231");
    std::vector<QString> items;
    for (int level = 1; level <= s.levels; ++level)
        for (int n = 0; n < s.productsPerLevel; ++n)
            items.push_back(common::padTo(GeneratedProduct(level, n), 16));
    for (int n = 0; n < s.purchasedItems; ++n)
        items.push_back(common::padTo(GeneratedPurchased(n), 16));

    StatementInputs statements(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
    const std::string sheetBefore = sheetText(statements.sheetLines(product, revision, {}));
    const std::string costBefore = costText(statements.standardCost("P", purchased, revision, cutOff));
    ASSERT_FALSE(sheetBefore.empty());
    ASSERT_FALSE(costBefore.empty());

    for (const bool inTransaction : {false, true})
        for (const bool budgetTables : {true, false}) {
            SCOPED_TRACE(inTransaction ? "in a transaction" : "no transaction");
            SCOPED_TRACE(budgetTables ? "budget tables" : "engineering tables");
            const Sources sources{budgetTables, budgetTables};
            std::optional<platform::Transaction> tx;
            if (inTransaction) {
                // Changed and not committed: seen on the session's connection only.
                tx.emplace(db());
                db().execute(QStringLiteral("UPDATE FolhaOperOrc SET Execucao = Execucao + 1 "
                                            " WHERE CodigoItem = ?"),
                             {product});
                db().execute(QStringLiteral("UPDATE ENGAFOSC SET AFOSC_EXECUCAO = "
                                            "AFOSC_EXECUCAO + 1 WHERE AFOSC_COD_ITEM = ?"),
                             {product});
                db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = "
                                            "AORCA_VALOR_UNI_01 * 2 WHERE AORCA_COD_ITEM = ?"),
                             {purchased});
                db().execute(QStringLiteral("DELETE FROM EstruturaOrc WHERE Produto = ?"),
                             {product});
                db().execute(QStringLiteral("DELETE FROM ENGAESTE WHERE AESTE_COD_PRODUTO = ?"),
                             {product});
                ASSERT_NE(sheetText(statements.sheetLines(product, revision, sources)),
                          sheetBefore);
                ASSERT_NE(costText(statements.standardCost("P", purchased, revision, cutOff)),
                          costBefore);
            }
            MemoryInputs memory(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
            memory.preload(QStringLiteral("P"), sources);
            for (const QString& item : items) {
                EXPECT_EQ(sheetText(memory.sheetLines(item, revision, sources)),
                          sheetText(statements.sheetLines(item, revision, sources)))
                    << item.toStdString();
                EXPECT_EQ(costText(memory.standardCost("P", item, revision, cutOff)),
                          costText(statements.standardCost("P", item, revision, cutOff)))
                    << item.toStdString();
                EXPECT_EQ(structureText(memory.structureLines(item, revision, sources)),
                          structureText(statements.structureLines(item, revision, sources)))
                    << item.toStdString();
            }
        }
}

}  // namespace
