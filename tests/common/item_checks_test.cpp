// The checks of an item, its revision and its structure, and their pick lists, that
// the calculation, its inquiries, the structure inquiries and the budget tables share:
// one table of items, revisions and structures, each check asked for every case.
#include <gtest/gtest.h>

#include <functional>

#include "common/services/item_records.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"
#include "support/test_database.h"

using common::padTo;

namespace {

const QString kUnit = padTo(QStringLiteral("01"), 8);
const QString kOtherUnit = padTo(QStringLiteral("02"), 8);

class ItemChecks : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        for (const char* type : {"F", "X", "C"})
            insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO", "APROC_DESCRICAO"},
                   {type, type, type});
        // Code, origin, stock data, released revision.
        item("P", "F", true, "01");
        item("PHANTOM-X", "X", true, "02");
        item("BOUGHT", "C", true, "01");
        item("NO-STOCK-DATA", "F", false, "01");
        item("SIXTEEN-CHAR-ITM", "F", true, "01");
        item("OTHER-UNIT", "F", true, "01", kOtherUnit);
        for (const auto& [code, revision, date] :
             {std::tuple{"P", "01", "20240115"}, std::tuple{"P", "02", "20231231"},
              std::tuple{"PHANTOM-X", "02", "20240301"}, std::tuple{"BOUGHT", "01", "20240101"},
              std::tuple{"SIXTEEN-CHAR-ITM", "01", "20220607"}})
            insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
                   {padTo(code, 16), revision, date});
        // P: a budget structure at 01 and an engineering one at 02; the phantom a budget
        // structure at 02; the others a budget structure at 01, the last in another unit.
        budgetLine("P", "01");
        engineeringLine("P", "02");
        budgetLine("PHANTOM-X", "02");
        budgetLine("BOUGHT", "01");
        budgetLine("NO-STOCK-DATA", "01");
        budgetLine("SIXTEEN-CHAR-ITM", "01");
        engineeringLine("SIXTEEN-CHAR-ITM", "01");
        budgetLine("OTHER-UNIT", "01", kOtherUnit);
        insert("ORCAORCA",
               {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_COMPONENTE",
                "AORCA_QTD_ORCADA", "AORCA_VALOR_UNI_01"},
               {"P", padTo("P", 16), "02", "20240101", "001", 1, 10});
    }

    void item(const QString& code, const QString& origin, bool stockData, const QString& released,
              const QString& unit = kUnit) {
        insert("ENGAITCD", {"AITCD_COD_ITEM", "AITCD_DESCRICAO"}, {padTo(code, 16), code});
        insert("ENGAITDT",
               {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA",
                "AITDT_RV_LIB"},
               {"01", unit, padTo(code, 16), origin, released});
        if (stockData)
            insert("ADMAPEST", {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM"},
                   {"01", unit, padTo(code, 16)});
    }
    void budgetLine(const QString& product, const QString& revision, const QString& unit = kUnit) {
        insert("EstruturaOrc",
               {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia", "Componente",
                "RevComp", "Quantidade"},
               {"01", unit, padTo(product, 16), revision, "001", padTo("PART", 16), "01", 1});
    }
    void engineeringLine(const QString& product, const QString& revision) {
        insert("ENGAESTE",
               {"AESTE_COD_PRODUTO", "AESTE_REV_PRODUTO", "AESTE_SEQUENCIA", "AESTE_COD_COMP",
                "AESTE_REV_COMP", "AESTE_QNT_UTIL"},
               {padTo(product, 16), revision, "001", padTo("PART", 16), "01", 1});
    }

    QStringList listed(const common::LookupRequest& r) {
        const platform::RowSet rows = db().read(r.sql, r.params);
        QStringList out;
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.text(i, QStringLiteral("Codigo")).trimmed() + u' ' +
                       rows.text(i, QStringLiteral("Nome"));
        return out;
    }
};

