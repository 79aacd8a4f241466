// The budget tables over the demo's data with one value a figure is made from spoiled (NULL,
// or a text on SQLite and NaN on PostgreSQL): a record holding it is not shown, its read
// failing with the text that names the column and the row; a copy stores nothing made
// from it (the budget, application, rate and price-formation copies store nothing at all,
// the structure and sheet copies leave the line out and name it); mended, each works as on
// the demo's data.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "budget_tables/application_budget_copy.h"
#include "budget_tables/application_budget_store.h"
#include "budget_tables/item_budget_copy.h"
#include "budget_tables/item_budget_store.h"
#include "budget_tables/operation_sheet_copy.h"
#include "budget_tables/operation_sheet_store.h"
#include "budget_tables/price_percent_copy.h"
#include "budget_tables/price_percent_store.h"
#include "budget_tables/rate_copy.h"
#include "budget_tables/rate_store.h"
#include "budget_tables/structure_copy.h"
#include "budget_tables/structure_store.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "support/test_database.h"

using namespace budget_tables;

namespace {

// Parameterised tests that spoil one stored value at a time and check how the budget tables' reads
// and copies take it. The enum picks the kind of spoiling, and the whole suite runs once for each
// kind. In a test, the fixture puts the bad value in the rows a case describes, the store or copy
// is run, and the text it gives is matched against the same description. Most cases then put the
// rows back and run the same call again, so a failure is tied to the spoiled value and not to the
// request.
enum class Bad { Null, NoNumber };

// A value of the demo spoiled: its table, column and rows, and what the text naming it
// says of the row.
struct Spoiled {
    // Joined to the SQL as it stands, and matched in the error text together with the column, as
    // in ORCAORCA.AORCA_VALOR_UNI_02.
    const char* table;
    const char* column;
    // An SQL condition used for the SELECT, the UPDATE and the DELETE alike. It must not test the
    // spoiled column itself, or the DELETE that mends would no longer find the rows. The keys in
    // it are written with their padding blanks, while the requests to the stores give them
    // without.
    const char* rows;
    // The part of the message that tells which row is bad, in the program's own wording. It may
    // hold accented letters, so it is read as UTF-8.
    const char* named;
};

// Holds the tools the tests share: spoiling and mending rows, matching a message to a spoiled
// value, and taking a snapshot of a table.
class NoValue : public testsupport::DatabaseTest, public ::testing::WithParamInterface<Bad> {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
        userOnRecord();
    }

    // Gives the SQL fragment to set the column to, adding to the bound values only when that
    // fragment is a placeholder, so that marks and values stay equal in number. SQLite keeps a
    // text that does not convert even in a numeric column, so "abc" is stored as it is; PostgreSQL
    // would refuse it there, but its NUMERIC takes NaN.
    QString badValue(QVariantList& bound) {
        if (GetParam() == Bad::Null) return QStringLiteral("NULL");
        if (!db().isSqlite()) return QStringLiteral("CAST('NaN' AS NUMERIC)");
        bound << QStringLiteral("abc");
        return QStringLiteral("?");
    }
    // The rows' value spoiled; gives back what mends them.
    std::function<void()> spoil(const Spoiled& s) {
        const QString table = QString::fromLatin1(s.table), rows = QString::fromUtf8(s.rows);
        // The whole rows are kept before the UPDATE, since the condition may match several rows
        // with different values and each must get its own back.
        const platform::RowSet kept =
            db().read(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + rows);
        // A condition that matches nothing would spoil nothing, and the case would then fail
        // further on for a reason hard to see. This check does not stop the test; it prints the
        // table and the condition.
        EXPECT_GT(kept.rowCount(), 0) << s.table << " " << s.rows;
        QVariantList bound;
        const QString value = badValue(bound);
        db().execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                         QString::fromLatin1(s.column) + QStringLiteral(" = ") + value +
                         QStringLiteral(" WHERE ") + rows,
                     bound);
        // The rows are deleted and inserted again from the kept copy, which restores every column.
        // The closure owns its copies of the rows and names but holds the fixture by pointer, so
        // it must be called while the test is still running. Anything else that matches the
        // condition by then is deleted too.
        return [this, kept, table, rows] {
            db().execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + rows);
            QStringList marks;
            // One mark for each column read, in the same order as the column names, so a kept row
            // can be bound as it is.
            for (qsizetype i = 0; i < kept.columns().size(); ++i) marks << QStringLiteral("?");
            for (const QVariantList& row : kept.rows())
                db().execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                 kept.columns().join(QStringLiteral(", ")) +
                                 QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                                 u')',
                             row);
        };
    }
    // Whether the text names the spoiled value: its table's column and its row.
    static bool names(const QString& text, const Spoiled& s) {
        // Both parts are needed: the column alone could come from another row, and the row alone
        // from another column.
        return text.contains(QString::fromLatin1(s.table) + u'.' + QString::fromLatin1(s.column)) &&
               text.contains(QString::fromUtf8(s.named));
    }
    // What a table holds, row by row.
    QStringList stored(const char* table) {
        // The rows are read in no set order, which is why the lines are sorted before they are
        // returned. Two snapshots are then equal when the table holds the same rows, repeated ones
        // included.
        const platform::RowSet rows =
            db().read(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table));
        QStringList out;
        for (const QVariantList& row : rows.rows()) {
            QStringList cells;
            // A NULL gets its own mark, so that a change between NULL and an empty text shows up
            // in the comparison.
            for (const QVariant& v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << cells.join(u'|');
        }
        out.sort();
        return out;
    }

    const QString company = QStringLiteral("01");
    const QString unit = QStringLiteral("01      ");
};

