// Items without budget (frmConQvIteso) as a user works with it: the ranges, the
// budget types, the released-revision box and the family kind, then the grid, the
// printed pages and the export file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/services/session.h"
#include "report_fixture.h"
#include "reports/items_without_budget_window.h"
#include "support/window_driver.h"

using common::padTo;
using reports::frmConQvIteso;
using testsupport::click;
using testsupport::joined;
using testsupport::typeInto;

namespace {

const QColor Red(255, 0, 0);

class ItemsWithoutBudgetTest : public reporttest::ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        item("A1", "FA", "MA", "01", "IN");  // budgeted
        item("A2", "FA", "MA");              // budgeted, type P only
        item("B1", "FB", "MB", "02");        // budgeted on revision 01 only
        item("N1", "FA", "MA", "01", "IN");  // never budgeted, inactive
        item("N2", "FB", "MB");              // never budgeted, no economic lot
        item("N4", "FA", "MB");              // never budgeted
        item("N9", "FB", "MB");              // never budgeted, no stock planning data
        db().execute(QStringLiteral("UPDATE ADMAPEST SET APEST_LT_ECONOMICO = NULL WHERE "
                                    "APEST_COD_ITEM = ?"),
                     {padTo("N2", 16)});
        db().execute(QStringLiteral("DELETE FROM ADMAPEST WHERE APEST_COD_ITEM = ?"),
                     {padTo("N9", 16)});
        budget("P", "A1", "01", "20240101", "001", 1, 10, 1, 1);
        budget("M", "A1", "01", "20240601", "001", 1, 10, 1, 1);
        budget("P", "A2", "01", "20240101", "001", 1, 10, 1, 1);
        budget("P", "B1", "01", "20240101", "001", 1, 10, 1, 1);
    }

    frmConQvIteso* w = nullptr;
    void openWindow() { w = open<frmConQvIteso>(); }
};