TEST_F(ItemChecks, RevisionAndStructureOfEachItemInEachSource) {
    const struct {
        const char* item;
        const char* revision;
        bool revisionExists;
        bool budgetStructure, engineeringStructure;
        // Read as a product calculable at the revision: from the budget structures, from
        // the engineering ones.
        bool budgetProduct, engineeringProduct;
    } cases[] = {
        {"P", "01", true, true, false, true, false},
        {"P", "02", true, false, true, false, true},
        {"P", "03", false, false, false, false, false},
        {"PHANTOM-X", "02", true, true, false, true, false},
        {"PHANTOM-X", "01", false, false, false, false, false},
        // A purchased item has a structure but is never a product.
        {"BOUGHT", "01", true, true, false, false, false},
        // Without stock data it is no product either.
        {"NO-STOCK-DATA", "01", false, true, false, false, false},
        {"SIXTEEN-CHAR-ITM", "01", true, true, true, true, true},
        // Its structure and item data are of another unit.
        {"OTHER-UNIT", "01", false, false, false, false, false},
        {"UNKNOWN", "01", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.revision);
        const QString item = padTo(c.item, 16);
        EXPECT_EQ(common::RevisionExists(db(), c.item, c.revision), c.revisionExists);
        EXPECT_EQ(common::StructureExists(db(), "01", kUnit, c.item, c.revision, true),
                  c.budgetStructure);
        EXPECT_EQ(common::StructureExists(db(), "01", kUnit, c.item, c.revision, false),
                  c.engineeringStructure);
        for (const bool budget : {true, false}) {
            const std::optional<common::ItemRecord> product = common::ReadItem(
                db(), "01", kUnit, c.item, common::CalculableConditions(budget, c.revision));
            EXPECT_EQ(product.has_value(), budget ? c.budgetProduct : c.engineeringProduct)
                << (budget ? "budget" : "engineering");
            if (product) {
                EXPECT_EQ(product->code, item);
            }
        }
    }
    // Without a revision any structure of the source will do.
    EXPECT_TRUE(common::ReadItem(db(), "01", kUnit, "P", common::CalculableConditions(false)));
    EXPECT_FALSE(
        common::ReadItem(db(), "01", kUnit, "PHANTOM-X", common::CalculableConditions(false)));
}

TEST_F(ItemChecks, PickListsOfCalculableItemsAndOfRevisions) {
    // Items with a structure at their released revision in the source, F, X or C alike.
    EXPECT_EQ(listed(common::CalculableItemLookup("01", kUnit, true)),
              QStringList({"BOUGHT BOUGHT", "NO-STOCK-DATA NO-STOCK-DATA", "P P",
                           "PHANTOM-X PHANTOM-X", "SIXTEEN-CHAR-ITM SIXTEEN-CHAR-ITM"}));
    EXPECT_EQ(listed(common::CalculableItemLookup("01", kUnit, false)),
              QStringList({"SIXTEEN-CHAR-ITM SIXTEEN-CHAR-ITM"}));
    EXPECT_EQ(listed(common::CalculableItemLookup("01", kOtherUnit, true)),
              QStringList({"OTHER-UNIT OTHER-UNIT"}));
    EXPECT_EQ(common::CalculableItemLookup("01", kUnit, true).caption,
              QStringLiteral("Selecione um Código de Item"));

    const common::LookupRequest all = common::RevisionLookup("P");
    EXPECT_EQ(all.caption, QStringLiteral("Selecione uma revisão para o item"));
    EXPECT_EQ(listed(all), QStringList({"01 15/01/2024", "02 31/12/2023"}));
    EXPECT_EQ(listed(common::RevisionLookup("P", common::RevisionsListed::WithBudget)),
              QStringList({"02 31/12/2023"}));
    EXPECT_EQ(listed(common::RevisionLookup("SIXTEEN-CHAR-ITM")), QStringList({"01 07/06/2022"}));
    EXPECT_TRUE(listed(common::RevisionLookup("UNKNOWN")).isEmpty());
}

