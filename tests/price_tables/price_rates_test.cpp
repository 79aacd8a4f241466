// An exchange rate of the day that is no rate (null, zero, negative, a text, NaN), met by
// the valued price indices (frmConQvOrcFV), the generation of a price table
// (frmMovQvTabPM) and its creation (frmMovQvTabPMC): one box naming the rate's column,
// currency and date, and no price shown or stored; once the rate is mended, the same
// button gives what the untouched rates give.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "platform/database.h"
#include "platform/grid.h"
#include "price_fixture.h"
#include "price_tables/price_creation_window.h"
#include "price_tables/price_generation_window.h"
#include "price_tables/price_index_window.h"
#include "support/spoiled_rates.h"
#include "support/window_driver.h"

using platform::MsgAnswer;
using price_tables::frmConQvOrcFV;
using price_tables::frmMovQvTabPM;
using price_tables::frmMovQvTabPMC;
using testsupport::click;
using testsupport::SpoiledRate;
using testsupport::SpoiledRates;
using testsupport::tick;
using testsupport::typeInto;

namespace {

// The dollar's rate of 01/01/2024, in force for the budgets of January, spoiled each way
// (testsupport::SpoiledRates).
const QString DollarOfJanuary =
    QStringLiteral("ACOTA_MOEDA_COTA = 'US$  ' AND ACOTA_DATA_COTA = '20240101'");

// What the one box names besides the column: the currency and the date of the rate.
const QString RateNamed = QStringLiteral(" do registro de cotação de US$ em 01/01/2024");

class PriceRatesTest : public pricetest::PriceFixture {
  protected:
    void SetUp() override {
        PriceFixture::SetUp();
        dialogs->acceptAllMessages();
        // The same budgets of the valued indices' first type and the generation's.
        for (const char* type : {"M", "C"}) {
            unitBudget(type, "P1", "01", "20240115", 100, 20, 10);
            unitBudget(type, "P2", "01", "20240110", 50, 10, 5);
        }
    }
    void spoil(const SpoiledRate& r) { r.spoil(db(), DollarOfJanuary); }
    void mend() {
        db().execute(QStringLiteral("UPDATE GRLACOTA SET ACOTA_VALOR_COTA = 5 WHERE ") +
                     DollarOfJanuary);
    }

    // The one box told, naming the rate; a failure recorded otherwise.
    void expectOneBoxNamingTheRate(const SpoiledRate& r) {
        const QStringList told = dialogs->messageTexts();
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.front().contains(QString::fromUtf8(r.said) + RateNamed))
            << told.front().toStdString();
        dialogs->clear();
    }
    // No result on screen: the grid hidden, nothing to print.
    void expectNoResult() {
        EXPECT_FALSE(window->grdconsulta->isVisible());
        EXPECT_FALSE(window->cmdImprimir->isEnabled());
    }
};

// The valued indices in every currency: the 8 reais of freight in dollars at the rate of
// each budget's date.
TEST_F(PriceRatesTest, TheValuedIndicesShowNoPriceFromARateThatIsNoRate) {
    const auto query = [this] {
        auto* w = static_cast<frmConQvOrcFV*>(window.get());
        typeInto(w->txtTabPreco, "TB1");
        choose(w->txtTipoOrcInicial, 0);
        click(w->cmdConsultar);
    };
    open<frmConQvOrcFV>();
    query();
    const QStringList untouched = gridRows();
    ASSERT_TRUE(untouched.join(u'\n').contains("|R$|Frete|0,00|8,00||||8,00|123,00||1,60|24,60"))
        << untouched.join(u'\n').toStdString();
    for (const SpoiledRate& r : SpoiledRates) {
        if (!r.keptBy(db())) continue;
        SCOPED_TRACE(r.name);
        auto* w = open<frmConQvOrcFV>();
        spoil(r);
        dialogs->clear();
        query();
        expectOneBoxNamingTheRate(r);
        expectNoResult();
        mend();
        click(w->cmdConsultar);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(gridRows(), untouched);
    }
}

