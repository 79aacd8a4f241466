// The exploded structures by item range as a user works with them: type, ranges,
// date and quantity, the products selected and each one exploded to its last level,
// the options changed while a result is shown, the refusals and the printout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "common/kit/result_table.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/test_hooks.h"
#include "structure_fixture.h"
#include "structure_inquiries/range_structure_window.h"
#include "structure_inquiries/structure_rows.h"
#include "support/window_driver.h"

using namespace structure_inquiries;
using common::padTo;
using platform::MsgAnswer;

namespace {

class RangeStructureTest : public structuretest::StructureFixture {
  protected:
    void SetUp() override {
        StructureFixture::SetUp();
        factory();
        item("Q", "F", "Produto Q");
        line("Q", "C", 2);
        item("R", "F", "Produto R sem orçamento médio");
        line("R", "C", 1);
        padFamilies();
        // Custo Médio: P's own budget of 01/06/2024 is the cut-off of its components.
        budget("M", "P", "20240601", "001", 1, 100, 10, 1);
        budget("M", "B", "20240501", "001", 10, 50, 5, 0);
        budget("M", "B", "20240501", "002", 10, 20, 2, 0);
        budget("M", "B", "20240615", "001", 1, 999, 999, 999);
        budget("M", "C", "20240101", "001", 4, 8, 0, 0);
        budget("M", "I", "20240101", "001", 1, 3, 0, 0);
        budget("M", "D", "20230101", "001", 1, 1, 0, 0);
        budget("M", "Q", "20240101", "001", 1, 5, 0, 0);
        budget("P", "R", "20240101", "001", 1, 7, 0, 0);
    }
    void TearDown() override {
        w.reset();
        StructureFixture::TearDown();
    }

    void open() {
        w = std::make_unique<frmConQvCoF>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
    }
    void chooseType(int type = 0) { testsupport::chooseEntry(w->txtTipoOrcInicial, type); }
    void query(const QString& from = "P", const QString& to = "ZZZZZZZZZZZZZZZZ") {
        chooseType();
        typeInto(w->txtProdutoInicial, from);
        typeInto(w->txtProdutoFinal, to);
        typeInto(w->txtDataOrc, "30062024");
        typeInto(w->txtQuantidade, "1");
        click(w->cmdConsultar);
    }
    // Code, level, calculated quantity, date or component, first value.
    QStringList lines() const { return gridRows(w->grdconsulta, {0, 5, 6, 7, 8}, 2); }
    // The products' heading lines.
    QStringList products() const {
        QStringList out;
        for (int r = 2; r < w->grdconsulta->rows(); ++r)
            if (w->grdconsulta->textMatrix(r, range_structure::Marker) == "P")
                out << w->grdconsulta->textMatrix(r, 0).trimmed();
        return out;
    }

    std::unique_ptr<frmConQvCoF> w;
};

}  // namespace

