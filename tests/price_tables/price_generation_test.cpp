// The generation of a price table (frmMovQvTabPM) and its creation dialog
// (frmMovQvTabPMC) as a user works with them, and the creation's rule of the item's
// check and insert in one transaction under the price table's lock, with two
// workstations at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <optional>

#include "common/kit/field_options.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/kit/window_registry.h"
#include "common/services/errors.h"
#include "common/services/locks.h"
#include "common/services/permissions.h"
#include "common/services/record_writes.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "frame/main_window.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "price_fixture.h"
#include "price_tables/price_creation.h"
#include "price_tables/price_creation_window.h"
#include "price_tables/price_generation_window.h"
#include "price_tables/price_table_registration.h"
#include "price_tables/price_table_store.h"
#include "support/bounded_reads.h"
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
    // The same creation of the whole year in reais while another workstation holds the
    // table's lock, as a creation into the same table holds it: nothing is stored.
    void createWhileTheTableIsHeldElsewhere(frmMovQvTabPMC* d) {
        const auto other = fresh->connect();
        common::RecordLock held(*other, price_tables::PriceListLockTable,
                                padTo("01", 2) + pricetest::kUnit + "TB1  ",
                                price_tables::PriceListProgramId);
        ASSERT_TRUE(held.take());
        create(d, "R$", "01012024", "31122024",
               "0 registros incluídos.\n\nTabela de preços em uso por outro usuário, tente mais "
               "tarde");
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
    // The result is still shown: the creation is still offered.
    EXPECT_TRUE(w->cmdCalcular->isEnabled());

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

// The value fields are rewritten with five decimals after the comma and at most ten integer digits
// on leaving them: a value with more is refused with the field's message and stays as typed, never
// cut to its last ten digits; the refusal is replayed by "&Consultar". A small figure is rounded
// to the fifth decimal, half away from zero.
TEST_F(PriceGenerationTest, AValueTheFieldCannotHoldIsRefusedNeverCut) {
    const QString invalid = QStringLiteral("Valor inválido. Corrija e tente novamente.");
    struct Case {
        const char* typed;
        const char* shown;  // after leaving the field; empty: refused, kept as typed
    };
    for (const Case& c :
         {Case{"123456789012", ""}, Case{"10000000000", ""}, Case{"9999999999,999996", ""},
          Case{"-1", ""}, Case{"9999999999,99999", "9999999999,99999"},
          Case{"1234567890,5", "1234567890,50000"}, Case{"0", "0,00000"},
          // Below 0,0001 a double's own text takes the exponent form; the figure fits all
          // the same.
          Case{"0,00001", "0,00001"}, Case{"0,00005", "0,00005"}, Case{"0,00009", "0,00009"},
          Case{"0,0000999", "0,00010"}, Case{"0,0001", "0,00010"}, Case{"0,000005", "0,00001"}}) {
        for (QLineEdit* box : {w->txtValorInicial, w->txtValorFinal}) {
            SCOPED_TRACE(std::string(c.typed) + " in " + box->objectName().toStdString());
            // The lower bound at 0, so that any upper bound that fits is in order.
            w->txtValorInicial->setText(QStringLiteral("0"));
            const bool refused = QString::fromLatin1(c.shown).isEmpty();
            if (refused) dialogs->expectMessage(MsgAnswer::Ok, invalid);
            typeInto(box, QString::fromLatin1(c.typed));
            EXPECT_EQ(box->hasFocus(), refused);
            w->txtFamiliaInicial->setFocus();
            EXPECT_EQ(box->text(), refused ? QString::fromLatin1(c.typed) : c.shown);
            if (refused) {
                typeInto(w->txtTabPreco, "TB1");
                choose(w->txtTipoOrcInicial, 0);
                dialogs->expectMessage(MsgAnswer::Ok, invalid);
                click(w->cmdConsultar);
                EXPECT_TRUE(dialogs->allAnswered());
                EXPECT_FALSE(w->cmdImprimir->isEnabled());
            }
            box->setText(common::DecText5x19(box == w->txtValorInicial ? 0.0 : 9999999999.0));
        }
    }
}

// 20,10 plus 5 % is 21,105, stored as 21,11: the increment shown is what the price
// stored adds to the cost shown (1,01, not 1,00), in the grid, the printout and the
// price list.
TEST_F(PriceGenerationTest, ThePartsShownAddUpToThePriceStored) {
    percent(QStringLiteral("FB"), QStringLiteral("TB1"), QStringLiteral("01"), QStringLiteral("R$"),
            5, 0);
    unitBudget("C", "P9", "01", "20240110", 20.10, 4.02, 2.01);
    query();
    const QString row = "|P9|01|Item P9|10/01/2024|2,000|20,10|1,01|21,11|21,11|20240110";
    EXPECT_TRUE(gridRows().contains(row)) << gridRows().join(u'\n').toStdString();
    const QString printed = print();
    EXPECT_TRUE(printed.contains(QRegularExpression(QStringLiteral("P9 .* 20,10 +1,01 +21,11"))))
        << printed.toStdString();
    query();
    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    create(d, "R$", "01012024", "31122024", "4 registros incluídos.");
    EXPECT_TRUE(priceList("TB1").contains("P9|20240101|20241231|R$|21.11"))
        << priceList("TB1").join(u' ').toStdString();
}

// A price on a half of its last cent rounds as the decimal it is, half away from zero,
// as a spreadsheet's ROUND does: 1,30 plus 5 % is 1,365, just below the half in binary,
// and is priced 1,37, in the grid, the printout and the price list.
TEST_F(PriceGenerationTest, APriceOnAHalfCentRoundsAsItsDecimalAwayFromZero) {
    percent(QStringLiteral("FB"), QStringLiteral("TB1"), QStringLiteral("01"), QStringLiteral("R$"),
            5, 0);
    struct Case {
        const char* item;
        double cost;
        const char* row;    // the grid's row
        const char* price;  // in the price list
    };
    const Case cases[] = {
        {"P4", 0.70, "|P4|01|Item P4|10/01/2024|1,000|0,70|0,04|0,74|0,74|20240110", "0.74"},
        {"P5", 1.30, "|P5|01|Item P5|10/01/2024|1,000|1,30|0,07|1,37|1,37|20240110", "1.37"},
        {"P6", 1.90, "|P6|01|Item P6|10/01/2024|1,000|1,90|0,10|2,00|2,00|20240110", "2.00"},
        {"P7", 20.10, "|P7|01|Item P7|10/01/2024|1,000|20,10|1,01|21,11|21,11|20240110", "21.11"},
        {"P8", 1.29, "|P8|01|Item P8|10/01/2024|1,000|1,29|0,06|1,35|1,35|20240110", "1.35"},
    };
    for (const Case& c : cases) {
        item(QString::fromLatin1(c.item), QStringLiteral("FB"), QStringLiteral("MA"));
        budget("C", QString::fromLatin1(c.item), "01", "20240110", "001", 1, c.cost, 0, 0);
    }
    query();
    const QStringList rows = gridRows();
    const QString printed = print();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_TRUE(rows.contains(QString::fromLatin1(c.row))) << rows.join(u'\n').toStdString();
        const QStringList cells = QString::fromLatin1(c.row).split(u'|');
        EXPECT_TRUE(
            printed.contains(QRegularExpression(QStringLiteral("%1 .* %2 +%3 +%4(?![0-9])")
                                                    .arg(cells[1], cells[6], cells[7], cells[8]))))
            << printed.toStdString();
    }
    query();
    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    create(d, "R$", "01012024", "31122024", "8 registros incluídos.");
    const QStringList list = priceList("TB1");
    for (const Case& c : cases)
        EXPECT_TRUE(
            list.contains(QStringLiteral("%1|20240101|20241231|R$|%2")
                              .arg(QString::fromLatin1(c.item), QString::fromLatin1(c.price))))
            << list.join(u' ').toStdString();
}