// The generation in dollars: the freight converted into dollars at each budget's date.
TEST_F(PriceRatesTest, TheGenerationShowsNoPriceFromARateThatIsNoRate) {
    const auto query = [this] {
        auto* w = static_cast<frmMovQvTabPM*>(window.get());
        typeInto(w->txtTabPreco, "TB1");
        choose(w->txtTipoOrcInicial, 0);
        tick(w->optMoeda[1]);
        click(w->cmdConsultar);
    };
    open<frmMovQvTabPM>();
    query();
    const QStringList untouched = gridRows();
    ASSERT_EQ(untouched.value(1),
              "|P1|01|Item P1|15/01/2024|2,000|20,00|4,60|24,60|24,60|20240115");
    for (const SpoiledRate& r : SpoiledRates) {
        if (!r.keptBy(db())) continue;
        SCOPED_TRACE(r.name);
        auto* w = open<frmMovQvTabPM>();
        spoil(r);
        dialogs->clear();
        query();
        expectOneBoxNamingTheRate(r);
        expectNoResult();
        // No price to create a table from.
        EXPECT_FALSE(w->cmdCalcular->isEnabled());
        mend();
        click(w->cmdConsultar);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(gridRows(), untouched);
        EXPECT_TRUE(w->cmdCalcular->isEnabled());
    }
}

// The creation of a table in dollars from prices in reais: each price converted at its
// budget date's rate. Spoiled after the generation, the rate stores nothing.
TEST_F(PriceRatesTest, TheCreationStoresNoPriceFromARateThatIsNoRate) {
    for (const SpoiledRate& r : SpoiledRates) {
        if (!r.keptBy(db())) continue;
        SCOPED_TRACE(r.name);
        db().execute(QStringLiteral("DELETE FROM VNDATITM"));
        auto* w = open<frmMovQvTabPM>();
        typeInto(w->txtTabPreco, "TB1");
        choose(w->txtTipoOrcInicial, 0);
        click(w->cmdConsultar);
        click(w->cmdCalcular);
        frmMovQvTabPMC* d = w->creation();
        ASSERT_NE(d, nullptr);
        typeInto(d->txtMoeda, "US$");
        typeInto(d->txtInicial, "01012025");
        typeInto(d->txtFinal, "31122025");
        spoil(r);
        dialogs->clear();
        click(d->cmdIncluir);
        expectOneBoxNamingTheRate(r);
        EXPECT_TRUE(priceList("TB1").isEmpty()) << priceList("TB1").join(u'\n').toStdString();
        mend();
        dialogs->expectMessage(MsgAnswer::Ok, "2 registros incluídos.");
        click(d->cmdIncluir);
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(priceList("TB1"), (QStringList{
                                        "P1|20250101|20251231|US$|24.60",
                                        "P2|20250101|20251231|US$|13.10",
                                    }));
        click(d->cmdFim);
    }
}

