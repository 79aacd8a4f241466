// The image of a record as stored: two reads of the same rows, at two workstations and
// in any order, give the same image; any change of any column of any row, a NULL made a
// value or a number changed in its last digit, gives another.
#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "common/services/record_writes.h"
#include "platform/database.h"
#include "support/test_database.h"

namespace {

class RecordImage : public testsupport::DatabaseTest {
  protected:
    // Two rates of one period: a third that does not divide evenly, a NULL value and a
    // date, and a number the suite's tables can hold that is none.
    void storeRates() {
        db().execute(QStringLiteral("DELETE FROM ORCATAXA"));
        for (const char* component : {"1", "002"})
            db().execute(
                QStringLiteral("INSERT INTO ORCATAXA (ATAXA_EMPRESA, ATAXA_UNIDADE, "
                               "ATAXA_SUBCENTRO, ATAXA_DATA_INICIO, ATAXA_COMPONENTE, "
                               "ATAXA_DATA_FINAL, ATAXA_DT_ULT_ATUAL, ATAXA_VALOR_01, "
                               "ATAXA_VALOR_02, ATAXA_VALOR_03) VALUES ('01', '01      ', "
                               "'SC-1', '20240101', ?, '20241231', NULL, 0.33333, NULL, %1)")
                    .arg(invalidNumberSql()),
                {QString::fromLatin1(component)});
    }
    QString imageAt(platform::Database& at, const char* order) {
        return common::ReadRecordImage(
            at,
            QStringLiteral("SELECT * FROM ORCATAXA WHERE ATAXA_SUBCENTRO = ? ORDER BY ") +
                QString::fromLatin1(order),
            {QStringLiteral("SC-1")});
    }
};

TEST_F(RecordImage, TheSameRowsGiveOneImageAndAnyChangeAnother) {
    const std::unique_ptr<platform::Database> other = fresh->connect();
    storeRates();
    const QString shown = imageAt(db(), "ATAXA_COMPONENTE");
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(imageAt(*other, "ATAXA_COMPONENTE DESC"), shown);
    EXPECT_EQ(imageAt(db(), "ATAXA_COMPONENTE DESC"), shown);
    // The same rows inside a write's transaction (read for update on the server).
    {
        platform::Transaction tx(db());
        EXPECT_EQ(imageAt(db(), "ATAXA_COMPONENTE"), shown);
    }

    const char* changes[] = {
        "UPDATE ORCATAXA SET ATAXA_VALOR_01 = 0.33334 WHERE ATAXA_COMPONENTE = '002'",
        "UPDATE ORCATAXA SET ATAXA_VALOR_02 = 0 WHERE ATAXA_COMPONENTE = '1'",
        "UPDATE ORCATAXA SET ATAXA_DT_ULT_ATUAL = '' WHERE ATAXA_COMPONENTE = '1'",
        "UPDATE ORCATAXA SET ATAXA_VALOR_03 = 99999999999999.99999",
        "UPDATE ORCATAXA SET ATAXA_DATA_FINAL = '20241230' WHERE ATAXA_COMPONENTE = '1'",
        "DELETE FROM ORCATAXA WHERE ATAXA_COMPONENTE = '002'",
        "INSERT INTO ORCATAXA (ATAXA_EMPRESA, ATAXA_UNIDADE, ATAXA_SUBCENTRO, "
        "ATAXA_DATA_INICIO, ATAXA_COMPONENTE, ATAXA_DATA_FINAL) VALUES ('01', '01      ', "
        "'SC-1', '20240101', '003', '20241231')",
    };
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        storeRates();
        other->execute(QString::fromLatin1(change));
        EXPECT_NE(imageAt(db(), "ATAXA_COMPONENTE"), shown);
    }
    other->execute(QStringLiteral("DELETE FROM ORCATAXA"));
    EXPECT_TRUE(imageAt(db(), "ATAXA_COMPONENTE").isEmpty());
}

}  // namespace