// A record a window shows, read as the window reads it.
struct RecordRead {
    // Shown in the trace when a case fails, as the cases all run within one test.
    const char* what;
    Spoiled spoiled;
    // Takes the database as an argument because the list outlives each test, while the database
    // belongs to the running fixture. What the read returns is dropped; the tests look only at
    // whether it throws.
    std::function<void(platform::Database&)> read;
};

// Built once, on the first call, and shared by both runs of the suite.
const std::vector<RecordRead>& RecordReads() {
    static const std::vector<RecordRead> reads = {
        {"the fan's standard budget",
         {"ORCAORCA", "AORCA_VALOR_UNI_02",
          "AORCA_TIPO = 'P' AND AORCA_COD_ITEM = 'VENT-100        ' AND AORCA_REV_ITEM = '02' "
          "AND AORCA_COMPONENTE = '003'",
          "item VENT-100, componente 003"},
         [](platform::Database& db) {
             ItemBudgetStore(db, QStringLiteral("01"), QStringLiteral("01      "))
                 .load({QStringLiteral("P"), QStringLiteral("VENT-100"), QStringLiteral("02"),
                        QStringLiteral("20240603")});
         }},
        {"the fan's budgeted quantity",
         {"ORCAORCA", "AORCA_QTD_ORCADA",
          "AORCA_TIPO = 'P' AND AORCA_COD_ITEM = 'VENT-100        ' AND AORCA_REV_ITEM = '02' "
          "AND AORCA_COMPONENTE = '002'",
          "item VENT-100, componente 002"},
         [](platform::Database& db) {
             // The same load as in the case before, with another column and component spoiled: 002
             // in place of 003. The message must therefore follow the value and not just the
             // record asked for.
             ItemBudgetStore(db, QStringLiteral("01"), QStringLiteral("01      "))
                 .load({QStringLiteral("P"), QStringLiteral("VENT-100"), QStringLiteral("02"),
                        QStringLiteral("20240603")});
         }},
        {"the assembly's rates",
         {"ORCATAXA", "ATAXA_VALOR_03",
          "ATAXA_SUBCENTRO = 'MONTAGEM       ' AND ATAXA_DATA_INICIO = '20240101' "
          "AND ATAXA_COMPONENTE = '003'",
          "subcentro MONTAGEM, componente 003"},
         [](platform::Database& db) {
             RateStore(db, QStringLiteral("01"), QStringLiteral("01      "))
                 .load({QStringLiteral("MONTAGEM"), QStringLiteral("20240101"),
                        QStringLiteral("20241231")});
         }},
        {"the fans' price formation",
         {"PercFamPV", "VALADICIONAL", "LINHA = '03'", "índice 03 da família VENT"},
         [](platform::Database& db) {
             PricePercentStore(db, QStringLiteral("01"), QStringLiteral("01      "),
                               QStringLiteral("ADMIN"))
                 .load({QStringLiteral("VENT"), QStringLiteral("TB001")});
         }},
        {"the fan's structure line",
         {"EstruturaOrc", "Quantidade",
          "Produto = 'VENT-100        ' AND RevProd = '02' AND Sequencia = '004'",
          "item VENT-100, componente CHAPA-AC-1MM"},
         [](platform::Database& db) {
             // The key has the line's sequence, 004, and its component, CHAPA-AC-1MM. The
             // condition finds the row by the sequence, while the message is expected to name it
             // by the component.
             StructureStore(db, QStringLiteral("01"), QStringLiteral("01      "))
                 .find({QStringLiteral("VENT-100"), QStringLiteral("02"), QStringLiteral("004"),
                        QStringLiteral("CHAPA-AC-1MM"), QStringLiteral("01")});
         }},
        {"the fan's operation",
         {"FolhaOperOrc", "Preparacao",
          "CodigoItem = 'VENT-100        ' AND RevItem = '02' AND Operacao = '00020'",
          "item VENT-100, operação 00020"},
         [](platform::Database& db) {
             OperationSheetStore(db, QStringLiteral("01"), QStringLiteral("01      "))
                 .find({QStringLiteral("VENT-100"), QStringLiteral("02"), QStringLiteral("00020")});
         }},
        {"the supply's fans",
         {"ORCAORPR", "AORPR_QTD_ORCADA", "AORPR_COD_PRODUTO = 'VENT-090        '",
          "item VENT-090, revisão 01, aplicação APL-2024-001"},
         [](platform::Database& db) {
             ApplicationBudgetStore(db, QStringLiteral("01"), QStringLiteral("01      "))
                 .load({QStringLiteral("APL-2024-001"), QStringLiteral("VENT-090"),
                        QStringLiteral("01")});
         }},
    };
    return reads;
}

}  // namespace