TEST_F(ItemsWithoutBudgetTest, ItemsWithoutAnyBudgetByFamilyTheInactiveOneInRed) {
    openWindow();
    EXPECT_TRUE(w->caption().startsWith("Itens sem orçamento - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->txtFamiliaInicial);
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(0).first(),
              "Família|Código de Item|Rv|Proc.|U/M|Status|Lote Econômico|Descrição");
    // N2's planning row holds no economic lot; N9 has no planning row at all.
    const QStringList expected = {
        "FA|||||||Familia A",           "|N1|01|F|PC|IN|5,000|Item N1",
        "|N4|01|F|PC|LB|5,000|Item N4", "|||||||",
        "FB|||||||Familia B",           "|N2|01|F|PC|LB||Item N2",
    };
    EXPECT_EQ(joined(gridRows()), joined(expected));
    platform::Grid* g = grid();
    EXPECT_TRUE(g->cellFontBold(1, 0));
    EXPECT_TRUE(g->cellFontBold(1, 7));
    EXPECT_EQ(g->cellForeColor(2, 1), Red);
    EXPECT_EQ(g->cellForeColor(2, 7), Red);
    EXPECT_NE(g->cellForeColor(3, 1), Red);
    EXPECT_TRUE(w->cmdImprimir->isEnabled());

    EXPECT_TRUE(matchesExpected(QStringLiteral("items_without_budget.txt"), print()));
    const QStringList file = exported();
    ASSERT_EQ(file.size(), 7);
    EXPECT_EQ(fields(file[0]),
              "Família|Código de Item|Rv|Proc.|U/M|Status|Lote Econômico|Descrição");
    EXPECT_EQ(fields(file[2]), "|N1|01|F|PC|IN|5,000|Item N1");
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(ItemsWithoutBudgetTest, AGridThatCannotHoldEveryItemReadsOnlyWhatItShows) {
    openWindow();
    click(w->cmdConsultar);
    const QStringList all = gridRows();
    ASSERT_EQ(all.size(), 6);
    const int columns = w->result().cols();
    // Cut on a family's heading, an item, the blank row between families.
    for (const int fit : {1, 2, 4, 5}) {
        SCOPED_TRACE(fit);
        const QStringList sent =
            consultCut(w->cmdConsultar, fit, columns, QStringLiteral("NOT EXISTS"),
                       {common::InquiryCapacityMessage});
        EXPECT_EQ(joined(gridRows()), joined(all.mid(0, fit)));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?"))) << sent[0].toStdString();
    }
}

TEST_F(ItemsWithoutBudgetTest, TypesRevisionAndFamilyKindDecideWhichItemsLackABudget) {
    openWindow();
    // Only average costs count: the items budgeted otherwise are listed too.
    choose(w->txtTipoOrcInicial, 3);  // Custo Médio
    choose(w->txtTipoOrcFinal, 3);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    click(w->cmdConsultar);
    QStringList items;
    for (const QString& r : gridRows()) items << r.section(u'|', 1, 1);
    EXPECT_EQ(items.join(u','), ",A2,N1,N4,,,B1,N2");

    // Every type again, then the released revision only: B1's budget is of revision 01.
    choose(w->txtTipoOrcInicial, 0);
    choose(w->txtTipoOrcFinal, 0);
    click(w->cmdConsultar);
    EXPECT_FALSE(gridRows().join('\n').contains("|B1|"));
    click(w->chkDetalhado);  // a result is shown: queried again at once
    EXPECT_EQ(gridRows()[5], "|B1|02|F|PC|LB|5,000|Item B1") << joined(gridRows());
    const QString pages = print();
    EXPECT_TRUE(
        pages.contains("ITENS SEM ORÇAMENTO POR FAMÍLIA DE VENDAS NA REVISÃO ATUAL DO ITEM"))
        << pages.toStdString();

    // Material families: the same items under MA and MB.
    click(w->optMateriais);
    EXPECT_EQ(w->lblFamilia->text(), "Família de Materiais");
    EXPECT_EQ(gridRows()[0], "MA|||||||Materiais A");
    EXPECT_EQ(gridRows().size(), 7) << joined(gridRows());
    EXPECT_TRUE(print().contains("FAMÍLIA DE MATERIAIS"));
}

TEST_F(ItemsWithoutBudgetTest, LookUpsRangesAndNothingFound) {
    openWindow();
    // F2 lists every sales family, F3 those with budgeted items; a pick lands in the
    // field and goes on as Enter does.
    QStringList captions, statements;
    common::pickers().pickList = [&](QWidget*) -> std::optional<QString> {
        captions << common::ctx().lookupCaption;
        statements << common::ctx().lookupSql;
        return QStringLiteral("FB");
    };
    w->txtFamiliaInicial->setFocus();
    QTest::keyClick(w->txtFamiliaInicial, Qt::Key_F2);
    w->txtFamiliaInicial->setFocus();
    QTest::keyClick(w->txtFamiliaInicial, Qt::Key_F3);
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[0], "Selecione uma Família de Vendas");
    EXPECT_FALSE(statements[0].contains("EXISTS")) << statements[0].toStdString();
    EXPECT_TRUE(statements[1].contains("ORCAORCA")) << statements[1].toStdString();
    EXPECT_EQ(w->txtFamiliaInicial->text().trimmed(), "FB");
    EXPECT_EQ(QApplication::focusWidget(), w->txtFamiliaFinal);

    click(w->cmdConsultar);
    EXPECT_EQ(gridRows()[0], "FB|||||||Familia B");

    w->txtFamiliaInicial->clear();
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           "Código do Item inicial deverá ser menor que o final. Verifique e "
                           "corrija");
    w->txtProdutoInicial->setText("N2");
    w->txtProdutoFinal->setText("N1");
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtProdutoInicial);

    typeInto(w->txtProdutoInicial, "A1");
    typeInto(w->txtProdutoFinal, "A2");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(), QStringList{"Sem movimento|||||||"});
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
}

}  // namespace