TEST_F(RangeStructureTest, EachProductIsExplodedDepthFirstWithItsCostAndClosingLine) {
    open();
    EXPECT_EQ(w->chkMoeda[2]->text(), "EUR");
    query();
    platform::Grid* g = w->grdconsulta;
    ASSERT_TRUE(g->isVisible());
    ASSERT_EQ(g->cols(), 18);
    EXPECT_EQ(
        gridRows(g, {0, 7, 8, 11, 15}, 0).mid(0, 2),
        QStringList({"Código de Item|Data Orc.|Valor em|Descrição|Família", "|Componente|R$||"}));
    // R has no Custo Médio budget and is left out.
    EXPECT_EQ(lines(), QStringList({
                           "P||||",
                           "P|0|1,000|01/06/2024|100,00000",
                           "|||MAP|100,00000",
                           "||||",
                           "B|1|2,000|01/05/2024|14,00000",
                           "|||MAP|10,00000",
                           "|||MOD|4,00000",
                           "D|2|8,000|01/01/2023|8,00000",
                           "|||MAP|8,00000",
                           "E|2|2,000||",
                           "||||",
                           "C|1|0,250|01/01/2024|0,50000",
                           "|||MAP|0,50000",
                           "||||",
                           "I|1|1,000|01/01/2024|3,00000",
                           "|||MAP|3,00000",
                           "||||",
                           "S|1|1,000||",
                           "||||",
                           // Q's cut-off is the typed date again, then its own budget's.
                           "Q||||",
                           "Q|0|1,000|01/01/2024|5,00000",
                           "|||MAP|5,00000",
                           "||||",
                           "C|1|2,000|01/01/2024|4,00000",
                           "|||MAP|4,00000",
                           "||||",
                           "||||",
                       }));
    EXPECT_TRUE(g->cellFontBold(2, 0));
    EXPECT_TRUE(g->cellFontBold(2, 11));
    EXPECT_EQ(g->cellForeColor(16, 0), InactiveColor);        // I
    EXPECT_EQ(g->cellForeColor(11, 0), WithoutBudgetColor);   // E
    EXPECT_EQ(g->cellForeColor(19, 11), WithoutBudgetColor);  // S
    EXPECT_NE(g->cellForeColor(9, 0), WithoutBudgetColor);    // D
    EXPECT_EQ(g->colWidth(range_structure::BlockKey), 0);
    EXPECT_EQ(g->colWidth(range_structure::Marker), 0);
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());
    // After the query every range field holds its padded text.
    EXPECT_EQ(w->txtFamiliaInicial->text(), QString(10, u' '));
    EXPECT_EQ(w->txtProdutoInicial->text(), padTo("P", 16));
    EXPECT_TRUE(dialogs->messages().empty());
}

// A grid too small for every product reads the products it can show and one more.
TEST_F(RangeStructureTest, AGridThatCannotHoldEveryProductReadsOnlyWhatItShows) {
    open();
    query();
    const QStringList all = lines();
    ASSERT_EQ(all.size(), 27);
    ASSERT_EQ(products(), QStringList({"P", "Q"}));
    // Cut on P's heading, on P's own line, on P's closing line, on Q's heading and on
    // Q's own line (a cut inside a walk is the walk's own).
    for (const int fit : {1, 2, 19, 20, 21}) {
        SCOPED_TRACE(fit);
        w->grdconsulta->setCapacity((2 + fit) * w->grdconsulta->cols());
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
        platform::testHooks::traceStatements(db(), true);
        click(w->cmdConsultar);
        const QStringList sent =
            platform::testHooks::statementTrace(db()).filter(QStringLiteral("ADMAPEST"));
        platform::testHooks::traceStatements(db(), false);
        EXPECT_EQ(lines(), all.mid(0, fit));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?"))) << sent[0].toStdString();
    }
}

// Lines typed in grams of an item kept in KG are costed and shown in KG: as the same
// structures typed in KG.
TEST_F(RangeStructureTest, ALineTypedInItsProjectUnitIsCostedInTheStockUnit) {
    keptInKilograms("C");
    open();
    query();
    const QStringList inKilograms = gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2);
    EXPECT_TRUE(inKilograms.join('\n').contains("C|01|C|KG|2,000|1|2,000"))
        << inKilograms.join('\n').toStdString();
    typedInGrams("C");
    query();
    EXPECT_EQ(gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2), inKilograms);
}

// A line typed in grams whose factor to KG is negative is never costed: the query fails
// as every query does, naming the column and the two units; mended, it shows the
// structures typed in KG.
TEST_F(RangeStructureTest, ALineWhoseUnitFactorIsNoFactorIsNamedInsteadOfCosted) {
    keptInKilograms("C");
    open();
    query();
    const QStringList inKilograms = gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2);
    typedInGrams("C");
    db().execute(
        QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = -0.001 WHERE AFCNV_UM_ORIGEM = 'G   '"));
    const QString why = QStringLiteral(
        "Valor negativo (-0,001) na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de G para "
        "KG");
    dialogs->expectMessage(MsgAnswer::Ok, why);
    query();
    EXPECT_EQ(failedAsAnyQuery(*w, why), QStringList());
    db().execute(
        QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = 0.001 WHERE AFCNV_UM_ORIGEM = 'G   '"));
    dialogs->clear();
    query();
    EXPECT_TRUE(dialogs->messages().empty());
    EXPECT_EQ(gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2), inKilograms);
}