TEST_P(NoValue, ARecordHoldingOneIsNotShownAndNamesIt) {
    for (const RecordRead& r : RecordReads()) {
        SCOPED_TRACE(r.what);
        // One value is spoiled at a time and mended before the next case, because cases may read
        // the same record. With two bad values in it, the text could name the wrong one.
        const auto mend = spoil(r.spoiled);
        try {
            r.read(db());
            // Reached only when the read returned without throwing. An exception of another type
            // is not caught here and ends the test as failed.
            ADD_FAILURE() << "shown";
        } catch (const common::NoFigureRead& f) {
            EXPECT_TRUE(names(f.error().description, r.spoiled))
                << f.error().description.toStdString();
        }
        mend();
        // The same read must now pass, which shows that the failure came from the spoiled value
        // alone.
        EXPECT_NO_THROW(r.read(db()));
    }
}

namespace {

// A copy whose source holds the value: it writes nothing at all.
struct WholeCopy {
    const char* what;
    Spoiled spoiled;
    const char* target;  // the table it writes
    // Runs the copy with a request whose source takes in the spoiled row. It is called twice,
    // first on the spoiled data and then on the mended.
    std::function<void(platform::Database&)> copy;
};

// In each of these cases the table written is also the one that holds the spoiled value, so the
// snapshots have to be taken with care for when the value is spoiled or mended.
const std::vector<WholeCopy>& WholeCopies() {
    static const std::vector<WholeCopy> copies = {
        {"the fan's budget to its other revision",
         {"ORCAORCA", "AORCA_VALOR_UNI_03",
          "AORCA_TIPO = 'P' AND AORCA_COD_ITEM = 'VENT-100        ' AND AORCA_REV_ITEM = '02' "
          "AND AORCA_COMPONENTE = '001'",
          "item VENT-100, componente 001"},
         "ORCAORCA",
         [](platform::Database& db) {
             // The source is revision 02 of VENT-100, the same item and revision as in the spoiled
             // row's condition.
             CopyItemBudgets(db, {{QStringLiteral("P"), QStringLiteral("VENT-100"),
                                   QStringLiteral("02"), QStringLiteral("20240603")},
                                  QStringLiteral("C"),
                                  QStringLiteral("VENT-100"),
                                  QStringLiteral("VENT-100"),
                                  QStringLiteral("01"),
                                  QStringLiteral("02"),
                                  QStringLiteral("20240701")});
         }},
        {"the supply's fan to the other fans",
         {"ORCAORPR", "AORPR_QTD_ORCADA", "AORPR_COD_PRODUTO = 'VENT-100        '",
          "item VENT-100, revisão 02, aplicação APL-2024-001"},
         "ORCAORPR",
         [](platform::Database& db) {
             CopyApplicationBudgets(db, QStringLiteral("01"), QStringLiteral("01      "),
                                    {{QStringLiteral("APL-2024-001"), QStringLiteral("VENT-100"),
                                      QStringLiteral("02")},
                                     QStringLiteral("VENT-090"),
                                     QStringLiteral("VENT-100"),
                                     QStringLiteral("01"),
                                     QStringLiteral("02")});
         }},
        {"the fans' price formation to every family",
         {"PercFamPV", "PERCPRECO", "LINHA = '02'", "índice 02 da família VENT"},
         "PercFamPV",
         [](platform::Database& db) {
             CopyPricePercentages(
                 db, QStringLiteral("01"), QStringLiteral("01      "), QStringLiteral("ADMIN"),
                 {QStringLiteral("VENT"), QStringLiteral(""), QStringLiteral("ZZZZZZZZZZ")});
         }},
    };
    return copies;
}

}  // namespace

