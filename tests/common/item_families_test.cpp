/*
 * Runs the pieces of SQL that common::ItemFamily gives for an item's sales or material family, and
 * the family pick lists, against a small set of items. A fragment is not a statement by itself:
 * the tests splice it into a SELECT over ENGAITCD, bind padded codes for its placeholders and
 * compare the rows read, trimmed, with an expected list. The fixture lays down the same items,
 * families and budgets before each test, so an expected list can be worked out from its tables.
 * Wherever a flag selects the kind of family, true is sales and false is materials.
 */
#include "common/services/item_families.h"

#include <gtest/gtest.h>

#include "common/services/lookup_statements.h"
#include "common/services/text.h"
#include "platform/database_rows.h"
#include "support/test_database.h"

using common::padTo;

namespace {

// Item codes are stored and bound padded to 16 and family codes to 10. The tests' rows are read
// back trimmed, so a code taken from a result has to go through these again before it is bound.
QString item(const QString& code) { return padTo(code, 16); }
QString family(const QString& code) { return padTo(code, 10); }

// Items whose families are of several lengths, share a prefix and fall at the bounds;
// one whose family codes are in neither family table, one without a sales family and
// without a material family; and one family of each kind without items.
class ItemFamilies : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        for (const char* code : {"A", "AB", "ABC", "B", "C"})
            insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO"},
                   {family(code), QStringLiteral("Vendas ") + code});
        for (const char* code : {"M", "M1", "M12", "N", "O"})
            insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
                   {family(code), QStringLiteral("Materiais ") + code});
        struct Item {
            const char* code;
            const char* sales;  // none: no VNDADFIT row
            const char* materials;
        };
        // I2 and I7 have the same two families, so the family alone does not order the rows and
        // the item code has to break the tie. A, AB and ABC (M, M1 and M12) show whether a bound
        // compares whole codes or only their beginnings.
        const Item items[] = {{"I1", "A", "M"},   {"I2", "AB", "M1"},       {"I3", "ABC", "M12"},
                              {"I4", "ZZ", "MZ"}, {"I5", nullptr, nullptr}, {"I6", "B", "N"},
                              {"I7", "AB", "M1"}};
        for (const Item& i : items) {
            // The material family is a column of the item's own row, so an item without one holds
            // a null there. The sales family is a row of VNDADFIT, so an item without one has no
            // row at all. The two kinds therefore lose I5 in different ways.
            insert(
                "ENGAITCD", {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE"},
                {item(i.code), i.code, i.materials ? QVariant(family(i.materials)) : QVariant()});
            if (i.sales)
                insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
                       {item(i.code), family(i.sales)});
        }
        const QStringList budget{"AORCA_TIPO", "AORCA_COD_ITEM",   "AORCA_REV_ITEM",
                                 "AORCA_DATA", "AORCA_COMPONENTE", "AORCA_QTD_ORCADA"};
        // The budgets are of I2 (AB, M1) and I4 (ZZ, MZ) with type M, and of I3 (ABC, M12) with
        // type P. I4 is there to show that a budgeted item whose family is in no family table adds
        // nothing to a pick list.
        insert("ORCAORCA", budget, {"M", item("I2"), "01", "20240101", "001", 1});
        insert("ORCAORCA", budget, {"P", item("I3"), "01", "20240101", "001", 1});
        insert("ORCAORCA", budget, {"M", item("I4"), "01", "20240101", "001", 1});
    }

    // The rows' columns, trimmed and joined by "|".
    QStringList rows(const QString& sql, const QVariantList& params = {}) {
        // A null column becomes an empty cell, since a null QVariant converts to an empty string.
        // The order of the rows is kept, so a statement needs its own ORDER BY for the comparison
        // to be stable.
        QStringList out;
        const platform::RowSet set = db().read(sql, params);
        for (const QVariantList& row : set.rows()) {
            QStringList cells;
            for (const QVariant& v : row) cells << v.toString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
};

// The items the parts of a statement over ENGAITCD keep, and the family each gives.
TEST_F(ItemFamilies, EachPartKeepsTheItemsOfItsRule) {
    struct Case {
        const char* name;
        bool sales;
        // Picks the fragment under test: join, which takes the two bounds, or link, which takes
        // none. The lambdas below capture nothing, so they convert to this plain function pointer.
        QString (*where)(const common::ItemFamilySql&);
        const char* from;
        const char* to;
        QStringList expected;
    };
    const auto join = [](const common::ItemFamilySql& f) { return f.join; };
    const auto link = [](const common::ItemFamilySql& f) { return f.link; };
    // Five of the seven items: I4 falls out because ZZ and MZ are not in the family tables, I5
    // because it has no family.
    const QStringList everyJoined{"I1|A", "I2|AB", "I3|ABC", "I6|B", "I7|AB"};
    const QStringList everyMaterial{"I1|M", "I2|M1", "I3|M12", "I6|N", "I7|M1"};
    const Case cases[] = {
        {"sales join, bounds at codes sharing a prefix",
         true,
         join,
         "AB",
         "ABC",
         {"I2|AB", "I3|ABC", "I7|AB"}},
        {"sales join, one code", true, join, "AB", "AB", {"I2|AB", "I7|AB"}},
        {"sales join, every code", true, join, "", "ZZZZZZZZZZ", everyJoined},
        {"sales join without bounds", true, link, nullptr, nullptr, everyJoined},
        {"material join, bounds at codes sharing a prefix",
         false,
         join,
         "M1",
         "M12",
         {"I2|M1", "I3|M12", "I7|M1"}},
        {"material join, every code", false, join, "", "ZZZZZZZZZZ", everyMaterial},
        {"material join without bounds", false, link, nullptr, nullptr, everyMaterial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const common::ItemFamilySql& f = common::ItemFamily(c.sales);
        QVariantList params;
        // A null `from` marks a fragment without placeholders, so nothing is bound. An empty
        // `from` is different: it is bound as ten blanks, the lowest bound, which together with
        // ten Zs lets every family here through.
        if (c.from) params << family(c.from) << family(c.to);
        // The fragment goes straight after "WHERE 1 = 1 " and straight before "ORDER BY", so it
        // has to continue a condition already begun and keep itself apart from the words that
        // follow. The family's table is already in FROM through f.tables; the fragment only ties
        // and bounds it.
        EXPECT_EQ(
            rows(QStringLiteral("SELECT ENGAITCD.AITCD_COD_ITEM, ") + f.code +
                     QStringLiteral(" FROM ENGAITCD, ") + f.tables +
                     QStringLiteral(" WHERE 1 = 1 ") + c.where(f) + QStringLiteral("ORDER BY 1"),
                 params),
            c.expected);
    }
    // As a condition on ENGAITCD alone, the join keeps the same items.
    for (bool sales : {true, false}) {
        SCOPED_TRACE(sales ? "sales, in range" : "materials, in range");
        const common::ItemFamilySql& f = common::ItemFamily(sales);
        // Here FROM names ENGAITCD alone, so the condition has to reach the family tables by
        // itself. From AB to ABC, I1 (A) lies below the range and I6 (B) above it, which leaves
        // I2, I3 and I7; M1 to M12 leaves the same three.
        EXPECT_EQ(rows(QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD WHERE 1 = 1 ") +
                           f.inRange + QStringLiteral("ORDER BY 1"),
                       {family(sales ? "AB" : "M1"), family(sales ? "ABC" : "M12")}),
                  QStringList({"I2", "I3", "I7"}));
    }
}

// The bounds on the item's own family code let through an item whose code is missing
// from the family's table, which the join drops; an item without a family passes
// neither.
TEST_F(ItemFamilies, BoundsOnTheItemsFamilyCodeKeepAFamilyMissingFromItsTable) {
    for (bool sales : {true, false}) {
        SCOPED_TRACE(sales ? "sales" : "materials");
        const common::ItemFamilySql& f = common::ItemFamily(sales);
        // itemTable is where the item's family code is kept. For one kind that is ENGAITCD itself,
        // which must not be listed in FROM twice; for the other it is a second table to be added.
        const QString from = f.itemTable == QLatin1String("ENGAITCD")
                                 ? QStringLiteral("ENGAITCD")
                                 : QStringLiteral("ENGAITCD, ") + f.itemTable;
        // A second table needs this tie to the item, or each item would be paired with the family
        // rows of all the others. When the code is in ENGAITCD there is nothing to tie.
        const QString tie = f.itemTable == QLatin1String("ENGAITCD")
                                ? QString()
                                : f.itemIs(QStringLiteral("ENGAITCD.AITCD_COD_ITEM"));
        // With the widest bounds I4 stays, with ZZ or MZ, because no family table is consulted. I5
        // is still missing: it has no VNDADFIT row to tie to, and a null material code satisfies
        // no comparison.
        EXPECT_EQ(rows(QStringLiteral("SELECT ENGAITCD.AITCD_COD_ITEM, ") + f.itemFamily +
                           QStringLiteral(" FROM ") + from + QStringLiteral(" WHERE 1 = 1 ") + tie +
                           f.itemBounds + QStringLiteral("ORDER BY 1"),
                       {family(""), family("ZZZZZZZZZZ")}),
                  sales ? QStringList({"I1|A", "I2|AB", "I3|ABC", "I4|ZZ", "I6|B", "I7|AB"})
                        : QStringList({"I1|M", "I2|M1", "I3|M12", "I4|MZ", "I6|N", "I7|M1"}));
        // Equal bounds select a single code: AB keeps I2 and I7 but not I3, whose ABC sorts after
        // AB and its blanks.
        EXPECT_EQ(rows(QStringLiteral("SELECT ENGAITCD.AITCD_COD_ITEM FROM ") + from +
                           QStringLiteral(" WHERE 1 = 1 ") + tie + f.itemBounds +
                           QStringLiteral("ORDER BY 1"),
                       {family(sales ? "AB" : "M1"), family(sales ? "AB" : "M1")}),
                  QStringList({"I2", "I7"}));
        // As a condition on ENGAITCD alone, the same items, each once.
        EXPECT_EQ(rows(QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD WHERE 1 = 1 ") +
                           f.itemInRange + QStringLiteral("ORDER BY 1"),
                       {family(""), family("ZZZZZZZZZZ")}),
                  QStringList({"I1", "I2", "I3", "I4", "I6", "I7"}));
    }
}

// Page by page after the last (family, item) read, the rows come once each, in order,
// whatever the page's size.
TEST_F(ItemFamilies, PagesAfterAFamilyAndItemReadEachRowOnce) {
    for (bool sales : {true, false}) {
        const common::ItemFamilySql& f = common::ItemFamily(sales);
        // The family is the first column and the item the second; ORDER BY 1, 2 and the split of
        // the last row below both rely on that order.
        const QString sql = QStringLiteral("SELECT ") + f.itemFamily +
                            QStringLiteral(", ENGAITCD.AITCD_COD_ITEM FROM ENGAITCD, ") + f.tables +
                            QStringLiteral(" WHERE 1 = 1 ") + f.join;
        const QVariantList bounds{family(""), family("ZZZZZZZZZZ")};
        const QStringList all = rows(sql + QStringLiteral("ORDER BY 1, 2"), bounds);
        // Seven items less I4 and I5, which the join drops. Stopping here keeps the loops below
        // from comparing one empty list with another.
        ASSERT_EQ(all.size(), 5);
        // The sales rows in order are A|I1, AB|I2, AB|I7, ABC|I3, B|I6. Pages of one and of two
        // both end on AB|I2, in the middle of a family, so continuing by the family alone would
        // lose AB|I7 or repeat AB|I2.
        for (int size = 1; size <= 3; ++size) {
            SCOPED_TRACE(QStringLiteral("%1, pages of %2")
                             .arg(sales ? "sales" : "materials")
                             .arg(size)
                             .toStdString());
            QStringList read;
            QVariantList after;
            // Pages of one need six reads, five rows and the empty page that ends the loop. The
            // limit of ten makes a condition that never moves forward fail the comparison instead
            // of looping for ever.
            for (int page = 0; page < 10; ++page) {
                const QString next = after.isEmpty()
                                         ? QString()
                                         : f.after(QStringLiteral("ENGAITCD.AITCD_COD_ITEM"));
                // The statement reads everything that is left and the cut to the page's size is
                // made here, so what is tested is where the condition resumes, not a row limit in
                // SQL.
                QStringList got =
                    rows(sql + next + QStringLiteral("ORDER BY 1, 2"), bounds + after);
                got = got.mid(0, size);
                if (got.isEmpty()) break;
                read += got;
                const QStringList last = got.last().split(u'|');
                // The condition takes the family twice and then the item, bound after the two
                // range bounds. The values come from a trimmed row and are padded again to match
                // the stored codes.
                after = {family(last[0]), family(last[0]), item(last[1])};
            }
            EXPECT_EQ(read, all);
        }
    }
}

// The pick lists: every family of the kind, those with items, those with budgeted
// items (a family missing from its table gives no line), and those with budgets of a
// type bound in the condition.
TEST_F(ItemFamilies, PickListsListTheFamiliesTheirItemsHave) {
    struct Case {
        const char* name;
        common::LookupRequest request;
        QStringList expected;
    };
    const common::ItemFamilySql& sales = common::ItemFamily(true);
    const common::ItemFamilySql& materials = common::ItemFamily(false);
    // Builds a list narrowed to the families of items found in ORCAORCA with a given type. The
    // condition passed to withItems leaves one placeholder open, which the type fills once the
    // request is made.
    const auto ofType = [](const common::ItemFamilySql& f, bool salesFamily, const char* type) {
        common::LookupRequest r = common::FamiliesLookup(
            salesFamily,
            f.withItems(QStringLiteral("ORCAORCA"), QStringLiteral("ORCAORCA.AORCA_COD_ITEM"),
                        QStringLiteral("ORCAORCA.AORCA_TIPO = ?")));
        r.params = {QString::fromUtf8(type)};
        return r;
    };
    // C and O have no items, so they appear only in the lists of every family. Budgets leave the
    // families of I2 and I3. By type, P leaves I3's ABC, and M leaves only I2's M1, because I4,
    // also of type M, has the family MZ that no table describes.
    const Case cases[] = {
        {"every sales family",
         common::FamiliesLookup(true),
         {"A|Vendas A", "AB|Vendas AB", "ABC|Vendas ABC", "B|Vendas B", "C|Vendas C"}},
        {"every material family",
         common::FamiliesLookup(false),
         {"M|Materiais M", "M1|Materiais M1", "M12|Materiais M12", "N|Materiais N",
          "O|Materiais O"}},
        {"sales families with items",
         common::FamilyLookup(true, false),
         {"A|Vendas A", "AB|Vendas AB", "ABC|Vendas ABC", "B|Vendas B"}},
        {"material families with items",
         common::FamilyLookup(false, false),
         {"M|Materiais M", "M1|Materiais M1", "M12|Materiais M12", "N|Materiais N"}},
        {"sales families with budgets",
         common::FamilyLookup(true, true),
         {"AB|Vendas AB", "ABC|Vendas ABC"}},
        {"material families with budgets",
         common::FamilyLookup(false, true),
         {"M1|Materiais M1", "M12|Materiais M12"}},
        {"sales families with budgets of a type", ofType(sales, true, "P"), {"ABC|Vendas ABC"}},
        {"material families with budgets of a type",
         ofType(materials, false, "M"),
         {"M1|Materiais M1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows(c.request.sql, c.request.params), c.expected);
    }
    EXPECT_EQ(common::FamiliesLookup(true).caption, "Selecione uma Família de Vendas");
    EXPECT_EQ(common::FamiliesLookup(false).caption, "Selecione uma Família de Materiais");
}

}  // namespace
