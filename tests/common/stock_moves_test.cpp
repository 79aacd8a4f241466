// How much a stock move changes the stock: the rule in C++, its SQL on the database
// and the valued-stock view agree for every way a move is stored.
#include "common/services/stock_moves.h"

#include <gtest/gtest.h>

#include "common/services/session.h"
#include "platform/database.h"
#include "support/test_database.h"

namespace {

using common::SignedMoveAmount;
using common::SignedMoveSql;

class StockMoveRule : public testsupport::DatabaseTest {};

TEST_F(StockMoveRule, TheProgramAndTheViewTakeAnIssueOffHoweverStored) {
    struct Case {
        const char* item;
        QVariant sign;  // null: no sign stored
        double stored;
        double expected;
    };
    const Case cases[] = {
        {"ISSUE", "-", 12.125, -12.125},       // as the suite stores an issue
        {"ISSUE-NEG", "-", -12.125, -12.125},  // as some databases do
        {"R", "+", 7.5, 7.5},                  // a receipt
        {"CORRECTION-01", "+", -10.0, -10.0},  // a correction takes off as stored
        {"BLANK", " ", 3.0, 3.0},              // neither
        {"NO-SIGN-AT-ALL-X", QVariant(), -2.5, -2.5},
        {"ZERO", "-", 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const QString item = common::padTo(QString::fromLatin1(c.item), 16);
        insert(
            "ADMATRNS",
            {"ATRNS_EMPRESA", "ATRNS_UNIDADE", "ATRNS_COD_ITEM", "ATRNS_DATA", "ATRNS_HORA",
             "ATRNS_SINAL", "ATRNS_QTD_ESTOQUE", "ATRNS_VALOR_MAP_01", "ATRNS_VALOR_DBD_03"},
            {"01", "01      ", item, "20240601", "08:00:00", c.sign, c.stored, c.stored, c.stored});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QString item = common::padTo(QString::fromLatin1(c.item), 16);
        EXPECT_EQ(SignedMoveAmount(c.sign.toString(), c.stored), c.expected);
        const platform::RowSet rows = db().read(
            QStringLiteral("SELECT ") + SignedMoveSql(QStringLiteral("ATRNS_QTD_ESTOQUE")) +
                QStringLiteral(" AS QTD, ") +
                SignedMoveSql(QStringLiteral("ATRNS_VALOR_MAP_01"), QStringLiteral("ADMATRNS")) +
                QStringLiteral(" AS MAP FROM ADMATRNS WHERE ATRNS_COD_ITEM = ?"),
            {item});
        ASSERT_EQ(rows.rowCount(), 1);
        EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("QTD")).toDouble(), c.expected);
        EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("MAP")).toDouble(), c.expected);
        const platform::RowSet view = db().read(
            QStringLiteral("SELECT QTDESTOQUE, VALOR_MAP_01, VALOR_DBD_03 FROM ViewQVEstqVal "
                           "WHERE EMPRESA = ? AND UNIDADE = ? AND COD_ITEM = ?"),
            {"01", "01      ", item});
        ASSERT_EQ(view.rowCount(), 1);
        for (const char* column : {"QTDESTOQUE", "VALOR_MAP_01", "VALOR_DBD_03"})
            EXPECT_DOUBLE_EQ(view.value(0, QString::fromLatin1(column)).toDouble(), c.expected)
                << column;
    }
}

}  // namespace
