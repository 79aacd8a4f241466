// The operation-sheet inquiry as a user works with it: the ranges, the two sources and
// "Ultima revisão", the family and item blocks with their counts and colours, the
// refusals and the printout.
#include "structure_inquiries/operation_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "common/kit/result_table.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database_rows.h"
#include "platform/test_hooks.h"
#include "structure_fixture.h"
#include "structure_inquiries/operation_sheet_window.h"
#include "support/window_driver.h"

using namespace structure_inquiries;
using common::padTo;
using platform::MsgAnswer;

namespace {

class OperationSheetTest : public structuretest::StructureFixture {
  protected:
    void SetUp() override {
        StructureFixture::SetUp();
        insert("GRLAPPLN", {"EMPRESA", "UNIDADE", "UM_ORIGEM", "UM_DESTINO"},
               {"01", structuretest::kUnit, "HR  ", "MIN "});
        insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
               {padTo("FAMC", 10), "Comprados"});
        insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
               {padTo("FAMF", 10), "Fabricados"});
        // The same sub-centre code in another company must not double any line.
        subcentre("01", "USI", "Usinagem", "S");
        subcentre("01", "MON", "Montagem parada", "N");
        subcentre("02", "USI", "Usinagem da outra empresa", "S");
        item("A", "F", "Eixo A");
        item("B", "F", "Bucha B inativa", true);
        item("K", "C", "Chapa K");
        padFamilies();
        sheet("A", "01", "01010", "USI", 100, 1.5, 0.25, 2);
        sheet("A", "01", "01020", "MON", 100, 0.5, 0.75, 1);
        sheet("A", "01", "01030", "USI", 50, 2, 1, 3);
        sheet("A", "02", "01010", "USI", 10, 1, 1, 1);  // not the released revision
        sheet("B", "01", "10", "USI", 1, 0, 0.5, 1);
        sheet("K", "01", "00500", "MON", 1000, 0.1, 0.02, 1);
        engineering("A", "01", "01010", "00", "USI", 80, 1, 0.2, 2);
        engineering("A", "01", "01020", "01", "MON", 80, 1, 0.2, 2);
    }
    void TearDown() override {
        w.reset();
        StructureFixture::TearDown();
    }

    void subcentre(const QString& company, const QString& code, const QString& name,
                   const QString& status) {
        insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "DESC_SUBCENTRO", "STATUS_SUBCENTRO"},
               {company, padTo(code, 15), name, status});
    }
    void sheet(const QString& item, const QString& revision, const QString& operation,
               const QString& subcentre, double batch, double setup, double run, int operators) {
        insert("FolhaOperOrc",
               {"CodigoEmp", "CodigoUnidade", "CodigoItem", "RevItem", "Operacao", "Subcentro",
                "LoteProducao", "Preparacao", "Execucao", "NroOperador"},
               {"01", structuretest::kUnit, padTo(item, 16), revision, operation,
                padTo(subcentre, 15), batch, setup, run, operators});
    }
    void engineering(const QString& item, const QString& revision, const QString& operation,
                     const QString& priority, const QString& subcentre, double batch, double setup,
                     double run, int operators) {
        insert("ENGAFOSC",
               {"AFOSC_COD_ITEM", "AFOSC_REV_ITEM", "AFOSC_REV_FO", "AFOSC_OPERACAO",
                "AFOSC_PRIO_SCT", "AFOSC_SUBCENTRO", "AFOSC_LT_PRODUCAO", "AFOSC_PREPARACAO",
                "AFOSC_EXECUCAO", "AFOSC_NRO_OPERADOR"},
               {padTo(item, 16), revision, "01", operation, priority, padTo(subcentre, 15), batch,
                setup, run, operators});
    }

    void open() {
        w = std::make_unique<frmConQvFop>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
    }
    // Family or item, revision, operation, sub-centre, count, operators, description.
    QStringList lines() const { return gridRows(w->grdconsulta, {0, 1, 2, 3, 7, 8}, 2); }

    std::unique_ptr<frmConQvFop> w;
};

}  // namespace