// Each list of the revisions found with the item in one table: the revision of that
// table's row for the item (and, for a table kept by company and unit, of the company and
// unit asked), not those of its rows in another unit or of other items, nor the item's
// other revisions.
TEST_F(ItemChecks, EachRevisionListHoldsTheRevisionsTheItemIsFoundWithThere) {
    using common::RevisionsListed;
    const QString q = padTo("Q", 16);
    const QString other = padTo("P", 16);
    for (const char* revision : {"01", "02", "03", "04", "05"})
        insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
               {q, revision, "20240101"});
    // A row of Q at `revision` in `unit` (or of P at 05, for the item's own column).
    const auto orpr = [&](const QString& item, const char* revision, const QString& unit) {
        insert("ORCAORPR",
               {"AORPR_EMPRESA", "AORPR_UNIDADE", "AORPR_APLICACAO", "AORPR_COD_PRODUTO",
                "AORPR_REV_PRODUTO"},
               {"01", unit, "APL", item, revision});
    };
    const auto sheet = [&](const QString& item, const char* revision, const QString& unit) {
        insert("FolhaOperOrc", {"CodigoEmp", "CodigoUnidade", "CodigoItem", "RevItem", "Operacao"},
               {"01", unit, item, revision, "010"});
    };
    const auto engineeringSheet = [&](const QString& item, const char* revision, const QString&) {
        insert("ENGAFOSC", {"AFOSC_COD_ITEM", "AFOSC_REV_ITEM", "AFOSC_REV_FO", "AFOSC_OPERACAO"},
               {item, revision, "01", "010"});
    };
    const auto asProduct = [&](const QString& item, const char* revision, const QString& unit) {
        insert("EstruturaOrc",
               {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia", "Componente",
                "RevComp", "Quantidade"},
               {"01", unit, item, revision, "002", padTo("PART", 16), "01", 1});
    };
    const auto asComponent = [&](const QString& item, const char* revision, const QString& unit) {
        insert("EstruturaOrc",
               {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia", "Componente",
                "RevComp", "Quantidade"},
               {"01", unit, padTo("ASSEMBLY", 16), "01", QStringLiteral("3") + revision, item,
                revision, 1});
    };
    const struct {
        RevisionsListed listed;
        std::function<void(const QString&, const char*, const QString&)> row;
        bool keptByUnit;
    } cases[] = {
        {RevisionsListed::WithApplicationBudget, orpr, true},
        {RevisionsListed::WithBudgetSheet, sheet, true},
        {RevisionsListed::WithEngineeringSheet, engineeringSheet, false},
        {RevisionsListed::AsStructureProduct, asProduct, true},
        {RevisionsListed::AsStructureComponent, asComponent, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.listed));
        db().execute(QStringLiteral("DELETE FROM ORCAORPR"));
        db().execute(QStringLiteral("DELETE FROM FolhaOperOrc"));
        db().execute(QStringLiteral("DELETE FROM ENGAFOSC"));
        db().execute(QStringLiteral("DELETE FROM EstruturaOrc WHERE Sequencia <> '001'"));
        c.row(q, "02", kUnit);
        c.row(other, "05", kUnit);
        if (c.keptByUnit) c.row(q, "03", kOtherUnit);
        const common::LookupRequest request = common::RevisionLookup("Q", c.listed, "01", kUnit);
        EXPECT_EQ(request.caption, QStringLiteral("Selecione uma revisão para o item"));
        EXPECT_EQ(listed(request), QStringList({"02 01/01/2024"}));
        // In the other unit, the row there.
        if (c.keptByUnit) {
            EXPECT_EQ(listed(common::RevisionLookup("Q", c.listed, "01", kOtherUnit)),
                      QStringList({"03 01/01/2024"}));
        }
    }
    EXPECT_EQ(listed(common::AnyRevisionLookup()),
              QStringList({"01  ", "02  ", "03  ", "04  ", "05  "}));
}

}  // namespace