// A page of the printout begins when its lines plus 2 reach the page's capacity; the
// heading counts 11 lines.
TEST_F(PriceGenerationTest, APageBeginsWhenItsLinesPlusTwoFillIt) {
    for (int n = 10; n < 90; ++n) {
        const QString code = QStringLiteral("Q%1").arg(n);
        item(code, QStringLiteral("FA"), QStringLiteral("MA"));
        unitBudget("C", code, "01", "20240110", n, n / 5.0, n / 10.0);
    }
    query();
    std::optional<platform::PrintJob> job;
    platform::setPrintSink([&](const platform::PrintJob& printed) { job = printed; });
    print();
    ASSERT_TRUE(job.has_value());
    common::ReportPage probe(*job);
    probe.setFont();
    probe.centre();
    const int rowsOnFirst = probe.linesPerPage() - 2 - 11;
    const QStringList rows = gridRows();
    ASSERT_GT(rows.size(), rowsOnFirst + 1);
    const auto itemOf = [&](int gridRow) { return rows[gridRow - 1].section(u'|', 1, 1); };
    ASSERT_GE(job->pages().size(), 2u);
    const QString first = job->pageLines(0).join(u'\n');
    const QString second = job->pageLines(1).join(u'\n');
    EXPECT_TRUE(first.contains(itemOf(rowsOnFirst) + u' ')) << itemOf(rowsOnFirst).toStdString();
    EXPECT_FALSE(first.contains(itemOf(rowsOnFirst + 1) + u' '));
    EXPECT_TRUE(second.contains(itemOf(rowsOnFirst + 1) + u' '));
}

