/*
 * Loads the demo script into the test database and reads it back, partly by SQL and partly through
 * the program's own lookups, so the script and the routines must agree on codes and on how they
 * are filled with blanks. The fixture runs the script again before each test.
 */
#include <gtest/gtest.h>

#include "common/services/currency.h"
#include "common/services/lookups.h"
#include "common/services/password.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "support/test_database.h"

using common::padTo;

namespace {

class DemoData : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The base SetUp has to come first: the script runs on the database that fixture provides.
        db().runScript(dbscripts::demoSql());
    }
};

TEST_F(DemoData, AdministratorLogsInWithADMIN1) {
    const auto user = db().read(
        QStringLiteral("SELECT AMATR_SENHA, AMATR_RENOVA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
        {padTo("ADMIN", 15)});
    ASSERT_EQ(user.rowCount(), 1);
    // With "2" the routine turns the stored text back into the clear password, filled with blanks
    // to eight characters.
    EXPECT_EQ(common::CipherPassword(user.text(0, "AMATR_SENHA"), "2"), QStringLiteral("ADMIN1  "));
    EXPECT_NE(user.text(0, "AMATR_RENOVA"), QStringLiteral("00000000"));
    const auto access = db().read(
        QStringLiteral("SELECT MATRICULA FROM PERMISSAOQV WHERE CODIGOEMP = '01' ORDER BY 1"));
    ASSERT_EQ(access.rowCount(), 3);
    // ORDER BY 1 makes the row order certain, so ADMIN can be expected at row 0 of the three.
    EXPECT_EQ(access.text(0, "MATRICULA"), padTo("ADMIN", 15));
}

TEST_F(DemoData, CompanyHasItsUnitCurrenciesAndEightCostComponents) {
    EXPECT_EQ(common::DefaultUnit(), padTo("01", 8));
    EXPECT_FALSE(common::CompanyNameOf("01", "N").isEmpty());
    EXPECT_EQ(common::UnitMeasurePair(), QStringLiteral("MIN HR  "));

    const auto costs = db().read(QStringLiteral(
        "SELECT MOEDA_CUSTO1, MOEDA_CUSTO2, MOEDA_CUSTO3 FROM GRLAPCST WHERE EMPRESA = '01'"));
    ASSERT_EQ(costs.rowCount(), 1);
    // Each cost currency must be a code the currency table knows, not merely a filled column.
    for (const char* column : {"MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"})
        EXPECT_TRUE(common::CurrencyExists(costs.text(0, column))) << column;

    const auto components = db().read(
        QStringLiteral("SELECT ACMPC_CODIGO, ACMPC_ABREVIADA FROM GRLACMPC "
                       "WHERE ACMPC_EMPRESA = '01' AND ACMPC_UNIDADE = '01      ' ORDER BY 1"));
    QStringList found;
    // Joining code and abbreviation lets one comparison check the number of components, their
    // order and their names.
    for (int i = 0; i < components.rowCount(); ++i)
        found << components.text(i, "ACMPC_CODIGO") + u'=' + components.text(i, "ACMPC_ABREVIADA");
    EXPECT_EQ(found, QStringList({"001=MAP", "002=MOD", "003=CIF", "004=BEN", "005=CEP", "006=CEI",
                                  "007=CGQ", "008=DBD"}));
}

TEST_F(DemoData, ItemsAreFabricatedOrPurchased) {
    EXPECT_TRUE(common::OriginIsTypeF("F"));
    // One inactive and one active item, so a lookup giving the same answer for both would fail.
    EXPECT_EQ(common::ItemInactiveFlag(padTo("VENT-090", 16)), common::ItemMark::Inactive);
    EXPECT_EQ(common::ItemInactiveFlag(padTo("VENT-100", 16)), common::ItemMark::Active);
    EXPECT_EQ(common::SubcentreStatus(padTo("PINTURA", 15)), QStringLiteral("N"));
    EXPECT_EQ(common::ApplicationPartyText(padTo("APL-2024-001", 15), "A"),
              QStringLiteral("C 00012-VENTURA"));
    EXPECT_TRUE(dialogs->messages().empty());
}

}  // namespace
