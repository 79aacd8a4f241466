// Budgeted cost against invoiced value (frmConQvOrcCF) and against sales-order value
// (frmConQvOrcCP) as a user works with them: the type chosen, the ranges typed,
// "Consultar", then what the grid shows, what the printer received, the export and
// the messages of refused parameters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <tuple>

#include "common/services/session.h"
#include "comparison_fixture.h"
#include "comparisons/invoice_value_window.h"
#include "comparisons/order_value_window.h"
#include "support/bounded_reads.h"
#include "support/window_driver.h"

using common::padTo;
using comparisons::frmConQvOrcCF;
using comparisons::frmConQvOrcCP;
using platform::MsgAnswer;
using testsupport::click;
using testsupport::joined;

namespace {

const QColor Red(255, 0, 0);

// A grid row of the sales comparisons from its non-empty cells.
QString row(std::initializer_list<std::pair<int, QString>> cells) {
    QStringList out(10, QString());
    for (const auto& [c, text] : cells) out[c] = text;
    return out.join(u'|');
}

const QString FamilyA = row({{0, "FA"}, {9, "Familia A"}});
const QString FamilyB = row({{0, "FB"}, {9, "Familia B"}});
const QString BlankRow = row({});

class SalesValueTest : public comparisontest::ComparisonFixture {
  protected:
    void SetUp() override {
        ComparisonFixture::SetUp();
        // S1, S2 (inactive) and S4, S5 of family A; S3 of family B.
        item("S1", "FA", "MA");
        item("S2", "FA", "MA", "01", "IN");
        item("S3", "FB", "MB");
        item("S4", "FA", "MA");
        item("S5", "FA", "MA");
        // S1: 12 a unit from January (10 + 2), 15 from June; the March budget holds
        // only a line of quantity 0, which is no budget.
        budget("M", "S1", "01", "20240101", "001", 2, 20, 4, 2);
        budget("M", "S1", "01", "20240101", "002", 1, 2, 1, 1);
        budget("M", "S1", "01", "20240301", "001", 0, 50, 5, 5);
        budget("M", "S1", "01", "20240601", "001", 1, 15, 3, 1);
        // Another type is not read.
        budget("P", "S1", "01", "20240101", "001", 1, 99, 9, 9);
        // S2's budget costs nothing.
        budget("M", "S2", "01", "20240101", "001", 1, 0, 0, 0);
        budget("M", "S3", "01", "20240101", "001", 1, 40, 8, 4);
        // S4's only budget is later than its sales.
        budget("M", "S4", "01", "20240701", "001", 1, 5, 1, 1);
        insert("GRLAMOED", {"AMOED_CODIGO", "AMOED_DESCRICAO"}, {"R$   ", "Real"});
        insert("GRLAMOED", {"AMOED_CODIGO", "AMOED_DESCRICAO"}, {"US$  ", "Dolar"});
        insert("GRLAMOED", {"AMOED_CODIGO", "AMOED_DESCRICAO"}, {"JPY  ", "Iene"});
        // The rates against the common base: R$ 1, US$ 5 (no rate of the yen).
        insert("GRLACOTA", {"ACOTA_MOEDA_COTA", "ACOTA_DATA_COTA", "ACOTA_VALOR_COTA"},
               {"R$   ", "20240101", 1.0});
        insert("GRLACOTA", {"ACOTA_MOEDA_COTA", "ACOTA_DATA_COTA", "ACOTA_VALOR_COTA"},
               {"US$  ", "20240101", 5.0});
        for (const auto& [type, code, name] :
             {std::tuple{"C", "00001", "Cliente Um"}, std::tuple{"C", "00002", "Cliente Dois"},
              std::tuple{"F", "00003", "Fornecedor Tres"}})
            insert("SUPAEMPR", {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_RAZAO_SOCIAL"},
                   {type, code, name});
    }

    // An invoice of the company and unit with its lines (item, value, quantity).
    struct Line {
        QString item;
        double value, quantity;
    };
    void invoice(const QString& number, const QString& date, const QString& customer,
                 std::initializer_list<Line> lines, const QString& flag = QStringLiteral("K"),
                 const QString& kind = QStringLiteral("S")) {
        insert(
            "VNDANFCD",
            {"ANFCD_EMPRESA", "ANFCD_UNIDADE", "ANFCD_TIPO_NOTA", "ANFCD_NUM_NOTA",
             "ANFCD_FLAG_NOTA", "ANFCD_DATA_EMISSAO", "ANFCD_TIPO_EMPR", "ANFCD_CLIENTE"},
            {"01", reporttest::kUnit, kind, number, flag, date, customer.left(1), customer.mid(1)});
        int n = 0;
        for (const Line& l : lines)
            insert("VNDANFLN",
                   {"ANFLN_EMPRESA", "ANFLN_UNIDADE", "ANFLN_TIPO_NOTA", "ANFLN_NUM_NOTA",
                    "ANFLN_LINHA_NOTA", "ANFLN_PRODUTO", "ANFLN_REVISAO", "ANFLN_VALOR_LINHA",
                    "ANFLN_QTD_ENTR"},
                   {"01", reporttest::kUnit, kind, number,
                    QStringLiteral("%1").arg(++n, 4, 10, QChar(u'0')), padTo(l.item, 16), "01",
                    l.value, l.quantity});
    }

    // A sales order of one line of an item with its value rows.
    struct Value {
        QString status, date, currency;
        QVariant ordered, discount = 0.0, further = 0.0;
    };
    void order(const QString& number, const QString& customer, const QString& item,
               std::initializer_list<Value> values) {
        insert(
            "VNDAPECD",
            {"APECD_EMPRESA", "APECD_UNIDADE", "APECD_PEDIDO", "APECD_TIPO_CLI", "APECD_CLIENTE"},
            {"01", reporttest::kUnit, number, customer.left(1), customer.mid(1)});
        insert("VNDAPEIT",
               {"APEIT_EMPRESA", "APEIT_UNIDADE", "APEIT_PEDIDO", "APEIT_LINHA", "APEIT_COD_ITEM",
                "APEIT_REV_ITEM"},
               {"01", reporttest::kUnit, number, "0001", padTo(item, 16), "01"});
        for (const Value& v : values)
            insert("VNDAPEPC",
                   {"APEPC_EMPRESA", "APEPC_UNIDADE", "APEPC_PEDIDO", "APEPC_LINHA", "APEPC_STATUS",
                    "APEPC_DATA_CONTR", "APEPC_MOEDA", "APEPC_VALOR_ENC", "APEPC_VLR_DESCONTO",
                    "APEPC_VALOR_1", "APEPC_VALOR_2", "APEPC_VALOR_3", "APEPC_VALOR_4",
                    "APEPC_VALOR_5"},
                   {"01", reporttest::kUnit, number, "0001", v.status, v.date, padTo(v.currency, 5),
                    v.ordered, v.discount, v.further, QVariant(), 0.0, 0.0, 0.0});
    }

    template <class W>
    W* openWith(int type = 0) {
        W* w = open<W>();
        choose(w->txtTipoOrcInicial, type);
        return w;
    }
};

TEST_F(SalesValueTest, InvoicedValueDayByDayAgainstTheBudgetInForce) {
    // 10/05: two invoices to two customers, one row: (100 + 60) / (4 + 4) = 20.
    invoice("0000000001", "20240510", "C00001", {{"S1", 100, 4}, {"S2", 10, 1}});
    invoice("0000000002", "20240510", "C00002", {{"S1", 60, 4}});
    // 15/06 at 15; 20/06 quantities adding up to 0: no unit value.
    invoice("0000000003", "20240615", "C00001", {{"S1", 30, 2}, {"S3", 30, 1}});
    invoice("0000000004", "20240620", "C00001", {{"S1", 50, 1}});
    invoice("0000000005", "20240620", "C00002", {{"S1", 10, -1}});
    // Left out: an invoice of another flag, an entry invoice, a party outside the
    // range, an item whose budget is later, an item without budget.
    invoice("0000000006", "20240510", "C00001", {{"S1", 999, 1}}, "X");
    invoice("0000000007", "20240510", "C00001", {{"S1", 999, 1}}, "K", "E");
    invoice("0000000008", "20240510", "X00004", {{"S1", 999, 1}});
    invoice("0000000009", "20240510", "C00001", {{"S4", 10, 1}, {"S5", 10, 1}});

    auto* w = open<frmConQvOrcCF>();
    EXPECT_TRUE(w->caption().startsWith("Compara Custos Orçados x Valor Faturado - "));
    // A fresh window asks for the type first.
    dialogs->expectMessage(MsgAnswer::Ok, "Tipo de orçamento inválido, verifique e corrija");
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    choose(w->txtTipoOrcInicial, 0);  // Custo Médio
    EXPECT_EQ(QApplication::focusWidget(), w->txtInicial);
    click(w->cmdConsultar);
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    const QStringList captions = gridRows(0).mid(0, 2);
    EXPECT_EQ(captions[0], row({{0, "Família"},
                                {1, "Produto"},
                                {2, "Rv"},
                                {3, "Data Orc."},
                                {4, "Emissão NF"},
                                {5, "R$"},
                                {6, "R$"},
                                {7, "R$"},
                                {8, "%"},
                                {9, "Descrição"}}));
    EXPECT_EQ(captions[1],
              row({{5, "Custo Orçado"}, {6, "Valor Fat."}, {7, "Margem"}, {8, "Margem"}}));
    const QStringList all = {
        FamilyA,
        row({{1, "S1"},
             {2, "01"},
             {3, "01/01/2024"},
             {4, "10/05/2024"},
             {5, "12,00"},
             {6, "20,00"},
             {7, "8,00"},
             {8, "66,67"},
             {9, "Item S1"}}),
        row({{1, "S1"},
             {2, "01"},
             {3, "01/06/2024"},
             {4, "15/06/2024"},
             {5, "15,00"},
             {6, "15,00"},
             {7, "0,00"},
             {8, "0,00"},
             {9, "Item S1"}}),
        row({{1, "S1"},
             {2, "01"},
             {3, "01/06/2024"},
             {4, "20/06/2024"},
             {5, "15,00"},
             {9, "Item S1"}}),
        BlankRow,
        row({{1, "S2"},
             {2, "01"},
             {3, "01/01/2024"},
             {4, "10/05/2024"},
             {5, "0,00"},
             {6, "10,00"},
             {7, "10,00"},
             {8, "0,00"},
             {9, "Item S2"}}),
        BlankRow,
        FamilyB,
        row({{1, "S3"},
             {2, "01"},
             {3, "01/01/2024"},
             {4, "15/06/2024"},
             {5, "40,00"},
             {6, "30,00"},
             {7, "-10,00"},
             {8, "-25,00"},
             {9, "Item S3"}}),
    };
    EXPECT_EQ(joined(gridRows(2)), joined(all));
    platform::Grid* g = grid();
    EXPECT_TRUE(g->cellFontBold(2, 0));
    EXPECT_TRUE(g->cellFontBold(3, 1));
    EXPECT_TRUE(g->cellFontBold(4, 1));
    EXPECT_EQ(g->cellForeColor(7, 1), Red);
    EXPECT_EQ(g->cellForeColor(7, 9), Red);
    EXPECT_NE(g->cellForeColor(3, 1), Red);
    for (int c = 6; c <= 8; ++c) EXPECT_EQ(g->colWidth(c), g->colWidth(5)) << c;
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());
    EXPECT_TRUE(matchesExpected(QStringLiteral("invoice_value.txt"), print()));