// An item in two sales families gets a row under each, priced by each family's index
// lines; the price table takes one price per item and period.
// The value boxes show their numbers as every number is shown, with the decimal
// comma: as the window opens, after a value typed, and after "Limpar".
TEST_F(PriceGenerationTest, TheValueBoxesShowTheDecimalComma) {
    EXPECT_EQ(w->txtValorInicial->text(), "0,00000");
    EXPECT_EQ(w->txtValorFinal->text(), "9999999999,99999");
    struct Case {
        const char *typed, *shown;
    };
    const Case cases[] = {{"100", "100,00000"},
                          {"2,5", "2,50000"},
                          {"1/3", "1/3"},
                          {"1234567,123456", "1234567,12346"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs->acceptAllMessages();
        w->txtValorInicial->setFocus();
        w->txtValorInicial->selectAll();
        QTest::keyClicks(w->txtValorInicial, QString::fromUtf8(c.typed));
        w->txtValorFinal->setFocus();
        EXPECT_EQ(w->txtValorInicial->text(), c.shown);
    }
    dialogs->acceptAllMessages(false);
    click(w->cmdLimpar);
    EXPECT_EQ(w->txtValorInicial->text(), "0,00000");
    EXPECT_EQ(w->txtValorFinal->text(), "9999999999,99999");
}

TEST_F(PriceGenerationTest, AnItemInTwoSalesFamiliesIsPricedUnderEach) {
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}, {padTo("P1", 16), padTo("FB", 10)});
    percent(QStringLiteral("FB"), QStringLiteral("TB1"), QStringLiteral("01"), QStringLiteral("R$"),
            20, 0);
    query();
    EXPECT_EQ(gridRows(),
              (QStringList{
                  "FA|||Familia A||||||0|",
                  "|P1|01|Item P1|15/01/2024|2,000|100,00|23,00|123,00|123,00|20240115",
                  "|P2|01|Item P2|10/01/2024|2,000|50,00|15,50|65,50|65,50|20240110",
                  "|P3|01|Item P3|10/01/2024|2,000|900,00|143,00|1.043,00|1043,00|20240110",
                  "|||||||||0|",
                  "FB|||Familia B||||||0|",
                  "|P1|01|Item P1|15/01/2024|2,000|100,00|20,00|120,00|120,00|20240115",
              }));
    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    create(d, "R$", "01072024", "31122024",
           "3 registros incluídos.\n\nItens não incluídos:\nP1 - já possui preço em vigência que "
           "coincide com o período informado");
    EXPECT_EQ(priceList("TB1"), (QStringList{
                                    "P1|20240701|20241231|R$|123.00",
                                    "P2|20240701|20241231|R$|65.50",
                                    "P3|20240701|20241231|R$|1043.00",
                                }));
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