TEST_F(OperationSheetTest, FamiliesAndItemsWithTheirOperationsAndCounts) {
    open();
    click(w->cmdConsultar);
    platform::Grid* g = w->grdconsulta;
    ASSERT_TRUE(g->isVisible());
    EXPECT_EQ(gridRows(g, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0).mid(0, 2),
              QStringList({"Família/Item|Rv|||||||Descrição",
                           "||Operação|Subcentro|Lote Produção|Tempo Prep.(HR)|Tempo "
                           "Exec.(HR)|Mão de Obra|Descrição"}));
    EXPECT_EQ(lines(), QStringList({
                           "FAMC|||||Comprados",
                           "K|01||||Chapa K",
                           "||00.500|MON|1|Montagem parada",
                           "K|01||1 operação||Chapa K",
                           "FAMC|||1 item||Comprados",
                           "|||||",
                           "FAMF|||||Fabricados",
                           "A|01||||Eixo A",
                           "||01.010|USI|2|Usinagem",
                           "||01.020|MON|1|Montagem parada",
                           "||01.030|USI|3|Usinagem",
                           "A|01||3 operações||Eixo A",
                           "B|01||||Bucha B inativa",
                           "||. 10|USI|1|Usinagem",
                           "B|01||1 operação||Bucha B inativa",
                           "FAMF|||2 itens||Fabricados",
                           "|||||",
                       }));
    EXPECT_EQ(g->textMatrix(17, 3), "2 itens     ");
    EXPECT_EQ(g->textMatrix(10, 4), "100,000");
    EXPECT_EQ(g->textMatrix(10, 5), "1,50");
    EXPECT_EQ(g->textMatrix(10, 6), "0,25");
    EXPECT_TRUE(g->cellFontBold(9, 0));
    EXPECT_FALSE(g->cellFontBold(10, 2));
    // Inactive item: red on its header and footer; inactive sub-centre: magenta.
    EXPECT_EQ(g->cellForeColor(14, 0), fop::InactiveItemColor);
    EXPECT_EQ(g->cellForeColor(16, 8), fop::InactiveItemColor);
    EXPECT_NE(g->cellForeColor(9, 0), fop::InactiveItemColor);
    EXPECT_EQ(g->cellForeColor(11, 3), fop::InactiveSubcentreColor);
    EXPECT_EQ(g->cellForeColor(11, 8), fop::InactiveSubcentreColor);
    EXPECT_NE(g->cellForeColor(10, 3), fop::InactiveSubcentreColor);
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());
    EXPECT_TRUE(dialogs->messages().empty());
}

// A grid too small for every operation reads the operations it can show and one more,
// and never shows an item's or a family's count short.
TEST_F(OperationSheetTest, AGridThatCannotHoldEveryOperationReadsOnlyWhatItShows) {
    open();
    click(w->cmdConsultar);
    const QStringList all = lines();
    ASSERT_EQ(all.size(), 17);
    // Cut on a family's heading, an item's heading, an operation, an item's count, a
    // family's count and the blank row after it.
    for (const int fit : {1, 2, 3, 4, 5, 6, 9, 11, 12, 15, 16}) {
        SCOPED_TRACE(fit);
        w->grdconsulta->setCapacity((2 + fit) * fop::Columns);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
        platform::testHooks::traceStatements(db(), true);
        click(w->cmdConsultar);
        const QStringList sent = platform::testHooks::statementTrace(db()).filter(
            QStringLiteral("FolhaOperOrc.Operacao"));
        platform::testHooks::traceStatements(db(), false);
        EXPECT_EQ(lines(), all.mid(0, fit));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?"))) << sent[0].toStdString();
    }
}

// A sub-centre is inactive when any company's row says so: USI, active in this
// company and stopped in another, shows in magenta.
TEST_F(OperationSheetTest, ASubcentreStoppedInAnyCompanyShowsAsInactive) {
    db().execute(QStringLiteral("UPDATE GRLASBCT SET STATUS_SUBCENTRO = 'N' WHERE EMPRESA = '02'"));
    open();
    click(w->cmdConsultar);
    platform::Grid* g = w->grdconsulta;
    ASSERT_EQ(lines().value(8), "||01.010|USI|2|Usinagem");
    EXPECT_EQ(g->cellForeColor(10, 3), fop::InactiveSubcentreColor);
    EXPECT_EQ(g->cellForeColor(10, 8), fop::InactiveSubcentreColor);
    EXPECT_EQ(g->cellForeColor(11, 3), fop::InactiveSubcentreColor);
}

