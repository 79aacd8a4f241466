// The inputs read into memory answer what the statements answer: read while no
// transaction is open (the operation sheets and budgets then come on further
// connections at the same time as the structures), and inside an open transaction
// (where only the session's connection sees its rows).
#include "calculation/memory_inputs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <thread>

#include "calculation/cost_settings.h"
#include "calculation/statement_inputs.h"
#include "dataset/dataset_generator.h"
#include "support/scoped_env.h"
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

// Three levels of three products, few enough that every answer is compared.
DatasetShape smallShape() {
    DatasetShape s;
    s.levels = 3;
    s.productsPerLevel = 3;
    s.linesPerProduct = 4;
    s.subAssemblyLines = 2;
    s.purchasedItems = 12;
    s.subcentres = 3;
    return s;
}

std::string productCodes(const std::vector<Product>& products) {
    QStringList out;
    for (const Product& p : products)
        out << p.item.trimmed() + u' ' + p.revision + u' ' + p.procedence;
    return out.join(u',').toStdString();
}

std::string structureText(const std::vector<StructureLine>& lines) {
    QStringList out;
    for (const StructureLine& l : lines)
        out << l.component + u' ' + l.componentRevision + u' ' +
                   QString::number(l.quantity, 'g', 17) + u' ' + l.procedence;
    return out.join(u';').toStdString();
}