// A grid too small for every item reads the items it can show and one more, counting
// only those in the value range: read on until that many are in it, so that a cut result
// never passes for a whole one that could become a price table.
TEST_F(PriceGenerationTest, AGridThatCannotHoldEveryItemReadsOnlyWhatItShows) {
    // Unit costs in reais: P1 100, P2 50, P3 900 and these, the odd ones below 60.
    const std::pair<const char*, double> more[] = {{"P4", 40},  {"P5", 70}, {"P6", 30},
                                                   {"P7", 200}, {"P8", 20}, {"P9", 300}};
    for (const auto& [code, cost] : more) {
        const QString item = QString::fromLatin1(code);
        if (item != u"P9")
            this->item(item, QStringLiteral("FA"), QStringLiteral("MA"));
        else
            insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
                   {padTo("P9", 16), padTo("FA", 10)});
        unitBudget("C", code, "01", "20240110", cost, cost / 5, cost / 10);
    }
    typeInto(w->txtValorInicial, "60");
    query();
    const QStringList all = gridRows();
    ASSERT_EQ(all.size(), 6) << all.join(u'\n').toStdString();
    EXPECT_TRUE(all[5].startsWith("|P9|01|")) << all[5].toStdString();
    ASSERT_TRUE(w->cmdCalcular->isEnabled());
    const int columns = w->result().cols();
    for (const int fit : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(fit);
        const QStringList sent =
            consultCut(w->cmdConsultar, fit, columns, QStringLiteral("ADFIT_FAM_VENDA"),
                       {common::InquiryCapacityMessage});
        EXPECT_EQ(gridRows(), all.mid(0, fit));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        EXPECT_FALSE(w->cmdCalcular->isEnabled());
        EXPECT_TRUE(testsupport::EveryReadBounded(sent));
    }
}

// While another workstation creates into the same price table (its lock on the table
// held), the creation waits a moment, then stores nothing and says so.
TEST_F(PriceGenerationTest, ATableInUseByAnotherWorkstationStoresNothing) {
    query();
    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    createWhileTheTableIsHeldElsewhere(d);
    EXPECT_TRUE(priceList("TB1").isEmpty());
    // Given back, the same creation stores every item and leaves no lock behind.
    create(d, "R$", "01012024", "31122024", "3 registros incluídos.");
    EXPECT_EQ(priceList("TB1").size(), 3);
    EXPECT_EQ(db().read("SELECT COUNT(*) FROM GRLALOCK").value(0, 0).toInt(), 0);
}

// The right to 2.4 revoked at another workstation while the creation dialog is open:
// "&Incluir", which works under the generation's right, says so, the price list gets
// nothing and no lock stays; given back, the same creation stores the prices.
TEST_F(PriceGenerationTest, ARevokedRightStoresNoPriceFromTheCreation) {
    query();
    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->writeRight().value_or(0), 24);
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString grant =
        QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO) VALUES (?, ?, ?)");
    // His rows now hold the heading above 24 but not 24 itself.
    admin->execute(grant, {QStringLiteral("01"), padTo("ADMIN", 15), padTo("2", 8)});
    create(d, "R$", "01012024", "31122024", common::RightWithdrawnMessage);
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(priceList("TB1").isEmpty());
    EXPECT_EQ(db().read("SELECT COUNT(*) FROM GRLALOCK").value(0, 0).toInt(), 0);

    admin->execute(grant, {QStringLiteral("01"), padTo("ADMIN", 15), padTo("24", 8)});
    create(d, "R$", "01012024", "31122024", "3 registros incluídos.");
    EXPECT_EQ(priceList("TB1").size(), 3);
}

// A creation dialog standing by itself (no main window) goes with the generation that
// opened it.
TEST_F(PriceGenerationTest, TheCreationGoesWithItsGeneration) {
    query();
    const QPointer<frmMovQvTabPMC> d = openCreation();
    ASSERT_FALSE(d.isNull());
    window.reset();
    w = nullptr;
    EXPECT_TRUE(d.isNull());
}

// The register's refusal to delete a table that has prices and the creation's refusal of
// a table in use are two messages; in one program each says its own.
TEST_F(PriceGenerationTest, TheRegisterAndTheCreationEachGiveTheirOwnRefusal) {
    price("TB1", "P2", "20240101", "20240630", "R$", 60);
    price_tables::PriceTableStore store(db(), padTo("01", 2), pricetest::kUnit);
    const common::WriteResult refused = store.remove(QStringLiteral("TB1  "));
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.message,
              "Tabela de preço não pode ser excluída, há registros associados a ele.");
    query();
    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    createWhileTheTableIsHeldElsewhere(d);
}