    // The export holds what the grid shows.
    const QStringList file = exported();
    QStringList lines;
    for (const QString& line : file) lines << fields(line);
    EXPECT_TRUE(lines.contains("|S1|01|01/01/2024|10/05/2024|12,00|20,00|8,00|66,67|Item S1"))
        << lines.join('\n').toStdString();

    // The customer range: only C00002's invoice in May.
    w->txtTipoEmpresaFinal->setText("C");
    w->txtCodigoEmpresaInicial->setText("2");
    w->txtCodigoEmpresaFinal->setText("2");
    w->txtInicial->setText("01052024");
    w->txtFinal->setText("31052024");
    click(w->cmdConsultar);
    EXPECT_EQ(w->txtCodigoEmpresaInicial->text(), "00002");
    EXPECT_EQ(joined(gridRows(2)), joined({FamilyA, row({{1, "S1"},
                                                         {2, "01"},
                                                         {3, "01/01/2024"},
                                                         {4, "10/05/2024"},
                                                         {5, "12,00"},
                                                         {6, "15,00"},
                                                         {7, "3,00"},
                                                         {8, "25,00"},
                                                         {9, "Item S1"}})}));
    // The printout's heading tells what this query ran with, whatever is typed since.
    w->txtFamiliaInicial->setText("ZZ");
    const QString page = print();
    EXPECT_TRUE(page.contains("EMPRESA DE: C 00002 ATÉ C 00002")) << page.toStdString();
    EXPECT_TRUE(page.contains("EMISSÃO NF DE: 01/05/2024 ATÉ 31/05/2024")) << page.toStdString();
    EXPECT_FALSE(page.contains("FAMÍLIA DE : ZZ")) << page.toStdString();

