// The generation of a price table (frmMovQvTabPM) and its creation dialog
// (frmMovQvTabPMC) as a user works with them, and the creation's rule of one
// transaction per item under the item's lock, with two workstations at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/record_writes.h"
#include "common/session.h"
#include "price_fixture.h"
#include "price_tables/price_creation.h"
#include "price_tables/price_creation_window.h"
#include "price_tables/price_generation_window.h"
#include "support/window_driver.h"

using common::padTo;
using platform::MsgAnswer;
using price_tables::frmMovQvTabPM;
using price_tables::frmMovQvTabPMC;
using testsupport::click;
using testsupport::tick;
using testsupport::typeInto;

namespace {

class PriceGenerationTest : public pricetest::PriceFixture {
  protected:
    void SetUp() override {
        PriceFixture::SetUp();
        item(QStringLiteral("P3"), QStringLiteral("FA"), QStringLiteral("MA"));
        unitBudget("C", "P1", "01", "20240115", 100, 20, 10);
        unitBudget("C", "P2", "01", "20240110", 50, 10, 5);
        unitBudget("C", "P3", "01", "20240110", 900, 180, 90);
        unitBudget("C", "P3", "02", "20240110", 800, 160, 80);  // not the released revision
        w = open<frmMovQvTabPM>();
    }
    void query() {
        typeInto(w->txtTabPreco, "TB1");
        choose(w->txtTipoOrcInicial, 0);
        click(w->cmdConsultar);
    }
    frmMovQvTabPMC* openCreation() {
        click(w->cmdCalcular);
        return w->creation();
    }
    // The creation's fields typed and "&Incluir" pressed; the closing message expected.
    void create(frmMovQvTabPMC* d, const QString& currency, const QString& from, const QString& to,
                const QString& message) {
        typeInto(d->txtMoeda, currency);
        typeInto(d->txtInicial, from);
        typeInto(d->txtFinal, to);
        dialogs->expectMessage(MsgAnswer::Ok, message);
        click(d->cmdIncluir);
    }
    frmMovQvTabPM* w = nullptr;
};

TEST_F(PriceGenerationTest, OneRowPerItemInTheChosenCurrencyWithinTheValueRange) {
    EXPECT_EQ(w->optMoeda[0]->text(), "R$");
    EXPECT_EQ(w->txtTipoOrcInicial->itemText(0), "Valor Cotação");
    query();
    EXPECT_EQ(gridRows(0).first(),
              "Família|Produto|Rv|Descrição|Data|Qtd. Orçada|Cst.Orçado Unit.|Acréscimo|Preço em "
              "R$||");
    EXPECT_EQ(gridRows(),
              (QStringList{
                  "FA|||Familia A||||||0|",
                  "|P1|01|Item P1|15/01/2024|2,000|100,00|23,00|123,00|123,00|20240115",
                  "|P2|01|Item P2|10/01/2024|2,000|50,00|15,50|65,50|65,50|20240110",
                  "|P3|01|Item P3|10/01/2024|2,000|900,00|143,00|1.043,00|1043,00|20240110",
              }));
    EXPECT_EQ(grid()->colWidth(9), 0);
    EXPECT_EQ(grid()->colWidth(10), 0);
    EXPECT_TRUE(w->cmdCalcular->isEnabled());
    EXPECT_TRUE(matchesExpected(QStringLiteral("generation.txt"), print()));

    // The dollar: the freight converted into dollars; P3 above the value range.
    tick(w->optMoeda[1]);
    typeInto(w->txtValorFinal, "100");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(), (QStringList{
                              "FA|||Familia A||||||0|",
                              "|P1|01|Item P1|15/01/2024|2,000|20,00|4,60|24,60|24,60|20240115",
                              "|P2|01|Item P2|10/01/2024|2,000|10,00|3,10|13,10|13,10|20240110",
                          }));
    // Every revision budgeted when the released one is not asked for.
    tick(w->chkUltRevisao);
    EXPECT_EQ(gridRows().size(), 3);
    typeInto(w->txtValorFinal, "9999");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows().size(), 5);
}