// Two workstations creating overlapping periods of the same items, one after the other:
// whoever comes second skips what the first stored, in every batch, and an item listed
// twice by the generation is stored once.
TEST_F(PriceGenerationTest, TwoWorkstationsLeaveNoOverlap) {
    const auto p = [](const char* item, double value) {
        return price_tables::PriceToStore{padTo(item, 16), value, "20240115"};
    };
    const auto same = [](const QString&, const QString&, double v, const QString&) { return v; };
    const auto other = fresh->connect();
    price_tables::PriceListWriter first(db(), "01", pricetest::kUnit);
    price_tables::PriceListWriter second(*other, "01", pricetest::kUnit);
    const price_tables::NewPrices january{"TB1", "R$", "R$", "20240101", "20240131"};
    const price_tables::NewPrices overlapping{"TB1", "R$", "R$", "20240131", "20240229"};

    // The second workstation has stored P2 and P4 before the first one runs.
    price_tables::CreationResult r = second.create(overlapping, {p("P2", 20), p("P4", 40)}, same);
    EXPECT_EQ(r.included, 2);
    for (const int batch : {1, 2, 100}) {
        SCOPED_TRACE(batch);
        db().execute("DELETE FROM VNDATITM WHERE ATITM_DATA_INICIAL = '20240101'");
        r = first.create(january, {p("P3", 30), p("P2", 21), p("P1", 10), p("P3", 31), p("P4", 41)},
                         same, 1, 0, batch);
        EXPECT_EQ(r.included, 2);
        EXPECT_FALSE(r.tableInUse);
        EXPECT_FALSE(r.stoppedLocked);
        QStringList skipped;
        for (const auto& s : r.skipped) skipped << s.item.trimmed() + " " + s.reason;
        EXPECT_EQ(skipped, (QStringList{"P2 " + price_tables::OverlapReason,
                                        "P3 " + price_tables::OverlapReason,
                                        "P4 " + price_tables::OverlapReason}));
        EXPECT_EQ(priceList("TB1"), (QStringList{
                                        "P1|20240101|20240131|R$|10.00",
                                        "P2|20240131|20240229|R$|20.00",
                                        "P3|20240101|20240131|R$|30.00",
                                        "P4|20240131|20240229|R$|40.00",
                                    }));
    }
    EXPECT_EQ(db().read("SELECT COUNT(*) FROM GRLALOCK").value(0, 0).toInt(), 0);
}

// A budget value that is no number (NaN on PostgreSQL, an infinity on SQLite) or NULL
// leaves the item without a price: its row keeps its codes but shows no cost, increment
// or price, the message after the query names the item and the column, and the
// creation lists it, with an item priced below zero, and stores nothing for them.
TEST_F(PriceGenerationTest, AnItemWhoseCostIsUnknownIsNamedAndNeverPriced) {
    item(QStringLiteral("P5"), QStringLiteral("FA"), QStringLiteral("MA"));
    unitBudget("C", "P5", "01", "20240110", 10, 2, 1);
    // FB's one index line takes three times the cost off: P9's price is below zero.
    percent(QStringLiteral("FB"), QStringLiteral("TB1"), QStringLiteral("01"), QStringLiteral("R$"),
            -300, 0);
    unitBudget("C", "P9", "01", "20240110", 10, 2, 1);
    const QString bad = invalidNumberSql();
    const QString shown = db().isSqlite() ? QStringLiteral("Infinito") : QStringLiteral("NaN");
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = ") + bad +
                     QStringLiteral(" WHERE AORCA_COD_ITEM = ? AND AORCA_COMPONENTE = '002'"),
                 {padTo("P1", 16)});
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = NULL "
                                "WHERE AORCA_COD_ITEM = ? AND AORCA_COMPONENTE = '001'"),
                 {padTo("P5", 16)});
    const QString p1 = QStringLiteral("Número inválido (") + shown +
                       QStringLiteral(
                           ") na coluna ORCAORCA.AORCA_VALOR_UNI_01 do item P1, "
                           "componente 002");
    const QString p5 = QStringLiteral(
        "Valor nulo na coluna ORCAORCA.AORCA_VALOR_UNI_01 do item P5, componente 001");
    dialogs->expectMessage(MsgAnswer::Ok, p1 + u'\n' + p5);
    query();
    EXPECT_EQ(gridRows(),
              (QStringList{
                  "FA|||Familia A||||||0|",
                  "|P1|01|Item P1|15/01/2024|2,000|||||20240115",
                  "|P2|01|Item P2|10/01/2024|2,000|50,00|15,50|65,50|65,50|20240110",
                  "|P3|01|Item P3|10/01/2024|2,000|900,00|143,00|1.043,00|1043,00|20240110",
                  "|P5|01|Item P5|10/01/2024|2,000|||||20240110",
                  "|||||||||0|",
                  "FB|||Familia B||||||0|",
                  "|P9|01|Item P9|10/01/2024|2,000|10,00|-30,00|-20,00|-20,00|20240110",
              }));
    EXPECT_TRUE(w->cmdCalcular->isEnabled());

    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    create(d, "R$", "01072024", "31122024",
           QStringLiteral("2 registros incluídos.\n\nItens não incluídos:\nP1 - ") + p1 +
               QStringLiteral("\nP5 - ") + p5 +
               QStringLiteral("\nP9 - preço calculado negativo (-20,00)"));
    EXPECT_EQ(priceList("TB1"), (QStringList{
                                    "P2|20240701|20241231|R$|65.50",
                                    "P3|20240701|20241231|R$|1043.00",
                                }));
}