    // Nothing in the ranges.
    w->txtFamiliaInicial->clear();
    w->txtProdutoInicial->setText("X");
    click(w->cmdConsultar);
    EXPECT_EQ(joined(gridRows(2)), joined({row({{0, "Sem movimento"}})}));
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
}

TEST_F(SalesValueTest, OrderValuesConvertedAndSummedPerContractDate) {
    // S1 on 10/05: two orders in R$ (100 and 200, one with a discount and further values),
    // one in US$ (10 at 5 = 50) and one in yen without rates (rate 1: 7).
    order("P1", "C00001", "S1",
          {{"A", "20240510", "R$", 90.0, 10.0, 20.0},
           {"C", "20240510", "R$", 999.0},
           {"S", "20240510", "R$", 999.0}});
    order("P2", "C00002", "S1", {{"A", "20240510", "R$", 200.0}, {"B", "20240510", "US$", 10.0}});
    order("P3", "C00002", "S1", {{"A", "20240510", "JPY", 7.0, QVariant(), QVariant()}});
    // S1 on 15/06 against the June budget; S3 in family B; S4 only before its budget.
    order("P4", "C00001", "S1", {{"A", "20240615", "R$", 300.0}});
    order("P5", "C00001", "S3", {{"A", "20240615", "R$", 30.0}});
    order("P6", "C00001", "S4", {{"A", "20240615", "R$", 30.0}});

    auto* w = openWith<frmConQvOrcCP>();
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(gridRows(0)[0].split('|')[4], "Contratual PV");
    EXPECT_EQ(gridRows(0)[1].split('|')[6], "Valor PV");
    const QStringList all = {
        FamilyA,
        // 100 + 200 + 50 + 7 = 357 against 12.
        row({{1, "S1"},
             {2, "01"},
             {3, "01/01/2024"},
             {4, "10/05/2024"},
             {5, "12,00"},
             {6, "357,00"},
             {7, "345,00"},
             {8, "2.875,00"},
             {9, "Item S1"}}),
        row({{1, "S1"},
             {2, "01"},
             {3, "01/06/2024"},
             {4, "15/06/2024"},
             {5, "15,00"},
             {6, "300,00"},
             {7, "285,00"},
             {8, "1.900,00"},
             {9, "Item S1"}}),
        BlankRow,
        FamilyB,
        row({{1, "S3"},
             {2, "01"},
             {3, "01/01/2024"},
             {4, "15/06/2024"},
             {5, "40,00"},
             {6, "30,00"},
             {7, "-10,00"},
             {8, "-25,00"},
             {9, "Item S3"}}),
    };
    EXPECT_EQ(joined(gridRows(2)), joined(all));
    EXPECT_TRUE(matchesExpected(QStringLiteral("order_value.txt"), print()));

    // Another type, with a result shown, runs the query again at once: S1 has a
    // standard budget only.
    choose(w->txtTipoOrcInicial, 1);
    QTRY_COMPARE(gridRows(2).size(), 3);
    EXPECT_TRUE(gridRows(2)[1].startsWith("|S1|01|01/01/2024|10/05/2024|99,00|357,00|"))
        << joined(gridRows(2));

    // The customer pick list names what is picked; it lists the parties with orders.
    common::LookupRequest asked;
    common::pickers().pickList = [&](QWidget*) -> std::optional<QString> {
        asked = {common::ctx().lookupCaption, common::ctx().lookupSql, common::ctx().lookupParams};
        return QStringLiteral("00002");
    };
    w->txtCodigoEmpresaInicial->setFocus();
    QTest::keyClick(w->txtCodigoEmpresaInicial, Qt::Key_F2);
    EXPECT_EQ(asked.caption, "Selecione uma Empresa");
    EXPECT_EQ(w->txtCodigoEmpresaInicial->text(), "00002");
}

// Each refused parameter: its message and where the focus goes, in the order the
// checks run.
// An item in two sales families is compared under each, its sales counted once in each.
// A sale read without its day cannot be held against a budget: its box names the item and
// the invoice or order that lacks the day (the first by number and how many lack it),
// never a date left empty.
TEST_F(SalesValueTest, ASaleWithoutItsDayIsNamedByItsInvoiceOrOrder) {
    invoice("0000000011", "20240510", "C00001", {{"S1", 10, 1}});
    invoice("0000000012", "20240511", "C00002", {{"S3", 10, 1}});
    invoice("0000000013", "20240512", "C00002", {{"S3", 20, 1}});
    order("P7", "C00001", "S1", {{"A", "20240510", "R$", 10.0}});
    order("P8", "C00002", "S3", {{"A", "20240511", "R$", 10.0}});
    order("P9", "C00002", "S3", {{"A", "20240512", "R$", 10.0}});
    struct Case {
        const char* name;
        bool invoices;
        const char* spoil;
        const char* said;
    };
    const Case cases[] = {
        {"one invoice", true,
         "UPDATE VNDANFCD SET ANFCD_DATA_EMISSAO = NULL WHERE ANFCD_NUM_NOTA = '0000000011'",
         "Valor nulo na coluna VNDANFCD.ANFCD_DATA_EMISSAO do item S1, revisão 01, nota fiscal "
         "0000000011 sem data de emissão"},
        {"two invoices", true,
         "UPDATE VNDANFCD SET ANFCD_DATA_EMISSAO = NULL WHERE ANFCD_NUM_NOTA <> '0000000011'",
         "Valor nulo na coluna VNDANFCD.ANFCD_DATA_EMISSAO do item S3, revisão 01, 2 notas "
         "fiscais sem data de emissão, a primeira 0000000012"},
        {"one order", false,
         "UPDATE VNDAPEPC SET APEPC_DATA_CONTR = NULL WHERE APEPC_PEDIDO = 'P7'",
         "Valor nulo na coluna VNDAPEPC.APEPC_DATA_CONTR do item S1, revisão 01, pedido P7 sem "
         "data contratual"},
        {"two orders", false,
         "UPDATE VNDAPEPC SET APEPC_DATA_CONTR = NULL WHERE APEPC_PEDIDO <> 'P7'",
         "Valor nulo na coluna VNDAPEPC.APEPC_DATA_CONTR do item S3, revisão 01, 2 pedidos sem "
         "data contratual, o primeiro P8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("UPDATE VNDANFCD SET ANFCD_DATA_EMISSAO = '20240510'"));
        db().execute(QStringLiteral("UPDATE VNDAPEPC SET APEPC_DATA_CONTR = '20240510'"));
        db().execute(QString::fromUtf8(c.spoil));
        dialogs->clear();
        dialogs->acceptAllMessages();
        if (c.invoices)
            click(openWith<frmConQvOrcCF>()->cmdConsultar);
        else
            click(openWith<frmConQvOrcCP>()->cmdConsultar);
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_TRUE(dialogs->messageTexts()[0].contains(QString::fromUtf8(c.said)))
            << dialogs->messageTexts()[0].toStdString();
    }
}

TEST_F(SalesValueTest, AnItemInTwoSalesFamiliesIsComparedUnderEachWithItsOwnValues) {
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}, {padTo("S3", 16), padTo("FA", 10)});
    invoice("0000000001", "20240615", "C00001", {{"S3", 30, 1}, {"S1", 45, 3}});
    order("P1", "C00001", "S3", {{"A", "20240615", "R$", 30.0}});
    const QString s1 = row({{1, "S1"},
                            {2, "01"},
                            {3, "01/06/2024"},
                            {4, "15/06/2024"},
                            {5, "15,00"},
                            {6, "15,00"},
                            {7, "0,00"},
                            {8, "0,00"},
                            {9, "Item S1"}});
    const QString s3 = row({{1, "S3"},
                            {2, "01"},
                            {3, "01/01/2024"},
                            {4, "15/06/2024"},
                            {5, "40,00"},
                            {6, "30,00"},
                            {7, "-10,00"},
                            {8, "-25,00"},
                            {9, "Item S3"}});
    auto* invoices = openWith<frmConQvOrcCF>();
    click(invoices->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(gridRows(2), (QStringList{FamilyA, s1, BlankRow, s3, BlankRow, FamilyB, s3}));
    auto* orders = openWith<frmConQvOrcCP>();
    click(orders->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(gridRows(2), (QStringList{FamilyA, s3, BlankRow, FamilyB, s3}));
}

TEST_F(SalesValueTest, RefusedParametersInOrder) {
    struct Case {
        std::function<void(frmConQvOrcCF*)> set;
        QString message;
        std::function<QWidget*(frmConQvOrcCF*)> focus;
    };
    const std::vector<Case> cases = {
        {[](frmConQvOrcCF* w) {
             w->txtTipoOrcInicial->setCurrentIndex(-1);
             w->txtInicial->setText("31022024");
         },
         "Tipo de orçamento inválido, verifique e corrija",
         [](frmConQvOrcCF* w) -> QWidget* { return w->txtTipoOrcInicial; }},
        {[](frmConQvOrcCF* w) {
             w->txtInicial->setText("31022024");
             w->txtTipoEmpresaInicial->setText("T");
             w->txtTipoEmpresaFinal->setText("C");
         },
         "Data inválida, formato incorreto.",
         [](frmConQvOrcCF* w) -> QWidget* { return w->txtInicial; }},
        {[](frmConQvOrcCF* w) {
             w->txtInicial->setText("01062024");
             w->txtFinal->setText("01012024");
             w->txtTipoEmpresaInicial->setText("T");
         },
         "Data Final deve ser maior ou igual a data inicial",
         [](frmConQvOrcCF* w) -> QWidget* { return w->txtFinal; }},
        {[](frmConQvOrcCF* w) {
             w->txtTipoEmpresaInicial->setText("T");
             w->txtTipoEmpresaFinal->setText("C");
             w->txtFamiliaInicial->setText("B");
             w->txtFamiliaFinal->setText("A");
         },
         "Tipo da Empresa inicial deve ser menor ou igual a final.",
         [](frmConQvOrcCF* w) -> QWidget* { return w->txtTipoEmpresaInicial; }},
        {[](frmConQvOrcCF* w) {
             w->txtTipoEmpresaFinal->setText("C");
             w->txtCodigoEmpresaInicial->setText("12");
             w->txtCodigoEmpresaFinal->setText("11");
             w->txtFamiliaInicial->setText("B");
             w->txtFamiliaFinal->setText("A");
         },
         "Código da Empresa inicial deve ser menor ou igual a final.",
         [](frmConQvOrcCF* w) -> QWidget* { return w->txtCodigoEmpresaInicial; }},
        {[](frmConQvOrcCF* w) {
             w->txtFamiliaInicial->setText("B");
             w->txtFamiliaFinal->setText("A");
             w->txtProdutoInicial->setText("B");
             w->txtProdutoFinal->setText("A");
         },
         "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija",
         [](frmConQvOrcCF* w) -> QWidget* { return w->txtFamiliaFinal; }},
        {[](frmConQvOrcCF* w) {
             w->txtProdutoInicial->setText("B");
             w->txtProdutoFinal->setText("A");
         },
         "Código do Item inicial deverá ser menor que o final. Verifique e corrija",
         [](frmConQvOrcCF* w) -> QWidget* { return w->txtProdutoInicial; }},
    };
    auto* w = open<frmConQvOrcCF>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        click(w->cmdLimpar);
        EXPECT_EQ(w->txtTipoOrcInicial->currentText(), "Custo Médio");
        EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
        c.set(w);
        const size_t before = dialogs->messages().size();
        dialogs->expectMessage(MsgAnswer::Ok, c.message);
        click(w->cmdConsultar);
        ASSERT_EQ(dialogs->messages().size(), before + 1)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs->messages().back().text, c.message);
        EXPECT_EQ(QApplication::focusWidget(), c.focus(w));
    }
    // Type C with code 99999 up to type D with code 00000 is one range of texts.
    click(w->cmdLimpar);
    w->txtCodigoEmpresaInicial->setText("99999");
    w->txtTipoEmpresaFinal->setText("D");
    w->txtCodigoEmpresaFinal->setText("0");
    const size_t before = dialogs->messages().size();
    click(w->cmdConsultar);
    EXPECT_EQ(dialogs->messages().size(), before);
    EXPECT_EQ(w->txtCodigoEmpresaFinal->text(), "00000");
}