// The walk shows every level; a double-click opens nothing, not even a line the
// grid's capacity left closed, and tells nothing again.
TEST_F(RangeStructureTest, ADoubleClickOpensNothing) {
    open();
    w->grdconsulta->setCapacity(18 * 10);
    dialogs->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
    query();
    ASSERT_EQ(dialogs->messages().size(), 1u);
    const QStringList cut = lines();
    for (int r = 2; r < w->grdconsulta->rows(); ++r) doubleClickRow(w->grdconsulta, r);
    EXPECT_EQ(lines(), cut);
    EXPECT_EQ(dialogs->messages().size(), 1u);
}

TEST_F(RangeStructureTest, TheRangesAndSourcesSelectTheProducts) {
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}, {padTo("Q", 16), padTo("V1", 10)});
    insert("ORCAORPR",
           {"AORPR_EMPRESA", "AORPR_UNIDADE", "AORPR_APLICACAO", "AORPR_COD_PRODUTO",
            "AORPR_REV_PRODUTO"},
           {"01", structuretest::kUnit, padTo("APL1", 15), padTo("P", 16), "07"});
    line("Q", "C", 2, true);  // only Q has an engineering structure
    open();
    query("", "ZZZZZZZZZZZZZZZZ");
    EXPECT_EQ(products(), QStringList({"B", "P", "Q"}));

    // Sales families: only items linked to one, even with the open family range.
    click(w->optVendas);
    EXPECT_EQ(w->lblFamilia->text(), "Família de Vendas");
    click(w->cmdConsultar);
    EXPECT_EQ(products(), QStringList({"Q"}));
    click(w->optMateriais);

    // Material families: P and B are FAMF, as is Q.
    typeInto(w->txtFamiliaInicial, "FAMF");
    typeInto(w->txtFamiliaFinal, "FAMF");
    click(w->cmdConsultar);
    EXPECT_EQ(products(), QStringList({"B", "P", "Q"}));
    typeInto(w->txtFamiliaInicial, "FAMG");
    typeInto(w->txtFamiliaFinal, "ZZZZZZZZZZ");
    click(w->cmdConsultar);
    EXPECT_EQ(lines(), QStringList({"Sem movimento||||"}));
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
    // With no result on screen an option box queries nothing: the "Sem movimento" of the
    // option as it was goes with the grid.
    click(w->chkComponente);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(lines().join(QString()).contains(QStringLiteral("Sem movimento")));
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    click(w->chkComponente);
    typeInto(w->txtFamiliaInicial, "");

    // An application bound: the products with a budget quantity for it, any revision.
    typeInto(w->txtAplicacaoInicial, "APL1");
    typeInto(w->txtAplicacaoFinal, "APL1");
    click(w->cmdConsultar);
    EXPECT_EQ(products(), QStringList({"P"}));
    typeInto(w->txtAplicacaoInicial, "");
    typeInto(w->txtAplicacaoFinal, "ZZZZZZZZZZZZZZZ");
    click(w->cmdConsultar);
    EXPECT_EQ(products(), QStringList({"B", "P", "Q"}));

    // The engineering structure, asked for with a result shown: queried again.
    click(w->chkEstruturaOrc);
    EXPECT_EQ(products(), QStringList({"Q"}));
    EXPECT_EQ(lines().mid(4, 1), QStringList({"C|1|2,000|01/01/2024|4,00000"}));
    // "Detalhado" cleared: no detail lines, no blank line after an item line, one after
    // each product.
    click(w->chkComponente);
    EXPECT_EQ(lines(), QStringList({"Q||||", "Q|0|1,000|01/01/2024|5,00000",
                                    "C|1|2,000|01/01/2024|4,00000", "||||"}));
    // A currency unticked hides its value and unit-value columns.
    click(w->chkMoeda[1]);
    EXPECT_EQ(w->grdconsulta->colWidth(9), 0);
    EXPECT_EQ(w->grdconsulta->colWidth(13), 0);
    EXPECT_GT(w->grdconsulta->colWidth(8), 0);
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(RangeStructureTest, ACycleBelowAProductEndsWithOneMessage) {
    item("CA", "F", "Ciclo A");
    item("CB", "F", "Ciclo B");
    item("CC", "F", "Ciclo C");
    line("CA", "CB", 1);
    line("CB", "CC", 1);
    line("CC", "CB", 1);
    budget("M", "CA", "20240101", "001", 1, 1, 0, 0);
    open();
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Estrutura circular: CA → CB → CC → CB. O item não será explodido "
                           "novamente.");
    query("CA", "CA");
    EXPECT_EQ(gridRows(w->grdconsulta, {0, 5}, 2).filter(QRegularExpression("^[A-Z]")),
              QStringList({"CA|", "CA|0", "CB|1", "CC|2", "CB|3"}));
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
}