// A converted price the column cannot hold is refused and listed; a negative one is
// stored as zero and counted; in batches of any size.
TEST_F(PriceGenerationTest, APriceTooLargeIsListedAndANegativeOneStoredAsZero) {
    const auto p = [](const char* item, double value) {
        return price_tables::PriceToStore{padTo(item, 16), value, "20240115"};
    };
    const auto same = [](const QString&, const QString&, double v, const QString&) { return v; };
    price_tables::PriceListWriter writer(db(), "01", pricetest::kUnit);
    const price_tables::NewPrices january{"TB1", "R$", "R$", "20240101", "20240131"};
    for (const int batch : {1, 100}) {
        SCOPED_TRACE(batch);
        db().execute("DELETE FROM VNDATITM");
        const price_tables::CreationResult r = writer.create(
            january, {p("P1", 10), p("P2", -3), p("P3", 10000000000.0), p("P4", 9999999999.99)},
            same, 1, 0, batch);
        EXPECT_EQ(price_tables::CreationMessage(r),
                  "3 registros incluídos.\n1 preço negativo gravado como zero.\n\n"
                  "Itens não incluídos:\nP3 - preço maior que o valor aceito pela tabela de "
                  "preços");
        EXPECT_EQ(priceList("TB1"), (QStringList{
                                        "P1|20240101|20240131|R$|10.00",
                                        "P2|20240101|20240131|R$|0.00",
                                        "P4|20240101|20240131|R$|9999999999.99",
                                    }));
    }
}

// A row locked in the database while a batch is stored: the locked warning, that batch
// rolled back and the run ended; the batches before it stay and are counted.
// A row locked in the database (another connection's open insert of an item of the
// run) ends the run, and nothing of it stays: not the batch before either.
TEST_F(PriceGenerationTest, ARowLockedInTheDatabaseEndsTheRunWithNothingStored) {
    // On a file database the run holds the whole file from its first write: no other
    // connection can lock a row under it.
    if (db().isSqlite()) GTEST_SKIP() << "a row lock of the server";
    const auto p = [](const char* item, double value) {
        return price_tables::PriceToStore{padTo(item, 16), value, "20240115"};
    };
    const auto other = fresh->connect();
    db().setLockTimeout(200);
    // Before the second batch another connection writes the price list and keeps its
    // transaction open.
    bool blocked = false;
    const auto blocking = [&](const QString&, const QString&, double v, const QString&) {
        if (v == 20.0 && !blocked) {
            blocked = true;
            other->begin();
            other->execute(
                "INSERT INTO VNDATITM (ATITM_EMPRESA, ATITM_UNIDADE, ATITM_COD_ITEM, "
                "ATITM_TABELA_PRECO, ATITM_DATA_INICIAL, ATITM_DATA_FIN, ATITM_MOEDA, "
                "ATITM_VALOR) VALUES ('01', ?, ?, 'TB1  ', '20240101', '20240131', "
                "'R$   ', 1)",
                {pricetest::kUnit, padTo("P2", 16)});
        }
        return v;
    };
    price_tables::PriceListWriter writer(db(), "01", pricetest::kUnit);
    const price_tables::CreationResult r =
        writer.create({"TB1", "R$", "R$", "20240101", "20240131"},
                      {p("P1", 10), p("P2", 20), p("P3", 30)}, blocking, 1, 0, 1);
    other->rollback();
    EXPECT_TRUE(r.stoppedLocked);
    EXPECT_EQ(price_tables::CreationMessage(r), "0 registros incluídos.");
    EXPECT_TRUE(priceList("TB1").isEmpty());
    EXPECT_EQ(db().read("SELECT COUNT(*) FROM GRLALOCK").value(0, 0).toInt(), 0);
}