TEST_F(MemoryInputsTest, ReadAtOnceOrInsideATransactionTheyAnswerWhatTheStatementsAnswer) {
    DatasetShape s = smallShape();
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
    const std::string costBefore =
        costText(statements.standardCost("P", purchased, revision, cutOff));
    ASSERT_FALSE(sheetBefore.empty());
    ASSERT_FALSE(costBefore.empty());

    // And on PostgreSQL through ODBC ("postgres_native" 0), every value from Qt's driver.
    for (const bool odbc : {false, true})
        for (const bool inTransaction : {false, true})
            for (const bool budgetTables : {true, false}) {
                if (odbc && !testsupport::onPostgres()) continue;
                SCOPED_TRACE(odbc ? "through ODBC" : "the database's own path");
                const testsupport::ScopedEnv odbcOnly("CUSTO_ORCADO_POSTGRES_NATIVE",
                                                      odbc ? QStringLiteral("0") : QString());
                if (odbc) {
                    ASSERT_EQ(db().native(), nullptr);
                }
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
                MemoryInputs memory(db(), QStringLiteral("01"), settings.unit,
                                    common::ctx().dbKind);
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

std::string stockText(const std::optional<StockRecord>& r) {
    if (!r) return "none";
    QString t = r->date + u' ' + QString::number(r->quantity, 'g', 17) + u' ' + r->noFigure;
    for (const double v : r->values) t += u' ' + QString::number(v, 'g', 17);
    return t.toStdString();
}

// Each stock source read whole (the receipts, receiving days and production receipts at
// once, on connections of their own) answers every item at every cut-off what its
// statement answers: among records of one day, times of several lengths ("1" after
// "09000000", as the joined texts compare) and values of zero.
TEST_F(MemoryInputsTest, TheStockRecordsHeldAnswerWhatTheStatementsAnswerAtEveryCutOff) {
    DatasetShape s = smallShape();
    s.stock = true;
    GenerateDataset(db(), s);
    const QString item = common::padTo(GeneratedPurchased(1), 16);
    QStringList cols{"ATRNS_EMPRESA",   "ATRNS_UNIDADE",     "ATRNS_COD_ITEM",    "ATRNS_DATA",
                     "ATRNS_HORA",      "ATRNS_SINAL",       "ATRNS_QTD_ESTOQUE", "ATRNS_DOCUMENTO",
                     "ATRNS_NUM_DOCUM", "ATRNS_LOCALIZACAO", "ATRNS_LOTE"};
    cols << ValueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2"));
    for (const auto& [time, map] : {std::pair{"09000000", 7.0}, std::pair{"1", 11.0}}) {
        QVariantList row{
            "01", common::padTo("01", 8), item, "20240615", time, "-", 3.0, "RQ", "9", "ALM", "L1"};
        for (int i = 0; i < ElementCount * CurrencyCount; ++i)
            row << (i == 0 ? map : i == 9 ? 1.0 / 3.0 : 0.0);
        insert("ADMATRNS", cols, row);
    }
    // An item whose every receiving day has no date: no day bounds its cut-off.
    const QString undated = common::padTo(GeneratedPurchased(2), 16);
    ASSERT_GT(
        db().execute(
            QStringLiteral("UPDATE ADMANRMI SET ANRMI_DATA_CONF = NULL WHERE ANRMI_COD_ITEM = ?"),
            {undated}),
        0);
    const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
    ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
    std::vector<QString> items;
    for (int level = 1; level <= s.levels; ++level)
        for (int n = 0; n < s.productsPerLevel; ++n)
            items.push_back(common::padTo(GeneratedProduct(level, n), 16));
    for (int n = 0; n < s.purchasedItems; ++n)
        items.push_back(common::padTo(GeneratedPurchased(n), 16));
    StatementInputs statements(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
    MemoryInputs memory(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
    memory.preload(QStringLiteral("U"), {});
    EXPECT_EQ(stockText(memory.latestIssue(item, "20240615")),
              stockText(statements.latestIssue(item, "20240615")));
    EXPECT_NE(stockText(memory.latestIssue(item, "20240615")).find("20240615 3 "),
              std::string::npos);
    for (const QString& i : items)
        for (const char* cutOff : {"20230101", "20240301", "20240615", "20240630", "20250101"}) {
            SCOPED_TRACE(i.trimmed().toStdString() + " at " + cutOff);
            EXPECT_EQ(stockText(memory.latestIssue(i, cutOff)),
                      stockText(statements.latestIssue(i, cutOff)));
            EXPECT_EQ(stockText(memory.latestReceipt(i, cutOff)),
                      stockText(statements.latestReceipt(i, cutOff)));
            EXPECT_EQ(stockText(memory.latestReceivingDay(i, cutOff)),
                      stockText(statements.latestReceivingDay(i, cutOff)));
            EXPECT_EQ(stockText(memory.latestProductionReceipt(i, cutOff)),
                      stockText(statements.latestProductionReceipt(i, cutOff)));
        }
}

// The planned run asks for the operation sheets and standard costs on many threads
// at once, from what the inputs hold: each thread is answered what sheetLines and
// standardCost answer; where that takes a statement (an item not purchased has its
// standard cost read), or nothing is read yet, the answer is refused.
TEST_F(MemoryInputsTest, WhatIsHeldIsAnsweredOnManyThreadsAsTheQuestionsAnswerIt) {
    const DatasetShape s = smallShape();
    GenerateDataset(db(), s);
    const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
    ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
    const QString revision = QStringLiteral("01"), cutOff = QStringLiteral("20241231");
    std::vector<std::pair<QString, bool>> items;  // and whether it is purchased
    for (int level = 1; level <= s.levels; ++level)
        for (int n = 0; n < s.productsPerLevel; ++n)
            items.emplace_back(common::padTo(GeneratedProduct(level, n), 16), false);
    for (int n = 0; n < s.purchasedItems; ++n)
        items.emplace_back(common::padTo(GeneratedPurchased(n), 16), true);
    const Sources sources;

    MemoryInputs memory(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
    NumberedStructures& held = *memory.numberedStructures();
    const SheetLine* first = nullptr;
    size_t count = 0;
    std::vector<NumberedStructures::HeldCost> costs;
    EXPECT_FALSE(held.heldSheetLines(items[0].first, revision, sources, first, count));
    EXPECT_FALSE(held.heldStandardCost("P", items.back().first, revision, cutOff, costs));

    memory.preload(QStringLiteral("P"), sources);
    // What the questions answer, item after item.
    std::vector<std::string> sheets, standard;
    int withCost = 0;
    for (const auto& [item, purchased] : items) {
        sheets.push_back(sheetText(memory.sheetLines(item, revision, sources)));
        const std::vector<StandardCostRow> rows = memory.standardCost("P", item, revision, cutOff);
        QStringList out;
        for (const StandardCostRow& r : rows)
            out << r.component + u' ' + QString::number(r.quantity, 'g', 17) + u' ' +
                       QString::number(r.unitValues[0], 'g', 17) + u' ' +
                       QString::number(r.unitValues[1], 'g', 17) + u' ' +
                       QString::number(r.unitValues[2], 'g', 17);
        standard.push_back(out.join(u';').toStdString());
        withCost += rows.empty() ? 0 : 1;
    }
    ASSERT_GT(withCost, 0);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            std::vector<NumberedStructures::HeldCost> mine;
            for (int round = 0; round < 50; ++round)
                for (size_t i = 0; i < items.size(); ++i) {
                    const auto& [item, purchased] = items[i];
                    const SheetLine* lines = nullptr;
                    size_t n = 0;
                    if (!held.heldSheetLines(item, revision, sources, lines, n) ||
                        sheetText(std::vector<SheetLine>(lines, lines + n)) != sheets[i])
                        ++wrong;
                    const bool answered = held.heldStandardCost("P", item, revision, cutOff, mine);
                    if (answered != purchased) ++wrong;
                    if (!answered) continue;
                    QStringList out;
                    for (const NumberedStructures::HeldCost& c : mine)
                        out << *c.component + u' ' + QString::number(c.quantity, 'g', 17) + u' ' +
                                   QString::number(c.unitValues[0], 'g', 17) + u' ' +
                                   QString::number(c.unitValues[1], 'g', 17) + u' ' +
                                   QString::number(c.unitValues[2], 'g', 17);
                    if (out.join(u';').toStdString() != standard[i]) ++wrong;
                }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Each component and revision has one key, and each key stands for one, however
// the structures were read: on PostgreSQL the products from the middle fabricated
// item on come on another connection at the same time as the others. A component
// met at two revisions, one without item data here and one typed in another unit,
// in products of both halves, are read as the statements read them.
TEST_F(MemoryInputsTest, StructuresReadInHalvesKeepOneKeyPerComponentAndRevision) {
    DatasetShape s;
    s.levels = 3;
    s.productsPerLevel = 4;
    s.linesPerProduct = 4;
    s.subAssemblyLines = 1;
    s.purchasedItems = 6;
    s.subcentres = 2;
    s.engineering = true;
    GenerateDataset(db(), s);
    auto code = [](const QString& c) { return common::padTo(c, 16); };
    const QString grams = code(GeneratedPurchased(0)), twoRevisions = code(GeneratedPurchased(1));
    insert(QStringLiteral("GRLAFCNV"), {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"},
           {QStringLiteral("G   "), QStringLiteral("KG  "), 0.001});
    db().execute(
        QStringLiteral("UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = 'KG  ' WHERE AITCD_COD_ITEM = ?"),
        {grams});
    // In a product of the first level and one of the last: line 2 names the second
    // purchased item at revision 02 (01 elsewhere), line 3 a component without item
    // data, line 4 the first purchased item in grams.
    struct Change {
        const char* sequence;
        QString component, revision;
        QVariant unit;
    };
    const std::vector<Change> changes{
        {"002", twoRevisions, QStringLiteral("02"), QVariant(QMetaType::fromType<QString>())},
        {"003", code(QStringLiteral("NENHUM")), QStringLiteral("01"),
         QVariant(QMetaType::fromType<QString>())},
        {"004", grams, QStringLiteral("01"), QStringLiteral("G   ")},
    };
    for (const QString& product : {code(GeneratedProduct(1, 0)), code(GeneratedProduct(3, 3))}) {
        for (const Change& c : changes) {
            db().execute(QStringLiteral("UPDATE EstruturaOrc SET Componente = ?, RevComp = ?, "
                                        "UnidProjeto = ?, Quantidade = 1500 "
                                        " WHERE Produto = ? AND Sequencia = ?"),
                         {c.component, c.revision, c.unit, product, c.sequence});
            db().execute(QStringLiteral("UPDATE ENGAESTE SET AESTE_COD_COMP = ?, "
                                        "AESTE_REV_COMP = ?, AESTE_UM_PROJETO = ?, "
                                        "AESTE_QNT_UTIL = 1500 "
                                        " WHERE AESTE_COD_PRODUTO = ? AND AESTE_SEQUENCIA = ?"),
                         {c.component, c.revision, c.unit, product, c.sequence});
        }
    }
    for (const QString& product : {code(GeneratedProduct(1, 1)), code(GeneratedProduct(3, 2))}) {
        db().execute(QStringLiteral("UPDATE EstruturaOrc SET Componente = ? "
                                    " WHERE Produto = ? AND Sequencia = '002'"),
                     {twoRevisions, product});
        db().execute(QStringLiteral("UPDATE ENGAESTE SET AESTE_COD_COMP = ? "
                                    " WHERE AESTE_COD_PRODUTO = ? AND AESTE_SEQUENCIA = '002'"),
                     {twoRevisions, product});
    }
    const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
    StatementInputs statements(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
    for (const bool budgetStructure : {true, false}) {
        SCOPED_TRACE(budgetStructure ? "budget structure" : "engineering structure");
        const Sources sources{budgetStructure, true};
        MemoryInputs memory(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
        memory.preload(QStringLiteral("P"), sources);
        std::map<int, QString> byKey;
        std::map<QString, int> keyOf;
        long lines = 0;
        for (int level = 1; level <= s.levels; ++level)
            for (int n = 0; n < s.productsPerLevel; ++n) {
                const QString product = code(GeneratedProduct(level, n));
                const std::vector<StructureLine> read =
                    memory.structureLines(product, QStringLiteral("01"), sources);
                EXPECT_EQ(structureText(read), structureText(statements.structureLines(
                                                   product, QStringLiteral("01"), sources)))
                    << product.toStdString();
                for (const StructureLine& l : read) {
                    ++lines;
                    const QString pair = l.component + u' ' + l.componentRevision;
                    EXPECT_EQ(byKey.emplace(l.componentKey, pair).first->second, pair);
                    EXPECT_EQ(keyOf.emplace(pair, l.componentKey).first->second, l.componentKey);
                }
            }
        // Both revisions of the second purchased item, and no line of the item
        // without data.
        EXPECT_EQ(keyOf.count(twoRevisions + QStringLiteral(" 01")), 1u);
        EXPECT_EQ(keyOf.count(twoRevisions + QStringLiteral(" 02")), 1u);
        EXPECT_EQ(lines, s.levels * s.productsPerLevel * s.linesPerProduct - 2);
    }
}

// Once every structure is in memory, the products a range run chooses are those
// the statement chooses, in its order: items without a structure, with one of
// another revision only, with one in another company or unit, without a revision,
// purchased, with data in another unit only, or whose lines all name components
// without item data here, under every range and source.
TEST_F(MemoryInputsTest, ProductsChosenOnceTheStructuresAreReadAreTheStatementsChoice) {
    DatasetShape s;
    s.levels = 2;
    s.productsPerLevel = 3;
    s.linesPerProduct = 3;
    s.subAssemblyLines = 1;
    s.purchasedItems = 80;  // one product is few enough to read only what it needs
    s.subcentres = 2;
    s.engineering = true;
    GenerateDataset(db(), s);
    const QString unit = QStringLiteral("01      "), otherUnit = QStringLiteral("02      ");
    auto item = [&](const QString& code, const QString& procedence, const QVariant& revision,
                    const QString& family, const QString& inUnit) {
        const QString padded = common::padTo(code, 16);
        if (db().read(QStringLiteral("SELECT 1 FROM ENGAITCD WHERE AITCD_COD_ITEM = ?"), {padded})
                .isEmpty())
            insert(QStringLiteral("ENGAITCD"),
                   {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE", "AITCD_UNID_MEDIDA"},
                   {padded, code, common::padTo(family, 10), "PC  "});
        insert(QStringLiteral("ENGAITDT"),
               {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA",
                "AITDT_RV_LIB"},
               {QStringLiteral("01"), inUnit, padded, procedence, revision});
        insert(QStringLiteral("ADMAPEST"), {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM"},
               {QStringLiteral("01"), inUnit, padded});
        insert(QStringLiteral("VNDADFIT"), {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
               {padded, common::padTo(family, 10)});
    };
    auto line = [&](const QString& company, const QString& inUnit, const QString& product,
                    const QString& revision, const QString& component) {
        insert(QStringLiteral("EstruturaOrc"),
               {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia", "Componente",
                "RevComp", "Quantidade", "UnidProjeto"},
               {company, inUnit, common::padTo(product, 16), revision, QStringLiteral("001"),
                common::padTo(component, 16), QStringLiteral("01"), 1.0, "PC  "});
        insert(QStringLiteral("ENGAESTE"),
               {"AESTE_COD_PRODUTO", "AESTE_REV_PRODUTO", "AESTE_SEQUENCIA", "AESTE_COD_COMP",
                "AESTE_REV_COMP", "AESTE_QNT_UTIL", "AESTE_UM_PROJETO"},
               {common::padTo(product, 16), revision,
                QStringLiteral("%1").arg(
                    db().read(QStringLiteral("SELECT COUNT(*) FROM ENGAESTE")).value(0, 0).toInt(),
                    3, 10, QLatin1Char('0')),
                common::padTo(component, 16), QStringLiteral("01"), 1.0, "PC  "});
    };
    insert(QStringLiteral("GRLACOMC"), {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
           {common::padTo(QStringLiteral("OUTRA"), 10), QStringLiteral("Outra")});
    for (const char* family : {"FAM", "OUTRA"})
        insert(QStringLiteral("GRLAFAVE"), {"AFAVE_CODIGO", "AFAVE_DESCRICAO"},
               {common::padTo(QLatin1String(family), 10), QLatin1String(family)});
    const QString purchased = GeneratedPurchased(0);
    item(QStringLiteral("G1"), "F", "01", "FAM", unit);  // no structure
    item(QStringLiteral("G2"), "F", "02", "FAM", unit);  // a structure of revision 01 only
    line("01", unit, QStringLiteral("G2"), "01", purchased);
    item(QStringLiteral("G3"), "F", "01", "FAM", unit);  // lines of components unknown here
    line("01", unit, QStringLiteral("G3"), "01", QStringLiteral("NENHUM"));
    item(QStringLiteral("G4"), "F", "01", "FAM", unit);  // a structure of another unit
    line("01", otherUnit, QStringLiteral("G4"), "01", purchased);
    item(QStringLiteral("G5"), "F", QVariant(QMetaType::fromType<QString>()), "FAM", unit);
    line("01", unit, QStringLiteral("G5"), "01", purchased);  // no revision
    item(QStringLiteral("G6"), "C", "01", "FAM", unit);       // purchased, with a structure
    line("01", unit, QStringLiteral("G6"), "01", purchased);
    item(QStringLiteral("G7"), "F", "01", "FAM", otherUnit);  // data in another unit only
    line("01", unit, QStringLiteral("G7"), "01", purchased);
    item(QStringLiteral("G8"), "X", "01", "OUTRA", unit);  // a phantom of the other family
    line("01", unit, QStringLiteral("G8"), "01", purchased);
    line("01", unit, QStringLiteral("G8"), "01", QStringLiteral("NENHUM"));

    struct Case {
        const char* name;
        bool salesFamily;
        const char *familyFrom, *familyTo, *itemFrom, *itemTo;
        bool few;  // one product: the run reads only what it needs
    };
    const std::vector<Case> cases{
        {"everything", false, "", "ZZZZZZZZZZ", "", "ZZZZZZZZZZZZZZZZ", false},
        {"some items", false, "", "ZZZZZZZZZZ", "F2", "G5", false},
        {"one family", false, "FAM", "FAM", "", "ZZZZZZZZZZZZZZZZ", false},
        {"sales family", true, "OUTRA", "OUTRA", "", "ZZZZZZZZZZZZZZZZ", true},
        {"all sales families", true, "", "ZZZZZZZZZZ", "", "ZZZZZZZZZZZZZZZZ", false},
        {"none", false, "", "ZZZZZZZZZZ", "H", "Z", true},
        {"one item", false, "", "ZZZZZZZZZZ", "F20000001", "F20000001", true},
        {"no structure", false, "", "ZZZZZZZZZZ", "G1", "G2", false},
    };
    const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
    StatementInputs statements(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
    for (const bool budgetStructure : {true, false}) {
        const Sources sources{budgetStructure, true};
        MemoryInputs memory(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
        memory.preload(QStringLiteral("P"), sources);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(budgetStructure ? "budget structure" : "engineering structure");
            RangeSelection ranges;
            ranges.salesFamily = c.salesFamily;
            ranges.familyFrom = common::padTo(QLatin1String(c.familyFrom), 10);
            ranges.familyTo = common::padTo(QLatin1String(c.familyTo), 10);
            ranges.itemFrom = common::padTo(QLatin1String(c.itemFrom), 16);
            ranges.itemTo = common::padTo(QLatin1String(c.itemTo), 16);
            const std::string chosen = productCodes(memory.selectProducts(ranges, sources));
            EXPECT_EQ(chosen, productCodes(statements.selectProducts(ranges, sources)));
            // As the range run reads: everything or what the products need, by their number.
            MemoryInputs run(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
            EXPECT_EQ(productCodes(run.preloadRange(QStringLiteral("P"), ranges, sources)), chosen);
            EXPECT_EQ(productCodes(run.selectProducts(ranges, sources)), chosen);
            if (!chosen.empty()) {
                EXPECT_EQ(run.heldItems().isEmpty(), !c.few);
            }
            if (QLatin1String(c.name) == QLatin1String("everything")) {
                // G4's structure is of another unit: the engineering one names no unit.
                EXPECT_EQ(QString::fromStdString(chosen).count(QStringLiteral("G")),
                          budgetStructure ? 2 : 3)
                    << chosen;
                EXPECT_NE(chosen.find("G3 01 F"), std::string::npos) << chosen;
                EXPECT_NE(chosen.find("G8 01 X"), std::string::npos) << chosen;
                EXPECT_NE(chosen.find("F20000002 01 F"), std::string::npos) << chosen;
            }
        }
    }
}

// A read that fails on another connection fails the whole read with the database's
// message once the others end; nothing read half-way is taken for the whole, and
// the next read, the table back, reads everything. A wide range's products are
// read beside everything else: a failure of either fails the range's read, and the
// next one chooses what the statement chooses.
TEST_F(MemoryInputsTest, AReadThatFailsOnAnotherConnectionFailsTheWholeRead) {
    DatasetShape s;
    s.levels = 2;
    s.productsPerLevel = 40;
    s.linesPerProduct = 5;
    s.subAssemblyLines = 1;
    s.purchasedItems = 100;
    s.subcentres = 3;
    GenerateDataset(db(), s);
    const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
    const QString product = common::padTo(GeneratedProduct(1, 7), 16);
    StatementInputs statements(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
    const std::string expected = structureText(statements.structureLines(product, "01", {}));
    ASSERT_FALSE(expected.empty());
    const RangeSelection everything;
    const std::string chosen = productCodes(statements.selectProducts(everything, {}));
    struct Case {
        const char* table;
        bool range;  // read as the range run reads, the products beside the rest
    };
    for (const Case c :
         {Case{"EstruturaOrc", false}, Case{"FolhaOperOrc", false}, Case{"ORCAORCA", false},
          Case{"ADMAPEST", true}, Case{"FolhaOperOrc", true}}) {
        SCOPED_TRACE(c.table + std::string(c.range ? " (range)" : ""));
        MemoryInputs memory(db(), QStringLiteral("01"), settings.unit, common::ctx().dbKind);
        auto read = [&] {
            if (c.range)
                return productCodes(memory.preloadRange(QStringLiteral("P"), everything, {}));
            memory.preload(QStringLiteral("P"), {});
            return chosen;
        };
        db().execute(QStringLiteral("ALTER TABLE %1 RENAME TO TFORA").arg(QLatin1String(c.table)));
        EXPECT_THROW(read(), platform::DbException);
        db().execute(QStringLiteral("ALTER TABLE TFORA RENAME TO %1").arg(QLatin1String(c.table)));
        EXPECT_EQ(read(), chosen);
        EXPECT_TRUE(memory.heldItems().isEmpty());  // everything was read
        EXPECT_EQ(structureText(memory.structureLines(product, "01", {})), expected);
        EXPECT_FALSE(memory.sheetLines(product, "01", {}).empty());
    }
}

}  // namespace
