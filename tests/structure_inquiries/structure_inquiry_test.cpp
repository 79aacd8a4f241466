// The structure inquiry as a user works with it: the product typed and confirmed, the
// query, double-clicks that open lines, the printout; then what the grid shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "common/kit/child_window.h"
#include "common/kit/print_layout.h"
#include "common/services/product_checks.h"
#include "common/services/session.h"
#include "common/services/unit_factor.h"
#include "platform/dialogs.h"
#include "structure_fixture.h"
#include "structure_inquiries/budgeted_structure_window.h"
#include "structure_inquiries/range_structure_window.h"
#include "structure_inquiries/structure_inquiry_window.h"
#include "structure_inquiries/structure_rows.h"
#include "support/scoped_env.h"
#include "support/window_driver.h"

using namespace structure_inquiries;
using platform::MsgAnswer;

namespace {

class StructureInquiryTest : public structuretest::StructureFixture {
  protected:
    void SetUp() override {
        StructureFixture::SetUp();
        factory();
    }
    void TearDown() override {
        w.reset();
        StructureFixture::TearDown();
    }

    void open() {
        w = std::make_unique<frmConQvEst>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
        w->txtCodigoItem->setFocus();
    }
    // Product, revision and quantity confirmed one after the other, then Consultar.
    void query(const QString& product, const QString& quantity) {
        typeInto(w->txtCodigoItem, product);
        typeInto(w->txtRevisao, "01");
        typeInto(w->txtQuantidade, quantity);
        click(w->cmdConsultar);
    }
    QStringList rows() const { return gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 10}); }

    std::unique_ptr<frmConQvEst> w;
};

}  // namespace