// A run that fails after whole batches (here the database refuses the third item, as
// a crash or a cut connection would end it) leaves the table as it was, and a second
// run stores every item with nothing to tell of the first.
TEST_F(PriceGenerationTest, ACreationEndedMidwayLeavesNothingOfItself) {
    const auto p = [](const char* item, double value) {
        return price_tables::PriceToStore{padTo(item, 16), value, "20240115"};
    };
    const auto same = [](const QString&, const QString&, double v, const QString&) { return v; };
    if (db().isPostgres()) {
        db().execute(
            "CREATE FUNCTION fail_price() RETURNS trigger AS $$ BEGIN "
            "IF NEW.ATITM_COD_ITEM LIKE 'P30%' THEN RAISE EXCEPTION 'falha simulada'; END IF; "
            "RETURN NEW; END $$ LANGUAGE plpgsql");
        db().execute(
            "CREATE TRIGGER fail_price BEFORE INSERT ON VNDATITM FOR EACH ROW EXECUTE "
            "FUNCTION fail_price()");
    } else {
        db().execute(
            "CREATE TRIGGER fail_price BEFORE INSERT ON VNDATITM WHEN NEW.ATITM_COD_ITEM "
            "LIKE 'P30%' BEGIN SELECT RAISE(ABORT, 'falha simulada'); END");
    }
    const std::vector<price_tables::PriceToStore> prices{p("P1", 10.01), p("P2-LONGO", 20.5),
                                                         p("P30", 1.0 / 3.0), p("P4", 40)};
    price_tables::PriceListWriter writer(db(), "01", pricetest::kUnit);
    const price_tables::NewPrices what{"TB1", "R$", "R$", "20240101", "20240131"};
    EXPECT_ANY_THROW(writer.create(what, prices, same, 1, 0, 2));
    EXPECT_TRUE(priceList("TB1").isEmpty());
    EXPECT_EQ(db().read("SELECT COUNT(*) FROM GRLALOCK").value(0, 0).toInt(), 0);

    db().execute("DROP TRIGGER fail_price" + QString(db().isPostgres() ? " ON VNDATITM" : ""));
    const price_tables::CreationResult r = writer.create(what, prices, same, 1, 0, 2);
    EXPECT_EQ(price_tables::CreationMessage(r), "4 registros incluídos.");
    EXPECT_EQ(priceList("TB1").size(), 4);
}

// The register deleted the table on another workstation after the creation's dialog
// had checked it: the creation finds it gone under the lock and stores nothing.
TEST_F(PriceGenerationTest, ATableDeletedElsewhereAfterItsCheckGetsNoPrices) {
    const auto p = [](const char* item, double value) {
        return price_tables::PriceToStore{padTo(item, 16), value, "20240115"};
    };
    const auto same = [](const QString&, const QString&, double v, const QString&) { return v; };
    const auto other = fresh->connect();
    price_tables::PriceTableStore elsewhere(*other, "01", pricetest::kUnit);
    ASSERT_TRUE(elsewhere.remove("TB1").ok());
    price_tables::PriceListWriter writer(db(), "01", pricetest::kUnit);
    const price_tables::CreationResult r = writer.create(
        {"TB1", "R$", "R$", "20240101", "20240131"}, {p("P1", 10), p("P2", 20)}, same);
    EXPECT_EQ(price_tables::CreationMessage(r),
              "0 registros incluídos.\n\nTabela de preços não cadastrada. Verifique e corrija");
    EXPECT_TRUE(priceList("TB1").isEmpty());
    EXPECT_EQ(db().read("SELECT COUNT(*) FROM VNDATITM").value(0, 0).toInt(), 0);
}

// What Qt warns while a test runs.
QStringList& warnings() {
    static QStringList list;
    return list;
}
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) warnings() << text;
}

// "Sair" with the creation dialog open over the generation in the main window: every
// window closes without the area being asked to activate one no longer in it.
TEST_F(PriceGenerationTest, SairWithTheCreationOpenClosesEveryWindowQuietly) {
    price_tables::RegisterWindows();
    auto main = std::make_unique<frame::mdiMain>();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->menuItem(QStringLiteral("mnuMovQvTabPM"))->trigger();
    w = qobject_cast<frmMovQvTabPM*>(main->openWindow(QStringLiteral("frmMovQvTabPM")));
    ASSERT_NE(w, nullptr);
    query();
    ASSERT_NE(openCreation(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 2);
    dialogs->acceptAllMessages();
    warnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    main->menuItem(QStringLiteral("mnuSai"))->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(warnings().join(u'\n').contains("setActiveSubWindow"))
        << warnings().join(u'\n').toStdString();
}

}  // namespace