// A result larger than the grid: one message, the rows read so far, and a printout
// that says it is incomplete.
// A grid too small for every day reads the sums it can show and one more, and more while
// its rows do not fill it: a day of several currencies is several sums, and a day
// without a budget in force (S4) makes no row. The rows and the message are those of a
// full read.
TEST_F(SalesValueTest, AGridThatCannotHoldEveryDayReadsOnlyWhatItShows) {
    order("P1", "C00001", "S1",
          {{"A", "20240510", "R$", 90.0, 10.0, 20.0}, {"B", "20240510", "US$", 10.0}});
    order("P3", "C00002", "S1", {{"A", "20240510", "JPY", 7.0, QVariant(), QVariant()}});
    order("P6", "C00001", "S4", {{"A", "20240615", "R$", 30.0}, {"B", "20240615", "US$", 3.0}});
    order("P4", "C00001", "S1", {{"A", "20240615", "R$", 300.0}});
    order("P5", "C00001", "S3", {{"A", "20240615", "R$", 30.0}, {"B", "20240615", "US$", 1.0}});
    auto* w = openWith<frmConQvOrcCP>();
    click(w->cmdConsultar);
    const QStringList all = gridRows(2);
    ASSERT_GE(all.size(), 5);
    const int columns = w->result().cols();
    for (int fit = 1; fit < all.size(); ++fit) {
        SCOPED_TRACE(fit);
        const QStringList sent =
            consultCut(w->cmdConsultar, fit + 1, columns, QStringLiteral("VNDAPEPC.APEPC_MOEDA"),
                       {common::InquiryCapacityMessage});
        EXPECT_EQ(gridRows(2).join(u'\n').toStdString(), all.mid(0, fit).join(u'\n').toStdString());
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        EXPECT_TRUE(testsupport::EveryReadBounded(sent));
    }
}