TEST_F(StructureInquiryTest, TheProductAndItsComponentsOneLevelDownInSequence) {
    open();
    typeInto(w->txtCodigoItem, "P");
    // The released revision and the economic batch come with the item.
    EXPECT_EQ(w->txtRevisao->text(), "01");
    EXPECT_EQ(w->txtQuantidade->text(), "5");
    EXPECT_EQ(w->findChild<QLabel*>("lblDescrição")->text(), "Produto P");
    typeInto(w->txtRevisao, "01");
    typeInto(w->txtQuantidade, "3");
    EXPECT_EQ(w->txtQuantidade->text(), "3,000");
    EXPECT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    click(w->cmdConsultar);

    platform::Grid* g = w->grdconsulta;
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(gridRows(g, {0, 1, 2, 3, 4, 5, 10}, 0).first(),
              "Código de Item|Rv|Proc.|Qtd. Estr.|Nível|Qtd. Calc.|Descrição");
    EXPECT_EQ(rows(),
              QStringList({"P|01|||||Produto P", "P|01|F|1,000|0|3,000|Produto P",
                           "B|01|F|2,000|1|6,000|Conjunto B", "C|01|C|0,250|1|0,750|Chapa C",
                           "I|01|C|1,000|1|3,000|Parafuso inativo",
                           "S|01|C|1,000|1|3,000|Arruela sem custo"}));
    EXPECT_TRUE(g->cellFontBold(1, 0));
    EXPECT_FALSE(g->cellFontBold(2, 0));
    EXPECT_EQ(g->cellForeColor(5, 0), InactiveColor);
    EXPECT_EQ(g->cellForeColor(5, 10), InactiveColor);
    // Columns that receive no text stay hidden.
    for (int c : {6, 7, 8, 9, 11}) EXPECT_EQ(g->colWidth(c), 0) << c;
    EXPECT_EQ(g->colWidth(3), g->colWidth(5));
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(StructureInquiryTest, ADoubleClickOpensALineOnceAndTheMarksStayOnTheirItems) {
    open();
    query("P", "3");
    platform::Grid* g = w->grdconsulta;
    doubleClickRow(g, 3);  // B
    const QStringList opened = {"P|01|||||Produto P",
                                "P|01|F|1,000|0|3,000|Produto P",
                                "B|01|F|2,000|1|6,000|Conjunto B",
                                "D|01|C|4,000|2|24,000|Tubo D",
                                "E|01|C|1,000|2|6,000|Porca E",
                                "C|01|C|0,250|1|0,750|Chapa C",
                                "I|01|C|1,000|1|3,000|Parafuso inativo",
                                "S|01|C|1,000|1|3,000|Arruela sem custo"};
    EXPECT_EQ(rows(), opened);
    EXPECT_EQ(g->row(), 3);
    // The inactive item's red moved with its line; nothing else is red.
    for (int r = 1; r < g->rows(); ++r)
        EXPECT_EQ(g->cellForeColor(r, 0) == InactiveColor, r == 7) << r;

    doubleClickRow(g, 3);  // already open
    doubleClickRow(g, 2);  // the product's own line
    doubleClickRow(g, 4);  // a purchased item
    EXPECT_EQ(rows(), opened);
    EXPECT_TRUE(dialogs->messages().empty());
}

// A line of two units without a factor row, or with a factor of 0, shows its quantity as
// it stands (a factor of 1) in every structure inquiry, and is named in a box once the
// rows are shown by whatever read it: a double-click opening the line above it (3.1.5,
// 3.6), a query walking every level (3.6 with "Explodir Estrutura", 3.7); a query that
// does not reach it says nothing.
TEST_F(StructureInquiryTest, ALineOfUnitsWithoutAFactorIsNamedAfterTheRows) {
    keptInKilograms("D");
    typedInGrams("D");  // 4.000 G of D in B
    // 3.7 takes the products with an average-cost budget.
    budget("M", "P", "20240601", "001", 1, 100, 10, 1);
    struct Case {
        const char* spoil;
        const char* found;
    };
    const Case cases[] = {
        {"DELETE FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'G   '", "Nenhum fator na tabela GRLAFCNV"},
        {"UPDATE GRLAFCNV SET AFCNV_FATOR = 0 WHERE AFCNV_UM_ORIGEM = 'G   '",
         "Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão"},
    };
    const auto rowOf = [](platform::Grid* g, const char* code) {
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 0).trimmed() == QLatin1String(code) &&
                !g->textMatrix(r, 2).trimmed().isEmpty())
                return r;
        return -1;
    };
    const auto shownD = [](platform::Grid* g, int quantityColumn) {
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 0).trimmed() == QLatin1String("D"))
                return g->textMatrix(r, quantityColumn).trimmed();
        return QString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoil);
        db().execute(QStringLiteral("DELETE FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'G   '"));
        insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"},
               {"G   ", "KG  ", 0.001});
        db().execute(QString::fromLatin1(c.spoil));
        const QString told =
            QString::fromUtf8(c.found) +
            QStringLiteral(
                " de G para KG do item B, componente D: a quantidade é tomada como está") +
            common::UnitFactorMend(QStringLiteral("G"), QStringLiteral("KG"));
        {
            SCOPED_TRACE("3.1.5");
            dialogs->clear();
            open();
            query("P", "1");
            EXPECT_TRUE(dialogs->messages().empty());
            dialogs->expectMessage(MsgAnswer::Ok, told);
            doubleClickRow(w->grdconsulta, rowOf(w->grdconsulta, "B"));
            EXPECT_EQ(dialogs->messages().size(), 1u);
            EXPECT_EQ(shownD(w->grdconsulta, 3), "4.000,000");
            w.reset();
        }
        for (const bool walk : {false, true}) {
            SCOPED_TRACE(walk ? "3.6 walked" : "3.6");
            dialogs->clear();
            auto costed = std::make_unique<frmConQvCoC>();
            ASSERT_NO_FATAL_FAILURE(testsupport::showActive(costed.get()));
            costed->chkExplodir->setChecked(walk);
            if (walk) dialogs->expectMessage(MsgAnswer::Ok, told);
            costed->txtTipoOrcInicial->setFocus();
            QTest::keyClick(costed->txtTipoOrcInicial, Qt::Key_Return);
            typeInto(costed->txtCodigoItem, "P");
            typeInto(costed->txtRevisao, "01");
            typeInto(costed->txtDataOrc, "30062024");
            typeInto(costed->txtQuantidade, "1");
            click(costed->cmdConsultar);
            EXPECT_EQ(dialogs->messages().size(), walk ? 1u : 0u);
            if (!walk) {
                dialogs->expectMessage(MsgAnswer::Ok, told);
                doubleClickRow(costed->grdconsulta, rowOf(costed->grdconsulta, "B"));
                EXPECT_EQ(dialogs->messages().size(), 1u);
            }
            EXPECT_TRUE(dialogs->allAnswered());
        }
        {
            SCOPED_TRACE("3.7");
            dialogs->clear();
            auto range = std::make_unique<frmConQvCoF>();
            ASSERT_NO_FATAL_FAILURE(testsupport::showActive(range.get()));
            testsupport::chooseEntry(range->txtTipoOrcInicial, 0);
            typeInto(range->txtProdutoInicial, "P");
            typeInto(range->txtProdutoFinal, "P");
            typeInto(range->txtDataOrc, "30062024");
            typeInto(range->txtQuantidade, "1");
            dialogs->expectMessage(MsgAnswer::Ok, told);
            click(range->cmdConsultar);
            EXPECT_EQ(dialogs->messages().size(), 1u);
            EXPECT_TRUE(range->grdconsulta->isVisible());
        }
    }
}

