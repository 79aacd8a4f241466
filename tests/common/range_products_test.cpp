// The products of the ranges, as the range calculation and the range structure inquiry
// choose them: one statement, its options each tried on items that meet it and items
// that fail it by one condition.
#include "common/services/range_products.h"

#include <gtest/gtest.h>

#include "common/services/session.h"
#include "platform/database.h"
#include "support/test_database.h"

namespace {

using common::padTo;

// The unit is kept at its full width of eight characters. Items get it by default and the
// selections ask for it, so an item of another unit must be left out.
const QString Unit = QStringLiteral("01      ");

// The registers are filled here with the procedences F, X and C, the material families MP and PA,
// and the sales families V1 and V2. The items below also use QQ and VX, which are deliberately
// absent from them.
class RangeProducts : public testsupport::DatabaseTest {
  protected:
    // The base set-up has to come first, because the inserts need the test database.
    void SetUp() override {
        DatabaseTest::SetUp();
        for (const char* code : {"F", "X", "C"})
            insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO", "APROC_DESCRICAO"},
                   {code, code, code});
        for (const char* family : {"MP", "PA"})
            insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {padTo(family, 10), family});
        for (const char* family : {"V1", "V2"})
            insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO"}, {padTo(family, 10), family});
    }

    struct Item {
        const char* code;
        const char* procedence;
        const char* released;
        QVariant materialFamily;  // null: none
        QStringList salesFamilies, revisions, budgetStructures, engineeringStructures;
        QStringList budgets;  // "type revision"
        QStringList applications;
        bool stockData = true;
        QString unit = Unit;
    };
    // Writes the item with its rows in the related tables. An empty list adds no rows, which is
    // how an item is made to fail one condition. Codes and families are padded to their column
    // widths, as the ranges expect to find them.
    void add(const Item& i) {
        const QString code = padTo(QString::fromLatin1(i.code), 16);
        // An item without a family gets NULL and not blanks, so the cases also cover an item that
        // has no family to compare.
        insert("ENGAITCD", {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE"},
               {code, code,
                i.materialFamily.isNull() ? QVariant()
                                          : QVariant(padTo(i.materialFamily.toString(), 10))});
        insert("ENGAITDT",
               {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA",
                "AITDT_RV_LIB"},
               {"01", i.unit, code, i.procedence, i.released});
        if (i.stockData)
            insert("ADMAPEST", {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM"},
                   {"01", i.unit, code});
        for (const QString& f : i.salesFamilies)
            insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}, {code, padTo(f, 10)});
        for (const QString& r : i.revisions)
            insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM"}, {code, r});
        for (const QString& r : i.budgetStructures)
            insert("EstruturaOrc",
                   {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia", "Componente",
                    "RevComp", "Quantidade"},
                   {"01", i.unit, code, r, "001", padTo("P", 16), "01", 1.0});
        for (const QString& r : i.engineeringStructures)
            insert("ENGAESTE",
                   {"AESTE_COD_PRODUTO", "AESTE_REV_PRODUTO", "AESTE_SEQUENCIA", "AESTE_COD_COMP",
                    "AESTE_REV_COMP", "AESTE_QNT_UTIL"},
                   {code, r, "001", padTo("P", 16), "01", 1.0});
        // The text is split at the blank: M 01 becomes a budget of type M for revision 01.
        for (const QString& b : i.budgets)
            insert("ORCAORCA",
                   {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA",
                    "AORCA_COMPONENTE", "AORCA_QTD_ORCADA"},
                   {b.section(u' ', 0, 0), code, b.section(u' ', 1, 1), "20240101", "MAP", 1.0});
        // An application is tied to the released revision of the item, not to all its revisions.
        for (const QString& a : i.applications)
            insert("ORCAORPR",
                   {"AORPR_EMPRESA", "AORPR_UNIDADE", "AORPR_APLICACAO", "AORPR_COD_PRODUTO",
                    "AORPR_REV_PRODUTO"},
                   {"01", i.unit, padTo(a, 15), code, i.released});
    }
};