// A currency without any rate at the date is taken at 1, as the suite takes it, and named
// wherever a figure is converted by it: the valued indices and the generation, in a box
// after their rows and on the last lines of their printout and file; the creation, in its
// closing message. The dollar without any rate at all stands beside the real, which has
// none either (it is the base): the two cannot both be the base. The dollar with rates
// only after the date is named with its first one. The untouched rates name nothing.
TEST_F(PriceRatesTest, ACurrencyWithoutARateAtTheDateIsNamedWhereverItConverts) {
    struct Case {
        const char* name;
        const char* spoil;
        QString named;
    };
    const Case cases[] = {
        {"no dollar rate at all", "DELETE FROM GRLACOTA WHERE ACOTA_MOEDA_COTA = 'US$  '",
         QStringLiteral("Nenhuma cotação de R$ nem de US$ na tabela GRLACOTA até 15/01/2024: R$ "
                        "1 é convertido em US$ 1")},
        {"the dollar's rates all later",
         "UPDATE GRLACOTA SET ACOTA_DATA_COTA = '2025' || SUBSTR(ACOTA_DATA_COTA, 5, 4) "
         "WHERE ACOTA_MOEDA_COTA = 'US$  '",
         QStringLiteral("Nenhuma cotação de US$ na tabela GRLACOTA até 15/01/2024 (a primeira é "
                        "de 01/01/2025): US$ é convertido à taxa 1")},
    };
    const auto valued = [this] {
        auto* w = open<frmConQvOrcFV>();
        typeInto(w->txtTabPreco, "TB1");
        choose(w->txtTipoOrcInicial, 0);
        click(w->cmdConsultar);
    };
    const auto generated = [this] {
        auto* w = open<frmMovQvTabPM>();
        typeInto(w->txtTabPreco, "TB1");
        choose(w->txtTipoOrcInicial, 0);
        tick(w->optMoeda[1]);
        click(w->cmdConsultar);
        return w;
    };
    const std::pair<const char*, std::function<void()>> inquiries[] = {
        {"valued indices", valued}, {"generation", [&] { generated(); }}};
    // Untouched: nothing named.
    for (const auto& [what, query] : inquiries) {
        SCOPED_TRACE(what);
        dialogs->clear();
        dialogs->acceptAllMessages();
        query();
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_FALSE(print().contains(QStringLiteral("GRLACOTA")));
    }
    const QString untouchedRates =
        db().read(QStringLiteral("SELECT COUNT(*) FROM GRLACOTA")).value(0, 0).toString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("DELETE FROM GRLACOTA"));
        for (const auto& [code, date, rate] :
             {std::tuple{"US$  ", "20240101", 5.0}, std::tuple{"US$  ", "20240601", 6.0},
              std::tuple{"EUR  ", "20240101", 4.0}})
            insert("GRLACOTA", {"ACOTA_MOEDA_COTA", "ACOTA_DATA_COTA", "ACOTA_VALOR_COTA"},
                   {code, date, rate});
        ASSERT_EQ(db().read(QStringLiteral("SELECT COUNT(*) FROM GRLACOTA")).value(0, 0).toString(),
                  untouchedRates);
        db().execute(QString::fromLatin1(c.spoil));
        for (const auto& [what, query] : inquiries) {
            SCOPED_TRACE(what);
            dialogs->clear();
            dialogs->acceptAllMessages();
            query();
            const QStringList told = dialogs->messageTexts();
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            EXPECT_TRUE(told.front().split(u'\n').contains(c.named)) << told.front().toStdString();
            EXPECT_TRUE(window->cmdImprimir->isEnabled());
            // On paper and in the file, after the rows.
            const QString pages = print();
            EXPECT_TRUE(pages.contains(c.named)) << pages.toStdString();
            const QStringList file = exported();
            EXPECT_TRUE(file.contains(c.named)) << file.join(u'\n').toStdString();
        }
        // The creation of a dollar table from the generation in reais names it in its
        // closing message, and stores the prices of rate 1.
        db().execute(QStringLiteral("DELETE FROM VNDATITM"));
        auto* w = open<frmMovQvTabPM>();
        typeInto(w->txtTabPreco, "TB1");
        choose(w->txtTipoOrcInicial, 0);
        click(w->cmdConsultar);
        click(w->cmdCalcular);
        frmMovQvTabPMC* d = w->creation();
        ASSERT_NE(d, nullptr);
        typeInto(d->txtMoeda, "US$");
        typeInto(d->txtInicial, "01012025");
        typeInto(d->txtFinal, "31122025");
        dialogs->clear();
        dialogs->acceptAllMessages();
        click(d->cmdIncluir);
        const QStringList told = dialogs->messageTexts();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told.back().startsWith(QStringLiteral("2 registros incluídos.")))
            << told.back().toStdString();
        EXPECT_TRUE(told.back().contains(c.named)) << told.back().toStdString();
        EXPECT_EQ(priceList("TB1").size(), 2);
        click(d->cmdFim);
    }
}

}  // namespace