// Lines typed in grams of items kept in KG show their quantities in KG, beside the
// unit: as the same structure typed in KG, the product's lines and an opened line's.
TEST_F(StructureInquiryTest, ALineTypedInItsProjectUnitIsShownInTheStockUnit) {
    keptInKilograms("C");
    keptInKilograms("D");
    open();
    query("P", "3");
    doubleClickRow(w->grdconsulta, 3);  // B
    const QStringList inKilograms = gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_TRUE(inKilograms.contains("C|01|C|0,250|1|0,750|||||Chapa C"))
        << inKilograms.join('\n').toStdString();
    typedInGrams("C");
    typedInGrams("D");
    query("P", "3");
    doubleClickRow(w->grdconsulta, 3);
    EXPECT_EQ(gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), inKilograms);
}

TEST_F(StructureInquiryTest, ACyclicStructureIsNamedOnceAndNotOpenedAgain) {
    item("CA", "F", "Ciclo A");
    item("CB", "F", "Ciclo B");
    item("CC", "F", "Ciclo C");
    line("CA", "CB", 1);
    line("CB", "CC", 1);
    line("CC", "CB", 1);
    open();
    query("CA", "1");
    platform::Grid* g = w->grdconsulta;
    doubleClickRow(g, 3);  // CB: CC below
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Estrutura circular: CA → CB → CC → CB. O item não será explodido "
                           "novamente.");
    doubleClickRow(g, 4);  // CC: CB below, closing the cycle
    EXPECT_EQ(gridRows(g, {0, 4}, 2), QStringList({"CA|0", "CB|1", "CC|2", "CB|3"}));
    dialogs->expectMessage(MsgAnswer::Ok, "Estrutura circular: CA → CB → CC → CB.");
    doubleClickRow(g, 5);  // the repeated CB is not opened
    EXPECT_EQ(g->rows(), 6);
    EXPECT_EQ(dialogs->messages().size(), 2u);
}

TEST_F(StructureInquiryTest, EachFieldRefusesWithItsMessage) {
    struct Case {
        const char* item;
        const char* revision;
        const char* quantity;
        const char* message;
        const char* field;
    };
    const Case cases[] = {
        {"", "", "", "Código de item inválido, não pode estar em branco.", "txtCódigoItem"},
        {"XX", "", "", "Código de item não cadastrado ou não possui estrutura, verifique e corrija",
         "txtCódigoItem"},
        {"C", "", "", "Código de item não cadastrado ou não possui estrutura, verifique e corrija",
         "txtCódigoItem"},
        {"P", "09", "", "Revisão para o Código de Item não cadastrada, verifique e corrija",
         "txtRevisão"},
        {"P", "01", "0", "Quantidade inválida. Verifique e corrija", "txtQuantidade"},
        {"P", "01", "100000000", "Quantidade excede a permitida. Verifique e corrija",
         "txtQuantidade"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        typeInto(w->txtCodigoItem, QString::fromUtf8(c.item));
        if (*c.revision) typeInto(w->txtRevisao, QString::fromUtf8(c.revision));
        if (*c.quantity) typeInto(w->txtQuantidade, QString::fromUtf8(c.quantity));
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.field));
    }
}

TEST_F(StructureInquiryTest, TheEngineeringStructureIsReadWhenTheBoxIsCleared) {
    item("EN", "F", "Só engenharia");
    line("P", "EN", 7, true);
    open();
    query("P", "1");
    // With a result shown, clearing the box queries the engineering structure; the
    // product has one there too.
    click(w->chkEstruturaOrc);
    EXPECT_EQ(rows(), QStringList({"P|01|||||Produto P", "P|01|F|1,000|0|1,000|Produto P",
                                   "EN|01|F|7,000|1|7,000|Só engenharia"}));
}

TEST_F(StructureInquiryTest, ARefusedQueryLeavesNoLinesOfTheOtherSource) {
    open();
    query("P", "3");
    // The product has no engineering structure: the query with the box cleared is
    // refused, and the lines of the budget structure go with the box that read them:
    // nothing is left to open, print or export from a source no longer ticked.
    dialogs->expectMessage(MsgAnswer::Ok, common::ItemNotCalculableMessage);
    click(w->chkEstruturaOrc);
    EXPECT_FALSE(w->chkEstruturaOrc->isChecked());
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
    EXPECT_EQ(dialogs->messages().size(), 1u);
}