TEST_F(RangeProducts, TakeTheCalculableItemsOfEveryRangeOnceInCodeAndRevisionOrder) {
    // Codes of several lengths, so that a bound compared unpadded misses one; an item in
    // two sales families; families not registered and a NULL one.
    add({"A",
         "F",
         "01",
         "MP",
         {"V1", "V2"},
         {"01", "02"},
         {"01", "02"},
         {"01"},
         {"M 01", "P 02"},
         {"APL1"}});
    // Its sales family VX is not registered, and its budget and its budget structure exist for
    // revision 02 only, which is the released one.
    add({"AB12", "X", "02", "PA", {"VX"}, {"01", "02"}, {"02"}, {"01", "02"}, {"M 02"}, {}});
    // Its material family QQ is not registered, so it is found only by cases that drop that
    // condition or go by sales family. It has no engineering structure.
    add({"AB123456789ABCDE", "F", "01", "QQ", {"V2"}, {"01"}, {"01"}, {}, {"M 01"}, {}});
    add({"B", "C", "01", "MP", {"V1"}, {"01"}, {"01"}, {"01"}, {"M 01"}, {}});  // purchased
    // This item has no family, C1 has no stock data and D belongs to another unit. Like the
    // purchased B, they are in no expected list.
    add({"BB", "F", "01", QVariant(), {}, {"01"}, {"01"}, {"01"}, {"M 01"}, {}});
    add({"C1", "F", "01", "MP", {"V1"}, {"01"}, {"01"}, {"01"}, {"M 01"}, {}, false});
    add({"D",
         "F",
         "01",
         "MP",
         {"V1"},
         {"01"},
         {"01"},
         {"01"},
         {"M 01"},
         {},
         true,
         QStringLiteral("02      ")});
    // It has no budget structure, so it separates the cases that ask for one from those that do
    // not.
    add({"ZZ9", "F", "01", "PA", {"V1"}, {"01"}, {}, {"01"}, {"M 01"}, {"APL2"}});

    struct Case {
        const char* name;
        std::function<void(common::RangeProductSelection&)> set;
        QStringList products;  // "item revision procedence"
    };
    // Nothing is changed here, so this case shows the defaults: open ranges and the released
    // revision of an item.
    const auto released = [](common::RangeProductSelection&) {};
    const std::vector<Case> cases{
        {"open ranges, registered material family", released, {"A 01 F", "AB12 02 X", "ZZ9 01 F"}},
        {"the material family as the item names it",
         [](auto& s) { s.registeredFamily = false; },
         {"A 01 F", "AB12 02 X", "AB123456789ABCDE 01 F", "ZZ9 01 F"}},
        {"item range, bounds included",
         [](auto& s) {
             // The lower bound itself is found. B lies on the upper bound but is purchased, so the
             // list ends before it.
             s.ranges.itemFrom = QStringLiteral("AB12");
             s.ranges.itemTo = QStringLiteral("B");
             s.registeredFamily = false;
         },
         {"AB12 02 X", "AB123456789ABCDE 01 F"}},
        {"item range bound as given",
         [](auto& s) {
             // Stored codes are filled with blanks to 16 characters. AB12 with its blanks sorts
             // after the bare bound AB12 and drops out, while A with its blanks still sorts after
             // the bare A and stays.
             s.padded = false;
             s.ranges.itemFrom = QStringLiteral("A");
             s.ranges.familyFrom = QStringLiteral("A");
             s.ranges.itemTo = QStringLiteral("AB12");
         },
         {"A 01 F"}},
        {"material family range",
         [](auto& s) {
             s.ranges.familyFrom = QStringLiteral("MP");
             s.ranges.familyTo = QStringLiteral("MP");
         },
         {"A 01 F"}},
        {"registered sales families",
         [](auto& s) { s.ranges.salesFamily = true; },
         {"A 01 F", "AB123456789ABCDE 01 F", "ZZ9 01 F"}},
        {"sales family range",
         [](auto& s) {
             // With salesFamily set, the family bounds apply to the sales families. Item A belongs
             // to V1 and V2 and must still be listed once.
             s.ranges.salesFamily = true;
             s.ranges.familyFrom = QStringLiteral("V2");
         },
         {"A 01 F", "AB123456789ABCDE 01 F"}},
        {"sales families as the items name them",
         [](auto& s) {
             s.ranges.salesFamily = true;
             // VX now counts although it is not registered, which brings in AB12. BB stays out
             // because it has no sales family at all.
             s.registeredFamily = false;
         },
         {"A 01 F", "AB12 02 X", "AB123456789ABCDE 01 F", "ZZ9 01 F"}},
        {"budget structure at the released revision",
         [](auto& s) { s.budgetStructure = true; },
         {"A 01 F", "AB12 02 X"}},
        {"engineering structure at the released revision",
         [](auto& s) { s.budgetStructure = false; },
         {"A 01 F", "AB12 02 X", "ZZ9 01 F"}},
        {"application range",
         [](auto& s) {
             // Only A has the application APL1. ZZ9 has APL2, and the items without applications
             // cannot meet a bound.
             s.ranges.applicationFrom = QStringLiteral("APL1");
             s.ranges.applicationTo = QStringLiteral("APL1");
         },
         {"A 01 F"}},
        {"every revision with a budget of the type and a structure",
         [](auto& s) {
             s.registeredFamily = false;
             // Giving a revision range replaces the released revision. A has budget structures for
             // 01 and 02 but a budget of type M for 01 only, so 02 is left out. ZZ9 has the budget
             // but no budget structure.
             s.revisions.emplace(QString(), QStringLiteral("ZZ"));
             s.budgetType = QStringLiteral("M");
             s.budgetStructure = true;
         },
         {"A 01 F", "AB12 02 X", "AB123456789ABCDE 01 F"}},
        {"every revision with a budget of another type",
         [](auto& s) {
             s.revisions.emplace(QString(), QStringLiteral("ZZ"));
             // The only budget of type P belongs to revision 02 of A, which is not the released
             // one.
             s.budgetType = QStringLiteral("P");
         },
         {"A 02 F"}},
        {"revision range",
         [](auto& s) {
             s.ranges.itemFrom = QStringLiteral("A");
             s.ranges.itemTo = QStringLiteral("AB12");
             // Each revision bound belongs to the item bound on its side, so 02 to 01 is not an
             // empty range. It runs from A 02 to AB12 01: A 01 lies before it and AB12 02 after
             // it.
             s.revisions.emplace(QStringLiteral("02"), QStringLiteral("01"));
         },
         {"A 02 F", "AB12 01 X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::RangeProductSelection s;
        s.company = QStringLiteral("01");
        s.unit = Unit;
        s.padded = true;
        s.dbKind = common::ctx().dbKind;
        // The case comes after the common values, so that it can replace them, as the one with
        // unpadded bounds does.
        c.set(s);
        QVariantList params;
        // The call also fills params with the values for the statement, so both must go to the
        // same read.
        const QString sql = common::RangeProductsSql(s, params);
        QStringList got;
        for (const common::RangeProduct& p : common::RangeProductsIn(db().read(sql, params)))
            got << p.item.trimmed() + u' ' + p.revision + u' ' + p.procedence;
        // Comparing whole lists checks the order too and fails on a product that comes twice.
        EXPECT_EQ(got, c.products);
    }
}

TEST(ProductRanges, TheApplicationRangeAppliesUnlessItIsTheOpenOne) {
    common::ProductRanges open;
    EXPECT_FALSE(open.applicationBound());
    common::ProductRanges from = open;
    from.applicationFrom = QStringLiteral("A");
    EXPECT_TRUE(from.applicationBound());
    common::ProductRanges to = open;
    to.applicationTo = QStringLiteral("ZZZ");
    EXPECT_TRUE(to.applicationBound());
    common::ProductRanges blank = open;
    // Blanks alone count as no bound, the same as an empty text.
    blank.applicationFrom = QStringLiteral("   ");
    EXPECT_FALSE(blank.applicationBound());
}

}  // namespace