TEST_F(RangeStructureTest, RefusedParameters) {
    open();
    // The type list starts with nothing chosen.
    dialogs->expectMessage(MsgAnswer::Ok, "Tipo de orçamento inválido, verifique e corrija");
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    chooseType();
    typeInto(w->txtProdutoInicial, "A");
    typeInto(w->txtRevisaoInicial, "02");
    typeInto(w->txtProdutoFinal, "A");
    typeInto(w->txtRevisaoFinal, "01");
    typeInto(w->txtDataOrc, "30062024");
    dialogs->expectMessage(MsgAnswer::Ok, "Produto inicial deve ser menor ou igual a final.");
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtRevisaoInicial);
    typeInto(w->txtRevisaoFinal, "ZZ");
    typeInto(w->txtFamiliaInicial, "B");
    typeInto(w->txtFamiliaFinal, "A");
    dialogs->expectMessage(MsgAnswer::Ok,
                           "O Código da Família inicial deverá ser menor ou igual a final. "
                           "Verifique e corrija");
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFamiliaFinal);
    typeInto(w->txtFamiliaFinal, "ZZZZZZZZZZ");
    typeInto(w->txtFamiliaInicial, "");
    dialogs->expectMessage(MsgAnswer::Ok, "Quantidade inválida. Verifique e corrija");
    typeInto(w->txtQuantidade, "0");
    dialogs->expectMessage(MsgAnswer::Ok, "Data inválida. Corrija e tente novamente.");
    typeInto(w->txtDataOrc, "");
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_TRUE(dialogs->allAnswered());
}

TEST_F(RangeStructureTest, ThePrintoutStartsEveryProductOnAPageOfItsOwn) {
    open();
    query("P", "Q");
    click(w->chkMoeda[0]);  // US$ and EUR only, packed to the right
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(landscape);
    click(w->cmdImprimir);
    const QString pages = pagesText();
    EXPECT_TRUE(structuretest::MatchesExpectedFile("estrutura_explodida.txt", pages));
    EXPECT_EQ(pages.count("--- página"), 2);
}

// A query that fails shows no lines of an earlier one, nor offers their printout: the
// grid cleared and hidden, "Imprimir" and "Gera Arq." off, the keys on "Consultar"; an
// option changed then queries nothing. Mended, Enter shows the lines of the fields as
// they stand, and the printout is theirs.
TEST_F(RangeStructureTest, AFailedQueryShowsNoLinesOfAnEarlierOne) {
    open();
    query("P", "P");  // Custo Médio, three currencies
    // The budgets cannot be read for a while: the query again fails.
    db().execute(QStringLiteral("ALTER TABLE ORCAORCA RENAME TO ORCAORCA_FORA"));
    dialogs->expectMessage(MsgAnswer::Ok);
    click(w->cmdConsultar);
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    click(w->chkMoeda[0]);  // R$ off
    EXPECT_EQ(dialogs->messages().size(), 1u);
    db().execute(QStringLiteral("ALTER TABLE ORCAORCA_FORA RENAME TO ORCAORCA"));
    QTest::keyClick(w->cmdConsultar, Qt::Key_Return);
    EXPECT_TRUE(w->grdconsulta->isVisible());
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(landscape);
    click(w->cmdImprimir);
    const QString pages = pagesText();
    EXPECT_TRUE(pages.contains("\nCusto Médio ")) << pages.toStdString();
    EXPECT_FALSE(pages.contains("VALOR EM R$")) << pages.toStdString();
    EXPECT_TRUE(pages.contains("VALOR EM US$")) << pages.toStdString();
    EXPECT_EQ(dialogs->messages().size(), 1u);
}