// A "postgres_native" that is no switch stops no query: on PostgreSQL the structure is
// read through ODBC, the same lines shown, and the setting's refusal is told once, as a
// warning after the first "Consultar"; the next ones say nothing of it.
TEST_F(StructureInquiryTest, AnUnreadableNativeSettingIsToldOnceAndTheQueryGoesThroughOdbc) {
    const testsupport::ScopedEnv setting("CUSTO_ORCADO_POSTGRES_NATIVE", QStringLiteral("talvez"));
    open();
    dialogs->acceptAllMessages();
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        if (n == 0)
            query("P", "3");
        else
            click(w->cmdConsultar);
        EXPECT_EQ(rows(),
                  QStringList({"P|01|||||Produto P", "P|01|F|1,000|0|3,000|Produto P",
                               "B|01|F|2,000|1|6,000|Conjunto B", "C|01|C|0,250|1|0,750|Chapa C",
                               "I|01|C|1,000|1|3,000|Parafuso inativo",
                               "S|01|C|1,000|1|3,000|Arruela sem custo"}));
        EXPECT_EQ(dialogs->messages().size(), testsupport::onPostgres() ? 1u : 0u);
    }
    if (!testsupport::onPostgres()) return;  // SQLite has no other client to turn off
    const platform::MessageRequest& told = dialogs->messages().front();
    EXPECT_EQ(told.icon, platform::MsgIcon::Warning);
    for (const char* part : {"postgres_native", "\"talvez\"", "CUSTO_ORCADO_POSTGRES_NATIVE"})
        EXPECT_TRUE(told.text.contains(QLatin1String(part))) << told.text.toStdString();
}

TEST_F(StructureInquiryTest, ThePrintoutHoldsTheOpenedLinesUnderTheQuerysParameters) {
    open();
    query("P", "3");
    doubleClickRow(w->grdconsulta, 3);
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(landscape);
    click(w->cmdImprimir);
    EXPECT_TRUE(structuretest::MatchesExpectedFile("estrutura_do_produto.txt", pagesText()));
    // A quantity changed after the query takes its lines away: none prints under another.
    typeInto(w->txtQuantidade, "7");
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->grdconsulta->isVisible());
}

TEST_F(StructureInquiryTest, LookUpsBindTheirCodesAndAPickIsCheckedAsTyped) {
    QStringList captions;
    std::vector<QVariantList> params;
    QStringList picks = {"P", "01"};
    common::pickers().pickList = [&](QWidget*) -> std::optional<QString> {
        captions << common::ctx().lookupCaption;
        params.push_back(common::ctx().lookupParams);
        // The statement runs as the pick list runs it.
        EXPECT_FALSE(db().read(common::ctx().lookupSql, common::ctx().lookupParams).isEmpty());
        return picks.takeFirst();
    };
    std::vector<common::ItemSearchTick> searched;
    common::pickers().itemSearch =
        [&](QWidget*, const std::vector<common::ItemSearchTick>& ticks) -> std::optional<QString> {
        searched = ticks;
        return std::nullopt;
    };
    open();
    w->txtCodigoItem->setFocus();
    QTest::keyClick(w->txtCodigoItem, Qt::Key_F3);
    EXPECT_EQ(w->txtCodigoItem->text(), "P               ");
    EXPECT_EQ(w->txtRevisao->text(), "01");  // the pick was checked as if typed
    QTest::keyClick(w->txtRevisao, Qt::Key_F2);
    EXPECT_EQ(captions,
              QStringList({"Selecione um Código de Item", "Selecione uma revisão para o item"}));
    EXPECT_EQ(params[0], QVariantList({"01", structuretest::kUnit}));
    EXPECT_EQ(params[1], QVariantList({"P               "}));
    w->txtCodigoItem->setFocus();
    QTest::keyClick(w->txtCodigoItem, Qt::Key_F2);
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(searched[0].pair, common::ItemSearchPair::EstruturaOrc);
    common::resetPickers();
}

TEST_F(StructureInquiryTest, LimparReturnsEveryFieldToItsDefaultWithoutAQuery) {
    open();
    query("P", "3");
    w->chkEstruturaOrc->setChecked(false);
    click(w->cmdLimpar);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdConsultar->isEnabled());
    EXPECT_EQ(w->txtCodigoItem->text(), "");
    EXPECT_EQ(w->txtRevisao->text(), "");
    EXPECT_EQ(w->txtQuantidade->text(), "1");
    EXPECT_EQ(w->findChild<QLabel*>("lblDescrição")->text(), "");
    EXPECT_TRUE(w->chkEstruturaOrc->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
    EXPECT_TRUE(dialogs->messages().empty());
}