TEST_F(OperationSheetTest, RevisionsSourcesAndTheSubcentreRange) {
    open();
    typeInto(w->txtFamiliaInicial, "FAMF");
    typeInto(w->txtFamiliaFinal, "FAMF");
    typeInto(w->txtCodigoItemInicial, "A");
    typeInto(w->txtCodigoItemFinal, "A");
    click(w->cmdConsultar);
    EXPECT_EQ(
        lines().filter(QRegularExpression("^A|^FAMF\\|\\|\\|[0-9]")),
        QStringList({"A|01||||Eixo A", "A|01||3 operações||Eixo A", "FAMF|||1 item||Fabricados"}));
    // Every revision in the range, each a block of its own: queried again on the click.
    click(w->chkUltRev);
    EXPECT_EQ(lines().filter(QRegularExpression("^A|^FAMF\\|\\|\\|[0-9]")),
              QStringList({"A|01||||Eixo A", "A|01||3 operações||Eixo A", "A|02||||Eixo A",
                           "A|02||1 operação||Eixo A", "FAMF|||2 itens||Fabricados"}));
    typeInto(w->txtRevisaoInicial, "02");
    click(w->cmdConsultar);
    EXPECT_EQ(lines().filter(QRegularExpression("^A")),
              QStringList({"A|02||||Eixo A", "A|02||1 operação||Eixo A"}));
    // The range typed over takes the result away: queried again before the options.
    typeInto(w->txtRevisaoInicial, "");
    click(w->cmdConsultar);
    click(w->chkUltRev);

    // The engineering sheets: priority "00" only.
    click(w->chkFolhaOrc);
    EXPECT_EQ(lines(),
              QStringList({"FAMF|||||Fabricados", "A|01||||Eixo A", "||01.010|USI|2|Usinagem",
                           "A|01||1 operação||Eixo A", "FAMF|||1 item||Fabricados", "|||||"}));
    click(w->chkFolhaOrc);

    // A sub-centre range leaving out every operation of an item leaves out the item,
    // and a family without items.
    typeInto(w->txtFamiliaInicial, "");
    typeInto(w->txtFamiliaFinal, "ZZZZZZZZZZ");
    typeInto(w->txtCodigoItemInicial, "");
    typeInto(w->txtCodigoItemFinal, "ZZZZZZZZZZZZZZZZ");
    typeInto(w->txtSubcentroInicial, "USI");
    typeInto(w->txtSubcentroFinal, "USI");
    click(w->cmdConsultar);
    EXPECT_EQ(lines().filter(QRegularExpression("^[A-Z]")),
              QStringList({"FAMF|||||Fabricados", "A|01||||Eixo A", "A|01||2 operações||Eixo A",
                           "B|01||||Bucha B inativa", "B|01||1 operação||Bucha B inativa",
                           "FAMF|||2 itens||Fabricados"}));
    typeInto(w->txtSubcentroInicial, "ZZZ");
    typeInto(w->txtSubcentroFinal, "ZZZ");
    click(w->cmdConsultar);
    EXPECT_EQ(lines(), QStringList({"Sem movimento|||||"}));
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(OperationSheetTest, RangesOutOfOrderAreRefused) {
    open();
    struct Case {
        QLineEdit* initial;
        QLineEdit* final;
        QString from, to, message;
        QLineEdit* focus;
        QString back;
    };
    const std::vector<Case> cases = {
        {w->txtFamiliaInicial, w->txtFamiliaFinal, "B", "A",
         "Família de Materiais inicial deverá ser menor que o final. Verifique e corrija",
         w->txtFamiliaInicial, "ZZZZZZZZZZ"},
        {w->txtCodigoItemInicial, w->txtCodigoItemFinal, "B", "A",
         "O Código do item inicial deverá ser menor ou igual a final. Verifique e corrija.",
         w->txtCodigoItemFinal, "ZZZZZZZZZZZZZZZZ"},
        {w->txtRevisaoInicial, w->txtRevisaoFinal, "02", "01",
         "O Código da revisão inicial deverá ser menor ou igual a final. Verifique e corrija.",
         w->txtRevisaoFinal, "ZZ"},
        {w->txtSubcentroInicial, w->txtSubcentroFinal, "MON", "AAA",
         "Subcentro inicial deverá ser menor que o final. Verifique e corrija",
         w->txtSubcentroInicial, "ZZZZZZZZZZZZZZZ"},
    };
    for (const Case& c : cases) {
        typeInto(c.initial, c.from);
        typeInto(c.final, c.to);
        dialogs->expectMessage(MsgAnswer::Ok, c.message);
        click(w->cmdConsultar);
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.message.toStdString();
        EXPECT_FALSE(w->grdconsulta->isVisible());
        typeInto(c.initial, "");
        typeInto(c.final, c.back);
    }
    // Equal ends are accepted; a typed apostrophe becomes a blank.
    typeInto(w->txtCodigoItemInicial, "A'");
    typeInto(w->txtCodigoItemFinal, "A'");
    click(w->cmdConsultar);
    EXPECT_EQ(w->txtCodigoItemInicial->text(), padTo("A", 16));
    EXPECT_TRUE(w->grdconsulta->isVisible());
    EXPECT_TRUE(dialogs->allAnswered());
}

TEST_F(OperationSheetTest, ThePrintoutWithTheRangesInItsHeading) {
    open();
    typeInto(w->txtCodigoItemInicial, "A");
    click(w->cmdConsultar);
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(landscape);
    click(w->cmdImprimir);
    EXPECT_TRUE(structuretest::MatchesExpectedFile("folha_de_operacao.txt", pagesText()));
    // A range changed after the query takes its lines away: none prints under another.
    typeInto(w->txtCodigoItemInicial, "B");
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
}

// An amount wider than its printed column prints whole, as on every printout: never cut
// to its last digits, never masked.
TEST_F(OperationSheetTest, AnAmountTooWideForItsColumnIsNeverCut) {
    sheet("A", "01", "01040", "USI", 1234567890.5, 1, 1, 1);
    open();
    typeInto(w->txtCodigoItemInicial, "A");
    typeInto(w->txtCodigoItemFinal, "A");
    click(w->cmdConsultar);
    ASSERT_TRUE(lines().join('\n').contains("01.040")) << lines().join('\n').toStdString();
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(landscape);
    click(w->cmdImprimir);
    const QString pages = pagesText();
    EXPECT_TRUE(pages.contains(" 1.234.567.890,500")) << pages.toStdString();
    EXPECT_FALSE(pages.contains(u'*')) << pages.toStdString();
}

// An option that queries the lines again and fails shows no lines of an earlier one: the
// grid cleared and hidden, "Imprimir" off, the option as the click found it and the keys on
// "Consultar"; mended, Enter shows the lines again, and the printout is theirs.
TEST_F(OperationSheetTest, AFailedQueryShowsNoLinesOfAnEarlierOne) {
    open();
    click(w->cmdConsultar);  // the budget sheets
    const QStringList shown = lines();
    // The families cannot be read for a while: the engineering sheets' query fails.
    db().execute(QStringLiteral("ALTER TABLE GRLACOMC RENAME TO GRLACOMC_FORA"));
    dialogs->expectMessage(MsgAnswer::Ok);
    click(w->chkFolhaOrc);
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->chkFolhaOrc->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    db().execute(QStringLiteral("ALTER TABLE GRLACOMC_FORA RENAME TO GRLACOMC"));
    QTest::keyClick(w->cmdConsultar, Qt::Key_Return);
    EXPECT_EQ(lines(), shown);
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(landscape);
    click(w->cmdImprimir);
    const QString pages = pagesText();
    EXPECT_TRUE(pages.contains("CONSULTA FOLHA DE OPERAÇÃO DE ORÇAMENTO")) << pages.toStdString();
    EXPECT_EQ(dialogs->messages().size(), 1u);
}

TEST_F(OperationSheetTest, LimparSetsTheDefaultsBack) {
    open();
    typeInto(w->txtCodigoItemInicial, "A");
    click(w->cmdConsultar);
    click(w->chkUltRev);
    click(w->cmdLimpar);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_EQ(w->txtCodigoItemInicial->text(), "");
    EXPECT_EQ(w->txtSubcentroFinal->text(), "ZZZZZZZZZZZZZZZ");
    EXPECT_TRUE(w->chkUltRev->isChecked());
    EXPECT_TRUE(w->chkFolhaOrc->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->txtFamiliaInicial);
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(OperationSheetTest, LookUpsListWhatTheChosenSheetsHold) {
    QStringList captions;
    std::vector<QStringList> codes;
    common::pickers().pickList = [&](QWidget*) -> std::optional<QString> {
        captions << common::ctx().lookupCaption;
        const platform::RowSet rows =
            db().read(common::ctx().lookupSql, common::ctx().lookupParams);
        QStringList list;
        for (int r = 0; r < rows.rowCount(); ++r)
            list << rows.text(r, QStringLiteral("Codigo")).trimmed() + u'|' +
                        rows.text(r, QStringLiteral("Nome")).trimmed();
        codes.push_back(list);
        return list.isEmpty() ? std::nullopt : std::optional<QString>(list[0].section(u'|', 0, 0));
    };
    open();
    w->txtSubcentroInicial->setFocus();
    QTest::keyClick(w->txtSubcentroInicial, Qt::Key_F2);
    EXPECT_EQ(w->txtSubcentroInicial->text(), "MON");
    EXPECT_EQ(QApplication::focusWidget(), w->txtSubcentroFinal);
    w->chkFolhaOrc->setChecked(false);  // no result shown: nothing is queried
    w->txtFamiliaInicial->setFocus();
    QTest::keyClick(w->txtFamiliaInicial, Qt::Key_F2);
    EXPECT_EQ(captions,
              QStringList({"Selecione um Subcentro", "Selecione uma Família de Materiais"}));
    ASSERT_EQ(codes.size(), 2u);
    // The company's own sub-centres that budget sheets use, each once.
    EXPECT_EQ(codes[0], QStringList({"MON|Montagem parada", "USI|Usinagem"}));
    // Engineering sheets: only A's family.
    EXPECT_EQ(codes[1], QStringList({"FAMF|Fabricados"}));
    EXPECT_FALSE(w->grdconsulta->isVisible());
}