TEST_F(RangeStructureTest, LimparSetsTheDefaultsBack) {
    open();
    query();
    click(w->optVendas);
    click(w->cmdLimpar);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_EQ(w->txtTipoOrcInicial->currentIndex(), 0);
    EXPECT_TRUE(w->optMateriais->isChecked());
    EXPECT_EQ(w->lblFamilia->text(), "Família de Materiais");
    EXPECT_EQ(w->txtProdutoInicial->text(), "");
    EXPECT_EQ(w->txtProdutoFinal->text(), "ZZZZZZZZZZZZZZZZ");
    EXPECT_EQ(w->txtRevisaoFinal->text(), "ZZ");
    EXPECT_EQ(w->txtDataOrc->text().remove(u'/').trimmed(), "");
    EXPECT_EQ(w->txtQuantidade->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(RangeStructureTest, OnAShortPageNoPageHoldsOnlyAHeaderAndEveryProductStartsOne) {
    open();
    query("P", "Q");
    platform::PrintSetup shortPage;
    shortPage.orientation = platform::Orientation::Landscape;
    shortPage.paper = QPageSize(QSizeF(4.5, 11), QPageSize::Inch, QString(), QPageSize::ExactMatch);
    dialogs->answerPrintSetup(shortPage);
    click(w->cmdImprimir);
    // Pages split at "--- página n ---"; the body follows the heading's second rule.
    const QStringList pages =
        pagesText().split(QRegularExpression("--- página \\d+ ---\n"), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3) << pagesText().toStdString();
    int productPages = 0;
    for (const QString& page : pages) {
        const QStringList lines = page.split(u'\n');
        int rules = 0;
        QString firstBodyLine;
        for (const QString& l : lines) {
            if (l.startsWith(QStringLiteral("-----"))) {
                ++rules;
                continue;
            }
            if (rules == 2 && !l.trimmed().isEmpty()) {
                firstBodyLine = l;
                break;
            }
        }
        EXPECT_FALSE(firstBodyLine.isEmpty()) << page.toStdString();
        // The heading names the product whose lines the page holds.
        const bool namesQ = page.contains(QStringLiteral("Custo Médio             Q "));
        if (firstBodyLine.startsWith(QStringLiteral("Q "))) {
            EXPECT_TRUE(namesQ) << page.toStdString();
            ++productPages;
        }
        if (firstBodyLine.startsWith(QStringLiteral("P "))) ++productPages;
    }
    EXPECT_EQ(productPages, 2);
}

TEST_F(RangeStructureTest, RevisionLookUpsFollowTheProductFields) {
    QStringList captions;
    std::vector<platform::RowSet> lists;
    common::pickers().pickList = [&](QWidget*) -> std::optional<QString> {
        captions << common::ctx().lookupCaption;
        lists.push_back(db().read(common::ctx().lookupSql, common::ctx().lookupParams));
        return QStringLiteral("01");
    };
    open();
    // The final product still open: every revision code of every item, no names.
    w->txtRevisaoFinal->setFocus();
    QTest::keyClick(w->txtRevisaoFinal, Qt::Key_F2);
    EXPECT_EQ(w->txtRevisaoFinal->text(), "01");
    EXPECT_EQ(QApplication::focusWidget(), w->txtAplicacaoInicial);
    typeInto(w->txtProdutoInicial, "P");
    w->txtRevisaoInicial->setFocus();
    QTest::keyClick(w->txtRevisaoInicial, Qt::Key_F2);
    EXPECT_EQ(captions,
              QStringList({"Selecione uma revisão", "Selecione uma revisão para o item"}));
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0].rowCount(), 1);
    EXPECT_EQ(lists[0].text(0, QStringLiteral("Nome")).trimmed(), "");
    ASSERT_EQ(lists[1].rowCount(), 1);
    EXPECT_EQ(lists[1].text(0, QStringLiteral("Nome")), "15/01/2024");
    EXPECT_EQ(w->txtRevisaoInicial->text(), "01");
}
