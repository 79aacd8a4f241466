/*
 * Checks what LoadCostSettings makes of the parameter tables and how a CostTable books costs
 * against the component codes it loaded. Each test changes rows through db() and loads again for
 * company "01", so later steps in a test build on the rows that earlier ones left. Trouble comes
 * back in two ways: missing rows end the load with a text in message, while a null currency or a
 * failed read throws platform::Failure.
 */
#include "calculation/cost_settings.h"

#include <gtest/gtest.h>

#include "calculation_fixture.h"
#include "common/services/errors.h"
#include "common/services/failure_context.h"
#include "platform/database_errors.h"

using namespace calculation;
using calctest::kUnit;

namespace {

class CostSettingsTest : public calctest::CalculationFixture {
  protected:
    // Replaces every component with codes 1 to count, padded to three digits: 3 gives "003" with
    // the short name "C3". With ten, "010" is stored first, so a load that kept the stored order
    // would not start at "001".
    void components(int count) {
        db().execute(QStringLiteral("DELETE FROM GRLACMPC"));
        for (int i = count; i >= 1; --i)  // stored out of order on purpose
            insert("GRLACMPC",
                   {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
                   {"01", kUnit, QStringLiteral("%1").arg(i, 3, 10, QChar('0')),
                    QStringLiteral("C%1").arg(i)});
    }
};

TEST_F(CostSettingsTest, TheEightLowestComponentsAreLoadedAndTheRestCarryNoCost) {
    struct Case {
        int count;
        std::array<const char*, 8> codes;
    };
    // Ten rows overfill the eight places, so "009" and "010" stay out; three rows leave five
    // places with empty codes.
    const std::vector<Case> cases{
        {10, {"001", "002", "003", "004", "005", "006", "007", "008"}},
        {3, {"001", "002", "003", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        components(c.count);
        const CostSettings s = LoadCostSettings(db(), "01");
        EXPECT_TRUE(s.message.isEmpty());
        EXPECT_EQ(s.unit, kUnit);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(s.components[i], QLatin1String(c.codes[i]));
        EXPECT_EQ(s.costCurrencies[1], QStringLiteral("US$  "));

        CostTable t;
        t.setComponents(s.components);
        t.addMaterial("009", {5, 5, 5});  // not loaded: dropped
        t.addMaterial("001", {1, 2, 3});
        t.addProcess("001", {1, 1, 1});
        // Material and process costs add up currency by currency: 1+1, 2+1 and 3+1. The fives of
        // "009" must show in no entry, not even in the blank ones of the three-row case.
        EXPECT_EQ(t.entries()[0].total(), (Money{2, 3, 4}));
        for (int i = 1; i < 8; ++i) EXPECT_EQ(t.entries()[i].total(), (Money{0, 0, 0}));
        // Clearing zeroes the amounts but keeps the component codes.
        t.clear();
        EXPECT_EQ(t.entries()[0].total(), (Money{0, 0, 0}));
        EXPECT_EQ(t.entries()[0].component, QStringLiteral("001"));
    }
}

TEST_F(CostSettingsTest, MissingParametersEndTheLoadWithTheirMessage) {
    db().execute(QStringLiteral("DELETE FROM GRLAPCST"));
    CostSettings s = LoadCostSettings(db(), "01");
    // The table and the key looked for are named.
    EXPECT_EQ(s.message,
              NoCurrenciesMessage + QStringLiteral("\nNenhum registro na tabela GRLAPCST para a "
                                                   "empresa 01, unidade %1.")
                                        .arg(QString(kUnit).trimmed()));
    // The components are filled in even though the currencies are missing.
    EXPECT_EQ(s.components[0], QStringLiteral("001"));
    EXPECT_TRUE(s.costCurrencies[0].isEmpty());

    db().execute(QStringLiteral("DELETE FROM GRLACMPC"));
    s = LoadCostSettings(db(), "01");
    // Both tables are empty now, and the message about the components is the one given.
    EXPECT_EQ(s.message, NoComponentsMessage);
    EXPECT_TRUE(s.components[0].isEmpty());
}

// A currency that is null has no code: the load fails, naming its column and row, and
// gives no settings with a blank currency.
TEST_F(CostSettingsTest, ANullCostCurrencyFailsTheLoad) {
    for (int n = 1; n <= 3; ++n) {
        const QString column = QStringLiteral("MOEDA_CUSTO%1").arg(n);
        SCOPED_TRACE(column.toStdString());
        db().execute(QStringLiteral("UPDATE GRLAPCST SET %1 = NULL").arg(column));
        // Stays empty if nothing is thrown, so the comparison below fails in that case too.
        QString said;
        try {
            LoadCostSettings(db(), "01");
        } catch (const platform::Failure& f) {
            said = f.error().description;
        }
        EXPECT_EQ(said, QStringLiteral("Valor nulo na coluna GRLAPCST.%1 do parâmetro de "
                                       "custos da empresa 01, unidade %2")
                            .arg(column, QString(kUnit).trimmed()));
        // Gives the column a value again, so that the next round has a single null and the message
        // can only name that column.
        db().execute(QStringLiteral("UPDATE GRLAPCST SET %1 = 'X    '").arg(column));
        EXPECT_TRUE(LoadCostSettings(db(), "01").message.isEmpty());
    }
}

// Walks from no units to a usable factor; the factor stays 1 until a conversion other than zero is
// stored.
TEST_F(CostSettingsTest, OperationTimesAreConvertedToTheRatesTimeUnit) {
    EXPECT_EQ(LoadCostSettings(db(), "01").timeFactor, 1.0);  // no planning units
    insert("GRLAPPLN", {"EMPRESA", "UNIDADE", "UM_ORIGEM", "UM_DESTINO"},
           {"01", kUnit, "MIN ", "H   "});
    EXPECT_EQ(LoadCostSettings(db(), "01").timeFactor, 1.0);  // no conversion registered
    insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"}, {"MIN ", "H   ", 0});
    EXPECT_EQ(LoadCostSettings(db(), "01").timeFactor, 1.0);  // a zero factor is never used
    // One minute in hours, 1/60 to ten decimals.
    db().execute(QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = 0.0166666667"));
    EXPECT_NEAR(LoadCostSettings(db(), "01").timeFactor, 0.0166666667, 1e-12);
}

// A failed read of the conversion factor is the window's to show: the load fails with it,
// carrying the look-up's context, and no factor of 1 answers for what was not read.
TEST_F(CostSettingsTest, AFailedFactorReadFailsTheLoadWithTheLookUpsContext) {
    // Supplies the two units that the expected context names, trailing blanks included.
    insert("GRLAPPLN", {"EMPRESA", "UNIDADE", "UM_ORIGEM", "UM_DESTINO"},
           {"01", kUnit, "MIN ", "H   "});
    // Without the table the read itself fails; an empty table would only mean no conversion, which
    // gives 1.
    db().execute(QStringLiteral("DROP TABLE GRLAFCNV"));
    QStringList reported;
    common::ScopedReporter reporter(
        {[&reported](const platform::ErrorInfo&, const QString& context) { reported << context; },
         {},
         {}});
    // Tells a load that threw nothing from one whose failure carries an empty context.
    QString context = QStringLiteral("no failure");
    try {
        LoadCostSettings(db(), "01");
    } catch (const platform::Failure& f) {
        context = common::ContextOf(f);
    }
    EXPECT_EQ(context, QStringLiteral("Erro obtendo fator de conversão de: MIN  para H   "));
    // The failure travels only as the exception: nothing is reported or shown on the way.
    EXPECT_TRUE(reported.isEmpty()) << reported.join(u'\n').toStdString();
    EXPECT_TRUE(dialogs->messages().empty());
}

}  // namespace