// A budget type changed after a query, by a letter typed into its list, leaves no result
// of the other type on screen: "Imprimir", "Gera Arq." and the creation are off until the
// type shown is queried, and the creation then stores that type's prices. Each press of
// the letter reaches the next entry that starts with it, however quickly they follow.
TEST_F(PriceGenerationTest, ATypeChangedAfterAQueryLeavesNoPriceOfAnotherTypeToStore) {
    unitBudget("M", "P1", "01", "20240115", 70, 14, 7);
    unitBudget("P", "P1", "01", "20240115", 90, 18, 9);
    typeInto(w->txtTabPreco, "TB1");
    QComboBox* types = w->txtTipoOrcInicial;
    choose(types, 0);
    // "c" twice at once: "Custo Médio", then "Custo Padrão".
    types->setFocus();
    QTest::keyClick(types, Qt::Key_C);
    EXPECT_EQ(types->currentText(), "Custo Médio");
    QTest::keyClick(types, Qt::Key_C);
    EXPECT_EQ(types->currentText(), "Custo Padrão");
    QTest::keyClick(types, Qt::Key_Up);
    ASSERT_EQ(types->currentText(), "Custo Médio");
    click(w->cmdConsultar);
    ASSERT_TRUE(w->cmdCalcular->isEnabled());
    const QStringList average = gridRows();
    ASSERT_EQ(average.size(), 2);

    types->setFocus();
    QTest::keyClick(types, Qt::Key_C);
    EXPECT_EQ(types->currentText(), "Custo Padrão");
    EXPECT_FALSE(w->cmdCalcular->isEnabled());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
    EXPECT_FALSE(grid()->isVisible());

    click(w->cmdConsultar);
    const QStringList standard = gridRows();
    ASSERT_EQ(standard.size(), 2);
    EXPECT_NE(standard, average);
    QString price = standard[1].section(u'|', 9, 9);
    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    create(d, "R$", "01012024", "31122024", "1 registro incluído.");
    EXPECT_EQ(priceList("TB1"),
              QStringList{QStringLiteral("P1|20240101|20241231|R$|") + price.replace(u',', u'.')});
}

// The creation stores into another price table picked with F2 on "Tab. Preços", which
// takes no typing; the pick runs the table's check, and "&Limpar" keeps the table picked.
TEST_F(PriceGenerationTest, TheCreationStoresIntoATablePickedWithF2) {
    insert("GRLATAPR", {"EMPRESA", "UNIDADE", "TABELA_PRECO", "DESC_TAB_PRECO"},
           {"01", pricetest::kUnit, "TB2  ", "Tabela de verao"});
    query();
    frmMovQvTabPMC* d = openCreation();
    ASSERT_NE(d, nullptr);
    // Typed into, it keeps the generation's table.
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(d->window()));
    d->txtTabPreco->setFocus();
    ASSERT_TRUE(d->txtTabPreco->hasFocus());
    QTest::keyClicks(d->txtTabPreco, "XY");
    EXPECT_EQ(d->txtTabPreco->text(), "TB1  ");
    QString caption;
    common::pickers().pickList = [&caption](QWidget*) {
        caption = common::ctx().lookupCaption;
        return std::optional<QString>(QStringLiteral("TB2  "));
    };
    QTest::keyClick(d->txtTabPreco, Qt::Key_F2);
    EXPECT_EQ(caption, "Selecione uma Tabela de Preços");
    EXPECT_EQ(d->txtTabPreco->text(), "TB2  ");
    EXPECT_EQ(d->lblDescricao->text(), "Tabela de verao");
    EXPECT_TRUE(d->txtMoeda->hasFocus());
    click(d->cmdLimpar);
    EXPECT_EQ(d->txtTabPreco->text(), "TB2  ");
    create(d, "R$", "01012024", "31122024", "3 registros incluídos.");
    EXPECT_EQ(priceList("TB2"), (QStringList{
                                    "P1|20240101|20241231|R$|123.00",
                                    "P2|20240101|20241231|R$|65.50",
                                    "P3|20240101|20241231|R$|1043.00",
                                }));
    EXPECT_TRUE(priceList("TB1").isEmpty());
}