TEST_F(SalesValueTest, ResultCutShortByTheGridsCapacity) {
    invoice("0000000001", "20240510", "C00001", {{"S1", 100, 4}, {"S2", 10, 1}});
    invoice("0000000003", "20240615", "C00001", {{"S1", 30, 2}, {"S3", 30, 1}});
    auto* w = openWith<frmConQvOrcCF>();
    // The two caption rows and four data rows.
    w->grdconsulta->setCapacity(10 * 6);
    dialogs->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
    click(w->cmdConsultar);
    ASSERT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(gridRows(2).size(), 4);
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(print().contains(common::IncompleteResultLine));
}

// The type list browsed with the arrows chooses each entry it shows, as a pick in its
// open list does, but the focus stays in the list (the keys typed next stay there too,
// never reaching the dates): with no result shown the focus does not move on, and a
// result shown is queried again with the type shown. Enter chooses as well: the check
// runs, then the focus moves on or the result is queried again.
TEST_F(SalesValueTest, BrowsingTheTypeListChoosesWhatItShowsAndKeepsTheKeys) {
    invoice("0000000001", "20240510", "C00001", {{"S1", 100, 4}});
    auto* w = open<frmConQvOrcCF>();
    QComboBox* type = w->txtTipoOrcInicial;
    type->setFocus();
    ASSERT_EQ(type->currentIndex(), -1);
    for (const auto& [key, index, code] :
         {std::tuple{Qt::Key_Down, 0, "M"}, std::tuple{Qt::Key_Down, 1, "P"},
          std::tuple{Qt::Key_Up, 0, "M"}}) {
        QTest::keyClick(type, key);
        QApplication::processEvents();
        EXPECT_EQ(type->currentIndex(), index);
        EXPECT_EQ(w->budgetType(type), QString::fromLatin1(code));
        EXPECT_EQ(QApplication::focusWidget(), type);
    }
    QTest::keyClicks(type, "01012024");
    for (QLineEdit* date : {w->txtInicial, w->txtFinal})
        EXPECT_TRUE(date->text().remove(u'/').trimmed().isEmpty()) << date->text().toStdString();
    EXPECT_EQ(type->currentText(), "Custo Médio");
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    QTest::keyClick(type, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtInicial);

    click(w->cmdConsultar);
    const QStringList byAverage = gridRows(2);
    ASSERT_TRUE(byAverage.join("").contains("S1"));
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down);  // "Custo Padrão": queried again with type P
    QApplication::processEvents();
    const QStringList byStandard = gridRows(2);
    EXPECT_NE(byStandard, byAverage);
    EXPECT_EQ(QApplication::focusWidget(), type);
    QTest::keyClick(type, Qt::Key_Return);  // chosen again: the same result
    QApplication::processEvents();
    EXPECT_EQ(gridRows(2), byStandard);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The customer fields stand as Enter takes them, the type's two ends, then the code's,
// and Tab takes them the same way.
TEST_F(SalesValueTest, CustomerFieldsEnterAndTabTheTypeThenTheCode) {
    auto* w = open<frmConQvOrcCF>();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Enter");
        w->txtTipoEmpresaInicial->setFocus();
        for (QWidget* next :
             std::initializer_list<QWidget*>{w->txtTipoEmpresaFinal, w->txtCodigoEmpresaInicial,
                                             w->txtCodigoEmpresaFinal, w->txtFamiliaInicial}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(QApplication::focusWidget(), next);
        }
    }
}

// Enter runs on from the family range through the item range to "Consultar", in both
// windows: the last item code is no dead end.
TEST_F(SalesValueTest, EnterRunsFromTheFamiliesThroughTheItemsToConsultar) {
    const auto walk = [](auto* w) {
        w->txtFamiliaInicial->setFocus();
        for (QWidget* next : std::initializer_list<QWidget*>{
                 w->txtFamiliaFinal, w->txtProdutoInicial, w->txtProdutoFinal, w->cmdConsultar}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), next) << w->objectName().toStdString();
        }
    };
    walk(open<frmConQvOrcCF>());
    walk(open<frmConQvOrcCP>());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

}  // namespace