TEST_P(NoValue, ACopyFromOneStoresNothing) {
    for (const WholeCopy& c : WholeCopies()) {
        SCOPED_TRACE(c.what);
        const auto mend = spoil(c.spoiled);
        // Taken after the value is spoiled: the target is the spoiled table itself, and an earlier
        // snapshot would differ by that value even if the copy wrote nothing.
        const QStringList before = stored(c.target);
        try {
            c.copy(db());
            ADD_FAILURE() << "copied";
        } catch (const common::NoFigureRead& f) {
            EXPECT_TRUE(names(f.error().description, c.spoiled))
                << f.error().description.toStdString();
        }
        // Compares the whole table, so rows written before the copy met the bad value would show
        // as well.
        EXPECT_EQ(stored(c.target), before);
        // Mended, the copy writes.
        mend();
        // A new snapshot, as mending has changed the table since the first one. Without it the
        // next check would pass by the mended value alone, even if the copy did nothing.
        const QStringList mended = stored(c.target);
        EXPECT_NO_THROW(c.copy(db()));
        EXPECT_NE(stored(c.target), mended);
    }
}

// The cost module's rates copied: a rate that is no value stops the copy before it writes.
TEST_P(NoValue, ACostModuleRateThatIsNoneStoresNoRate) {
    // Adds the source row the copy is to read, with sound values in all three projected rates; the
    // second, 8.5, is the one spoiled below.
    insert("CSTATCTR",
           {"ATCTR_EMPRESA", "ATCTR_UNIDADE", "ATCTR_SUBCENTRO", "ATCTR_DATA_INICIO",
            "ATCTR_COMPONENTE", "ATCTR_DATA_FINAL", "ATCTR_DATA_ULT_ATU", "ATCTR_VAL_PROJ_01",
            "ATCTR_VAL_PROJ_02", "ATCTR_VAL_PROJ_03"},
           {"01", "01      ", "PINTURA        ", "20250101", "002", "20251231", "20241215", 40.0,
            8.5, 7.25});
    // The start date is stored as 20250101 and expected in the text as 01/01/2025.
    const Spoiled s{"CSTATCTR", "ATCTR_VAL_PROJ_02", "ATCTR_SUBCENTRO = 'PINTURA        '",
                    "subcentro PINTURA, componente 002, início 01/01/2025"};
    const auto mend = spoil(s);
    // Source and target are different tables here, so spoiling and mending leave this snapshot
    // valid.
    const QStringList before = stored("ORCATAXA");
    // The period is the same as the inserted row's own, 20250101 to 20251231, with PINTURA as both
    // subcentros.
    const CostRateCopyRequest request{QStringLiteral("PINTURA"), QStringLiteral("PINTURA"),
                                      QStringLiteral("20250101"), QStringLiteral("20251231")};
    try {
        CopyCostModuleRates(db(), company, unit, request);
        ADD_FAILURE() << "copied";
    } catch (const common::NoFigureRead& f) {
        EXPECT_TRUE(names(f.error().description, s)) << f.error().description.toStdString();
    }
    EXPECT_EQ(stored("ORCATAXA"), before);
    mend();
    // The count is the one row inserted above, now with its 8.5 back, so the request itself was
    // good all along.
    EXPECT_EQ(CopyCostModuleRates(db(), company, unit, request).copied, 1);
}