TEST_F(PriceGenerationTest, CreationStoresTheItemsWhosePeriodsShareNoDay) {
    query();
    // P2 has a price up to the new period's first day: it shares that day. P3's ends the
    // day before.
    price("TB1", "P2", "20240101", "20240630", "R$", 60);
    price("TB1", "P3", "20240101", "20240629", "R$", 900);
    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(d->caption(), "Cria tabela de preços ");
    EXPECT_EQ(d->txtTabPreco->text(), "TB1  ");
    EXPECT_TRUE(d->txtTabPreco->isReadOnly());
    EXPECT_EQ(d->lblDescricao->text(), "Tabela padrao");
    create(d, "R$", "30062024", "31122024",
           "2 registros incluídos.\n\nItens não incluídos:\nP2 - já possui preço em vigência que "
           "coincide com o período informado");
    EXPECT_EQ(priceList("TB1"), (QStringList{
                                    "P1|20240630|20241231|R$|123.00",
                                    "P2|20240101|20240630|R$|60.00",
                                    "P3|20240101|20240629|R$|900.00",
                                    "P3|20240630|20241231|R$|1043.00",
                                }));
    // The same period again stores nothing.
    create(d, "R$", "30062024", "31122024", "0 registros incluídos.");
    EXPECT_EQ(priceList("TB1").size(), 4);
    click(d->cmdFim);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(PriceGenerationTest, PricesInAnotherCurrencyAreConvertedAtEachBudgetDate) {
    query();
    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    // The reais of each item in dollars at the rate of its budget date (5).
    create(d, "US$", "01012025", "31122025", "3 registros incluídos.");
    EXPECT_EQ(priceList("TB1"), (QStringList{
                                    "P1|20250101|20251231|US$|24.60",
                                    "P2|20250101|20251231|US$|13.10",
                                    "P3|20250101|20251231|US$|208.60",
                                }));
    dialogs->expectMessage(MsgAnswer::Ok, "Moeda não cadastrada. Verifique e corrija");
    typeInto(d->txtMoeda, "XX");
    dialogs->expectMessage(MsgAnswer::Ok, "Data Final deve ser maior ou igual a data inicial");
    typeInto(d->txtMoeda, "R$");
    typeInto(d->txtInicial, "01012026");
    typeInto(d->txtFinal, "01012025");
}

TEST_F(PriceGenerationTest, AResultCutShortByTheGridCannotBecomeAPriceTable) {
    grid()->setCapacity(11 * 3);
    dialogs->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
    query();
    EXPECT_FALSE(w->cmdCalcular->isEnabled());
    EXPECT_EQ(w->cmdCalcular->toolTip(), frmMovQvTabPM::IncompleteHint);
    EXPECT_EQ(w->hintLabel()->text(), frmMovQvTabPM::IncompleteHint);
}

// Two workstations creating the same item's price at once: the second waits for the
// first's lock, then finds the period taken. Whoever comes second never inserts.
TEST_F(PriceGenerationTest, TwoWorkstationsAtOnceLeaveNoOverlap) {
    const std::vector<price_tables::PriceToStore> prices = {{padTo("P1", 16), 10.0, "20240115"},
                                                            {padTo("P2", 16), 20.0, "20240110"}};
    const auto same = [](const QString&, const QString&, double v, const QString&) { return v; };
    const auto other = fresh->connect();
    price_tables::PriceListWriter first(db(), "01", pricetest::kUnit);
    price_tables::PriceListWriter second(*other, "01", pricetest::kUnit);
    const price_tables::NewPrices january{"TB1", "R$", "R$", "20240101", "20240131"};
    const price_tables::NewPrices overlapping{"TB1", "R$", "R$", "20240131", "20240229"};

    // The second workstation is inside its save of P1 (its lock taken) when the first
    // one comes to P1: the first one skips it after waiting.
    {
        common::RecordLock held(*other, price_tables::PriceListLockTable,
                                padTo("01", 2) + pricetest::kUnit + "TB1  " + padTo("P1", 16),
                                price_tables::PriceListProgramId);
        ASSERT_TRUE(held.take());
        const price_tables::CreationResult r = first.create(january, prices, same, 2, 10);
        EXPECT_EQ(r.included, 1);
        ASSERT_EQ(r.skipped.size(), 1u);
        EXPECT_EQ(r.skipped[0].reason, price_tables::InUseReason);
    }
    // Its lock given back, the second one stores P1 and finds P2 taken by the first.
    const price_tables::CreationResult r = second.create(overlapping, prices, same);
    EXPECT_EQ(r.included, 1);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].item.trimmed(), "P2");
    EXPECT_EQ(priceList("TB1"),
              (QStringList{"P1|20240131|20240229|R$|10.00", "P2|20240101|20240131|R$|20.00"}));
}

}  // namespace