// The engineering structure and sheet copied: the line holding it is left out and named,
// the others are copied.
TEST_P(NoValue, AnEngineeringLineHoldingOneIsLeftOutAndNamed) {
    // Clears the target structure first, so that the lines found there afterwards can only come
    // from this copy.
    db().execute(
        QStringLiteral("DELETE FROM EstruturaOrc WHERE Produto = 'VENT-100        ' "
                       "AND RevProd = '02'"));
    const Spoiled line{"ENGAESTE", "AESTE_QNT_UTIL",
                       "AESTE_COD_PRODUTO = 'VENT-100        ' AND AESTE_REV_PRODUTO = '02' "
                       "AND AESTE_SEQUENCIA = '003'",
                       "item VENT-100, componente PARAF-M4"};
    // The way to mend is not kept: this line stays spoiled to the end of the test. The sheet cases
    // below spoil ENGAFOSC, another table.
    spoil(line);
    // Unlike the copies above, this one is expected to return and not to throw; what it left out
    // is read from its message.
    const StructureCopyResult structure = CopyEngineeringStructure(
        db(), company, unit, {QStringLiteral("VENT-100"), QStringLiteral("02")});
    EXPECT_TRUE(structure.message.contains(common::LeftOutHeading))
        << structure.message.toStdString();
    EXPECT_TRUE(names(structure.message, line)) << structure.message.toStdString();
    // The line of sequence 003 is missing from the count, and its neighbours still go in, so one
    // bad line does not stop the rest.
    EXPECT_EQ(structure.inserted, 3);
    // Looks in the table itself as well, since the count alone would not tell which line was left
    // out.
    EXPECT_TRUE(db().read(QStringLiteral("SELECT * FROM EstruturaOrc WHERE Produto = "
                                         "'VENT-100        ' AND RevProd = '02' AND Componente = "
                                         "'PARAF-M4        '"))
                    .isEmpty());

    // Each number of the operation: its batch, times and operators.
    for (const char* column :
         {"AFOSC_LT_PRODUCAO", "AFOSC_PREPARACAO", "AFOSC_EXECUCAO", "AFOSC_NRO_OPERADOR"}) {
        // Four columns are tried with a text on SQLite; in the other runs three are, as the number
        // of operators is passed over.
        SCOPED_TRACE(column);
        // The operators' number: none is no operators (the copy's rule); one that is no
        // number only SQLite holds (PostgreSQL's INTEGER holds no NaN).
        if (QLatin1String(column) == QLatin1String("AFOSC_NRO_OPERADOR") &&
            (GetParam() == Bad::Null || !db().isSqlite()))
            continue;
        // Done again for each column. A line already in the target would make the check for an
        // empty result fail, whatever the copy did.
        db().execute(
            QStringLiteral("DELETE FROM FolhaOperOrc WHERE CodigoItem = 'HELICE-30       '"));
        const Spoiled operation{"ENGAFOSC", column, "AFOSC_COD_ITEM = 'HELICE-30       '",
                                "item HELICE-30, operação 00010"};
        const std::function<void()> mend = spoil(operation);
        SheetCopyRequest sheets;
        // Both ends of the item range are HELICE-30, so only that item's sheet is asked for.
        sheets.familyTo = QStringLiteral("ZZZZZZZZZZ");
        sheets.itemFrom = sheets.itemTo = QStringLiteral("HELICE-30");
        const SheetCopyResult copied = CopyEngineeringSheets(db(), company, unit, sheets);
        EXPECT_TRUE(names(copied.message, operation)) << copied.message.toStdString();
        // The condition spoils every operation of HELICE-30, so there is no sound line left to
        // insert.
        EXPECT_EQ(copied.inserted, 0);
        EXPECT_TRUE(db().read(QStringLiteral("SELECT * FROM FolhaOperOrc WHERE CodigoItem = "
                                             "'HELICE-30       '"))
                        .isEmpty());
        // Mended before the next column, so that each message can only be about the column under
        // trial.
        mend();
    }
}

// Each of the four tests runs twice, once per kind of bad value. The function gives the ending of
// the test's name, as in Value/NoValue.ACopyFromOneStoresNothing/Null; GoogleTest needs these
// endings to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Value, NoValue, ::testing::Values(Bad::Null, Bad::NoNumber),
                         [](const ::testing::TestParamInfo<Bad>& info) {
                             return info.param == Bad::Null ? std::string("Null")
                                                            : std::string("NoNumber");
                         });
