// The structure with budgeted cost as a user works with it: type, product, date and
// quantity confirmed, the query in lines or columns, options changed while a result is
// shown, lines opened by a double-click or by "Explodir Estrutura", the printout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "calculation/statement_inputs.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "common/services/session.h"
#include "structure_fixture.h"
#include "structure_inquiries/budgeted_structure_window.h"
#include "structure_inquiries/structure_rows.h"
#include "support/window_driver.h"

using namespace structure_inquiries;
using common::padTo;
using platform::MsgAnswer;

namespace {

class BudgetedStructureTest : public structuretest::StructureFixture {
  protected:
    void SetUp() override {
        StructureFixture::SetUp();
        factory();
        // Custo Médio: the product's own budget of 01/06/2024 is the cut-off of its
        // components, so B's budget of 15/06/2024 is passed over for that of 01/05.
        budget("M", "P", "20240601", "001", 1, 100, 10, 1);
        budget("M", "B", "20240501", "001", 10, 50, 5, 0);
        budget("M", "B", "20240501", "002", 10, 20, 2, 0);
        budget("M", "B", "20240615", "001", 1, 999, 999, 999);
        budget("M", "B", "20240701", "001", 1, 888, 888, 888);
        budget("M", "C", "20240101", "001", 4, 8, 0, 0);
        budget("M", "I", "20240101", "001", 1, 3, 0, 0);
        budget("M", "D", "20230101", "001", 1, 1, 0, 0);
        // Custo Padrão: no budget of the product, so the typed date stays the cut-off.
        budget("P", "B", "20240615", "001", 2, 30, 0, 0);
        budget("P", "B", "20240720", "001", 1, 777, 0, 0);
    }
    void TearDown() override {
        w.reset();
        StructureFixture::TearDown();
    }

    void open() {
        w = std::make_unique<frmConQvCoC>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
    }
    void query(int type = 0, const QString& product = "P", const QString& quantity = "3") {
        w->txtTipoOrcInicial->setFocus();
        w->txtTipoOrcInicial->setCurrentIndex(type);
        QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
        typeInto(w->txtCodigoItem, product);
        typeInto(w->txtRevisao, "01");
        typeInto(w->txtDataOrc, "30062024");
        typeInto(w->txtQuantidade, quantity);
        click(w->cmdConsultar);
    }
    // Code, level, calculated quantity, date or component, the three values.
    QStringList lines() const { return gridRows(w->grdconsulta, {0, 5, 6, 7, 8, 9, 10}, 2); }

    std::unique_ptr<frmConQvCoC> w;
};

}  // namespace

TEST_F(BudgetedStructureTest, LinesCarryTheLatestBudgetAtTheCutOffWithItsDetail) {
    open();
    EXPECT_EQ(w->chkMoeda[1]->text(), "US$");
    query();
    platform::Grid* g = w->grdconsulta;
    EXPECT_EQ(gridRows(g, {7, 8, 9, 10, 12, 15}, 0).mid(0, 2),
              QStringList({"Data Orc.|Valor em|Valor em|Valor em|Vlr.Unit. em|Família",
                           "Componente|R$|US$|EUR|R$|"}));
    EXPECT_EQ(lines(), QStringList({
                           "P||||||",
                           "P|0|3,000|01/06/2024|300,00000|30,00000|3,00000",
                           "|||MAP|300,00000|30,00000|3,00000",
                           "||||||",
                           "B|1|6,000|01/05/2024|42,00000|4,20000|0,00000",
                           "|||MAP|30,00000|3,00000|0,00000",
                           "|||MOD|12,00000|1,20000|0,00000",
                           "||||||",
                           "C|1|0,750|01/01/2024|1,50000|0,00000|0,00000",
                           "|||MAP|1,50000|0,00000|0,00000",
                           "||||||",
                           "I|1|3,000|01/01/2024|9,00000|0,00000|0,00000",
                           "|||MAP|9,00000|0,00000|0,00000",
                           "||||||",
                           "S|1|3,000||||",
                       }));
    EXPECT_EQ(g->textMatrix(6, 12), "7,00000");  // B's unit value: 5 + 2
    EXPECT_TRUE(g->cellFontBold(2, 0));
    EXPECT_TRUE(g->cellFontBold(6, 8));
    EXPECT_FALSE(g->cellFontBold(7, 8));
    // The inactive item with a budget keeps its red; the line without budget is magenta.
    EXPECT_EQ(g->cellForeColor(13, 0), InactiveColor);
    EXPECT_EQ(g->cellForeColor(16, 0), WithoutBudgetColor);
    EXPECT_EQ(g->cellForeColor(16, 11), WithoutBudgetColor);
    EXPECT_NE(g->cellForeColor(6, 0), WithoutBudgetColor);
    EXPECT_EQ(g->colWidth(16), 0);
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(BudgetedStructureTest, WithoutTheProductsOwnBudgetTheTypedDateIsTheCutOff) {
    open();
    query(1);  // Custo Padrão
    EXPECT_EQ(lines().mid(1, 3),
              QStringList({"P|0|3,000||||", "B|1|6,000|15/06/2024|90,00000|0,00000|0,00000",
                           "|||MAP|90,00000|0,00000|0,00000"}));
}

TEST_F(BudgetedStructureTest, ADoubleClickCostsTheInsertedLinesAndKeepsEveryMark) {
    open();
    query();
    platform::Grid* g = w->grdconsulta;
    doubleClickRow(g, 6);  // B
    const QStringList opened = lines();
    EXPECT_EQ(
        opened.mid(4, 9),
        QStringList(
            {"B|1|6,000|01/05/2024|42,00000|4,20000|0,00000", "|||MAP|30,00000|3,00000|0,00000",
             "|||MOD|12,00000|1,20000|0,00000", "D|2|24,000|01/01/2023|24,00000|0,00000|0,00000",
             "|||MAP|24,00000|0,00000|0,00000", "E|2|6,000||||", "||||||",
             "C|1|0,750|01/01/2024|1,50000|0,00000|0,00000", "|||MAP|1,50000|0,00000|0,00000"}));
    EXPECT_EQ(g->cellForeColor(11, 0), WithoutBudgetColor);  // E
    EXPECT_EQ(g->cellForeColor(16, 0), InactiveColor);       // I, moved down
    EXPECT_EQ(g->cellForeColor(19, 0), WithoutBudgetColor);  // S, moved down
    EXPECT_NE(g->cellForeColor(13, 0), WithoutBudgetColor);  // C
    doubleClickRow(g, 6);
    doubleClickRow(g, 3);  // the product's own line
    EXPECT_EQ(lines(), opened);
}

// What the walk reads of its components while it reads the structure is what lines
// opened one by one read: the same lines, costs, dates and colours at every level, for
// an inactive item, items without a budget or with one of another revision only, and a
// component met at two levels.
TEST_F(BudgetedStructureTest, TheWalkShowsWhatOpeningEveryLineByHandShows) {
    item("G", "F", "Conjunto G");
    item("H", "C", "Peça H inativa", true);
    item("R", "C", "Peça R");
    line("B", "G", 2);
    line("G", "H", 3);
    line("G", "C", 1);
    line("G", "R", 1);
    budget("M", "G", "20240101", "001", 1, 7, 1, 0);
    budget("M", "H", "20240101", "002", 2, 4, 0, 0);
    insert("ORCAORCA",
           {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_COMPONENTE",
            "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA", "AORCA_VALOR_UNI_01", "AORCA_VALOR_UNI_02",
            "AORCA_VALOR_UNI_03"},
           {"M", padTo("R", 16), "02", "20240101", "001", "20240101", 1, 5, 0, 0});
    open();
    platform::Grid* g = w->grdconsulta;
    const auto shown = [&] {
        QStringList rows;
        for (int r = 2; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 16; ++c) cells << g->textMatrix(r, c);
            rows << cells.join(u'|') + u' ' + g->cellForeColor(r, 0).name();
        }
        return rows;
    };
    query();
    // Every line opened from the top down, the lines each opening inserts included.
    for (int r = 2; r < g->rows(); ++r) doubleClickRow(g, r);
    const QStringList byHand = shown();
    ASSERT_EQ(byHand.filter(QRegularExpression("^[A-Z]")).size(), 12);
    w->chkExplodir->setChecked(true);
    query();
    EXPECT_EQ(shown(), byHand);
    EXPECT_TRUE(dialogs->messages().empty());
}

// The product's lines of equal sequence come in the order the one-level reading
// returns them: on PostgreSQL the order the server's plan leaves them in, for a
// structure large enough to be sorted rather than read by its key.
TEST_F(BudgetedStructureTest, LinesOfEqualSequenceComeAsTheOneLevelReadingReturnsThem) {
    item("W", "F", "Produto W");
    const QStringList columns{"CodigoEmp", "CodigoUnidade", "Produto",
                              "RevProd",   "Sequencia",     "Componente",
                              "RevComp",   "Quantidade",    "UnidProjeto"};
    constexpr int Count = 240;
    for (int n = 0; n < Count; ++n)
        item(QStringLiteral("Q%1").arg(n, 3, 10, QChar(u'0')), "C", "Q");
    // Four sequences, the components stored out of their codes' order.
    for (int k = 0; k < Count; ++k)
        insert("EstruturaOrc", columns,
               {"01", structuretest::kUnit, padTo("W", 16), "01",
                QStringLiteral("0%10").arg(k % 4 + 1),
                padTo(QStringLiteral("Q%1").arg(k * 97 % Count, 3, 10, QChar(u'0')), 16), "01", 1,
                "PC  "});
    db().execute("ANALYZE");
    calculation::StatementInputs inputs(db(), "01", structuretest::kUnit, common::ctx().dbKind);
    QStringList underW;
    for (const calculation::StructureLine& l :
         inputs.structureLines(padTo("W", 16), "01", calculation::Sources{}))
        underW << l.component.trimmed();
    ASSERT_EQ(underW.size(), Count);
    if (testsupport::onPostgres()) {
        // The server leaves lines of equal sequence (60 a sequence) in an order of its
        // own, not in their codes' order.
        bool byCode = true;
        for (int i = 1; i < Count; ++i)
            if (i % (Count / 4) != 0 && underW[i] < underW[i - 1]) byCode = false;
        EXPECT_FALSE(byCode);
    }
    open();
    query(0, "W");
    QStringList shown;
    for (const QString& row : gridRows(w->grdconsulta, {0, 5}, 2))
        if (row.endsWith(QStringLiteral("|1"))) shown << row.section(u'|', 0, 0);
    EXPECT_EQ(shown, underW);
}

// A query that fails shows no lines of an earlier one: the grid is cleared and hidden,
// "Imprimir" and "Gera Arq." are off and "Consultar" has the keys, whether the user pressed
// it or an option queried the lines again (the option as the click found it). Mended,
// Enter on "Consultar" shows the lines of the fields as they stand, and the printout reads
// those.
TEST_F(BudgetedStructureTest, AFailedQueryShowsNoLinesOfAnEarlierOne) {
    open();
    query();  // Custo Médio, three currencies
    ASSERT_FALSE(lines().isEmpty());
    const auto noLines = [this](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_FALSE(w->grdconsulta->isVisible());
        EXPECT_FALSE(w->cmdImprimir->isEnabled());
        EXPECT_FALSE(w->cmdGeraArq->isEnabled());
        EXPECT_TRUE(w->cmdConsultar->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    };
    // The budgets cannot be read for a while: US$ off, then Custo Padrão, both fail.
    db().execute(QStringLiteral("ALTER TABLE ORCAORCA RENAME TO ORCAORCA_FORA"));
    dialogs->expectMessage(MsgAnswer::Ok);
    click(w->chkMoeda[1]);
    EXPECT_EQ(dialogs->messages().size(), 1u);
    noLines("an option queried again");
    EXPECT_TRUE(w->chkMoeda[1]->isChecked());
    dialogs->expectMessage(MsgAnswer::Ok);
    query(1);
    EXPECT_EQ(dialogs->messages().size(), 2u);
    noLines("Consultar");
    db().execute(QStringLiteral("ALTER TABLE ORCAORCA_FORA RENAME TO ORCAORCA"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(w->grdconsulta->isVisible());
    EXPECT_FALSE(lines().isEmpty());
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(landscape);
    click(w->cmdImprimir);
    const QString pages = pagesText();
    EXPECT_TRUE(pages.contains("\nCusto Padrão ")) << pages.toStdString();
    EXPECT_FALSE(pages.contains("Custo Médio")) << pages.toStdString();
    EXPECT_EQ(dialogs->messages().size(), 2u);
}

TEST_F(BudgetedStructureTest, ColumnsLayoutAndUntickedCurrenciesAtWidthZero) {
    open();
    query();
    platform::Grid* g = w->grdconsulta;
    click(w->OptVer[1]);  // a shown result is queried again in columns
    ASSERT_EQ(g->cols(), 41);
    EXPECT_TRUE(g->mergeRow(0));
    EXPECT_EQ(g->textMatrix(0, 17), "MAP");
    EXPECT_EQ(g->textMatrix(0, 20), "MOD");
    EXPECT_EQ(g->textMatrix(0, 26), "");
    EXPECT_EQ(g->textMatrix(1, 26), "R$");
    // No detail lines: the components stand side by side on the line.
    EXPECT_EQ(gridRows(g, {0, 8, 17, 20}, 2),
              QStringList({"P|||", "P|300,00000|300,00000|0,00000", "B|42,00000|30,00000|12,00000",
                           "C|1,50000|1,50000|0,00000", "I|9,00000|9,00000|0,00000", "S|||"}));
    for (int c : {8, 9, 10, 17, 18, 19, 26}) EXPECT_GT(g->colWidth(c), 0) << c;
    // An opened line carries its cost in the component columns, without detail lines.
    doubleClickRow(g, 4);  // B
    EXPECT_EQ(
        gridRows(g, {0, 8, 17}, 4).mid(0, 4),
        QStringList({"B|42,00000|30,00000", "D|24,00000|24,00000", "E||", "C|1,50000|1,50000"}));

    click(w->chkMoeda[1]);  // US$ off
    ASSERT_FALSE(w->chkMoeda[1]->isChecked());
    ASSERT_EQ(g->cols(), 41);
    for (int c : {9, 13, 18, 21, 39}) EXPECT_EQ(g->colWidth(c), 0) << c;
    for (int c : {8, 10, 17, 19}) EXPECT_GT(g->colWidth(c), 0) << c;
    click(w->OptVer[0]);
    ASSERT_EQ(g->cols(), 17);
    EXPECT_EQ(g->mergeCells(), platform::merge::Never);
    EXPECT_EQ(g->colWidth(9), 0);
    EXPECT_EQ(g->colWidth(13), 0);
    EXPECT_EQ(g->colWidth(8), g->colWidth(10));
}

TEST_F(BudgetedStructureTest, ExplodeWalksEveryLevelAndACycleEndsWithOneMessage) {
    open();
    query();
    click(w->chkExplodir);
    EXPECT_EQ(gridRows(w->grdconsulta, {0, 5}, 2).filter(QRegularExpression("^[A-Z]")),
              QStringList({"P|", "P|0", "B|1", "D|2", "E|2", "C|1", "I|1", "S|1"}));

    item("CA", "F", "Ciclo A");
    item("CB", "F", "Ciclo B");
    item("CC", "F", "Ciclo C");
    line("CA", "CB", 1);
    line("CB", "CC", 1);
    line("CC", "CB", 1);
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Estrutura circular: CA → CB → CC → CB. O item não será explodido "
                           "novamente.");
    query(0, "CA", "1");
    EXPECT_EQ(gridRows(w->grdconsulta, {0, 5}, 2).filter(QRegularExpression("^[A-Z]")),
              QStringList({"CA|", "CA|0", "CB|1", "CC|2", "CB|3"}));
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
}

// The product's code under another revision is a line like any other but is never
// opened: neither by the walk nor by a double-click.
TEST_F(BudgetedStructureTest, TheProductUnderAnotherRevisionIsNeitherWalkedNorOpened) {
    insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
           {padTo("P", 16), "02", "20240115"});
    const QStringList columns{"CodigoEmp", "CodigoUnidade", "Produto",
                              "RevProd",   "Sequencia",     "Componente",
                              "RevComp",   "Quantidade",    "UnidProjeto"};
    insert(
        "EstruturaOrc", columns,
        {"01", structuretest::kUnit, padTo("P", 16), "01", "900", padTo("P", 16), "02", 1, "PC  "});
    insert(
        "EstruturaOrc", columns,
        {"01", structuretest::kUnit, padTo("P", 16), "02", "010", padTo("C", 16), "01", 1, "PC  "});
    open();
    w->chkExplodir->setChecked(true);
    query();
    const QStringList walked = gridRows(w->grdconsulta, {0, 1, 5}, 2);
    EXPECT_EQ(walked.filter(QRegularExpression("^[A-Z]")),
              QStringList({"P|01|", "P|01|0", "B|01|1", "D|01|2", "E|01|2", "C|01|1", "I|01|1",
                           "S|01|1", "P|02|1"}));
    doubleClickRow(w->grdconsulta, w->grdconsulta->rows() - 1);
    EXPECT_EQ(gridRows(w->grdconsulta, {0, 1, 5}, 2), walked);
    EXPECT_TRUE(dialogs->messages().empty());
}

// A result cut at the grid's capacity says so once: a double-click on one of its lines
// afterwards opens nothing and tells nothing again.
TEST_F(BudgetedStructureTest, TheCapacityIsToldOncePerResult) {
    open();
    w->chkExplodir->setChecked(true);
    w->grdconsulta->setCapacity(17 * 12);
    dialogs->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
    query();
    ASSERT_EQ(dialogs->messages().size(), 1u);
    const QStringList cut = lines();
    for (int r = 2; r < w->grdconsulta->rows(); ++r) doubleClickRow(w->grdconsulta, r);
    EXPECT_EQ(lines(), cut);
    EXPECT_EQ(dialogs->messages().size(), 1u);
}

// Components that cancel out (+5 and -5) leave the line without a cost, and each shows
// its own detail line, under a line the query writes and under an opened one.
TEST_F(BudgetedStructureTest, ComponentsThatCancelOutStillShowTheirDetailLines) {
    item("Z", "C", "Zerado Z");
    line("P", "Z", 1);
    line("B", "Z", 1);
    budget("M", "Z", "20240101", "001", 1, 5, 0, 0);
    budget("M", "Z", "20240101", "002", 1, -5, 0, 0);
    open();
    query();
    QStringList shown = lines();
    int at = static_cast<int>(shown.indexOf(QRegularExpression("^Z\\|.*")));
    ASSERT_GE(at, 0) << shown.join('\n').toStdString();
    EXPECT_EQ(shown.mid(at, 3), QStringList({"Z|1|3,000||||", "|||MAP|15,00000|0,00000|0,00000",
                                             "|||MOD|-15,00000|0,00000|0,00000"}));
    doubleClickRow(w->grdconsulta, 6);  // B
    shown = lines();
    at = static_cast<int>(shown.indexOf(QRegularExpression("^Z\\|2.*")));
    ASSERT_GE(at, 0) << shown.join('\n').toStdString();
    // Under an opened line the components read in descending order.
    EXPECT_EQ(shown.mid(at, 3), QStringList({"Z|2|6,000||||", "|||MOD|-30,00000|0,00000|0,00000",
                                             "|||MAP|30,00000|0,00000|0,00000"}));
}

// A number read that is no number (NaN on PostgreSQL, an infinity on SQLite) is never
// shown: the query fails as every query does, a double-click leaves the lines as they
// were, and the user reads where the number stands.
TEST_F(BudgetedStructureTest, ANumberReadThatIsNoNumberIsNamedInsteadOfShown) {
    const QString invalid = invalidNumberSql();
    const QString shown = db().isSqlite() ? QStringLiteral("Infinito") : QStringLiteral("NaN");
    // D's line under B: read only when B is opened.
    db().execute(
        QStringLiteral("UPDATE EstruturaOrc SET Quantidade = %1 WHERE Componente = ?").arg(invalid),
        {common::padTo("D", 16)});
    open();
    query();
    const QStringList before = lines();
    dialogs->expectMessage(
        MsgAnswer::Ok,
        QStringLiteral("Número inválido (%1) na coluna EstruturaOrc.Quantidade do item B, "
                       "componente D")
            .arg(shown));
    doubleClickRow(w->grdconsulta, 6);  // B
    EXPECT_EQ(lines(), before);

    // B's budget, read at the first level.
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = %1 "
                                "WHERE AORCA_COD_ITEM = ? AND AORCA_TIPO = 'M'")
                     .arg(invalid),
                 {common::padTo("B", 16)});
    const QString why = QStringLiteral(
                            "Número inválido (%1) na coluna ORCAORCA.AORCA_VALOR_UNI_01 do item B, "
                            "componente 001")
                            .arg(shown);
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Ok, why);
    query();
    // The query fails as every query does: nothing to print or export.
    EXPECT_EQ(failedAsAnyQuery(*w, why), QStringList());
}

// SQLite keeps a text written into a numeric column as it was written: a stored budget's
// value or quantity holding one is named as an invalid number, as a NaN is, and never
// costed as its numeric prefix ('150,75' as 150) nor as 0.
TEST_F(BudgetedStructureTest, ATextInABudgetsNumericColumnIsNamedAsAnInvalidNumber) {
    if (!db().isSqlite()) GTEST_SKIP() << "PostgreSQL's NUMERIC holds no text";
    const struct {
        const char* column;
        const char* text;
    } cases[] = {{"AORCA_VALOR_UNI_01", "abc"},
                 {"AORCA_VALOR_UNI_01", "150,75"},
                 {"AORCA_QTD_ORCADA", "1,5"}};
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text);
        const QString column = QString::fromLatin1(c.column);
        const QVariant before =
            db().read(QStringLiteral("SELECT %1 FROM ORCAORCA WHERE AORCA_COD_ITEM = ? AND "
                                     "AORCA_TIPO = 'M' AND AORCA_COMPONENTE = '001'")
                          .arg(column),
                      {common::padTo("B", 16)})
                .value(0, 0);
        db().execute(QStringLiteral("UPDATE ORCAORCA SET %1 = ? WHERE AORCA_COD_ITEM = ? AND "
                                    "AORCA_TIPO = 'M' AND AORCA_COMPONENTE = '001'")
                         .arg(column),
                     {QString::fromLatin1(c.text), common::padTo("B", 16)});
        const QString why = QStringLiteral(
                                "Número inválido (texto) na coluna ORCAORCA.%1 do item B, "
                                "componente 001")
                                .arg(column);
        dialogs->expectMessage(MsgAnswer::Ok, why);
        query();
        EXPECT_EQ(failedAsAnyQuery(*w, why), QStringList());
        dialogs->clear();
        db().execute(QStringLiteral("UPDATE ORCAORCA SET %1 = ? WHERE AORCA_COD_ITEM = ? AND "
                                    "AORCA_TIPO = 'M' AND AORCA_COMPONENTE = '001'")
                         .arg(column),
                     {before, common::padTo("B", 16)});
    }
}

// Lines typed in grams of items kept in KG are costed and shown in KG, on every
// budget type, walked to the last level: as the same structure typed in KG.
TEST_F(BudgetedStructureTest, ALineTypedInItsProjectUnitIsCostedInTheStockUnit) {
    keptInKilograms("C");
    keptInKilograms("D");
    for (const char* type : {"P", "U", "E"}) {
        budget(type, "C", "20240101", "001", 4, 8, 0, 0);
        budget(type, "D", "20230101", "001", 1, 1, 0, 0);
    }
    open();
    w->chkExplodir->setChecked(true);
    std::vector<QStringList> inKilograms;
    for (int type : {0, 1, 2, 3}) {
        query(type);
        inKilograms.push_back(gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2));
    }
    EXPECT_TRUE(inKilograms[0].join('\n').contains("C|01|C|KG|0,250|1|0,750"))
        << inKilograms[0].join('\n').toStdString();
    typedInGrams("C");
    typedInGrams("D");
    for (int type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        query(type);
        EXPECT_EQ(gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2),
                  inKilograms[type]);
    }
}

// A line typed in grams whose factor to KG is no factor (NULL) is never costed as 1,
// read a level at a time or walked to the last level: the query fails as every query
// does, naming the column and the two units; mended, the same query shows the structure
// typed in KG. So does a line whose unit, or its component's stock unit, is NULL or
// blank: never taken as a factor of 1.
TEST_F(BudgetedStructureTest, ALineWhoseUnitFactorIsNoFactorIsNamedInsteadOfCosted) {
    keptInKilograms("C");
    open();
    std::vector<QStringList> inKilograms;
    for (const bool walk : {false, true}) {
        w->chkExplodir->setChecked(walk);
        query();
        inKilograms.push_back(gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2));
    }
    EXPECT_TRUE(inKilograms[0].join('\n').contains("C|01|C|KG|0,250|1|0,750"))
        << inKilograms[0].join('\n').toStdString();
    typedInGrams("C");
    // The factor, the line's unit and the component's stock unit, each no value.
    const QString projectUnit = QStringLiteral(
        "UPDATE EstruturaOrc SET UnidProjeto = %1 WHERE Componente = 'C               '");
    const QString stockUnit = QStringLiteral(
        "UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = %1 WHERE AITCD_COD_ITEM = 'C               '");
    const QString noProjectUnit = QStringLiteral(
        "Valor nulo ou em branco na coluna EstruturaOrc.UnidProjeto do item P, componente C");
    const QString noStockUnit =
        QStringLiteral("Valor nulo ou em branco na coluna ENGAITCD.AITCD_UNID_MEDIDA do item C");
    struct Case {
        QString spoil, mend, why;
    };
    const Case cases[] = {
        {QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = NULL WHERE AFCNV_UM_ORIGEM = 'G   '"),
         QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = 0.001 WHERE AFCNV_UM_ORIGEM = 'G   '"),
         QStringLiteral(
             "Valor nulo na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de G para KG")},
        {projectUnit.arg(QStringLiteral("NULL")), projectUnit.arg(QStringLiteral("'G   '")),
         noProjectUnit},
        {projectUnit.arg(QStringLiteral("'    '")), projectUnit.arg(QStringLiteral("'G   '")),
         noProjectUnit},
        {stockUnit.arg(QStringLiteral("NULL")), stockUnit.arg(QStringLiteral("'KG  '")),
         noStockUnit},
        {stockUnit.arg(QStringLiteral("'  '")), stockUnit.arg(QStringLiteral("'KG  '")),
         noStockUnit},
    };
    for (const Case& c : cases)
        for (const bool walk : {false, true}) {
            SCOPED_TRACE(c.spoil.toStdString() + (walk ? ", walked" : ", a level at a time"));
            w->chkExplodir->setChecked(walk);
            db().execute(c.spoil);
            dialogs->clear();
            dialogs->expectMessage(MsgAnswer::Ok, c.why);
            query();
            EXPECT_EQ(failedAsAnyQuery(*w, c.why), QStringList());
            db().execute(c.mend);
            dialogs->clear();
            query();
            EXPECT_TRUE(dialogs->messages().empty());
            EXPECT_EQ(gridRows(w->grdconsulta, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2),
                      inKilograms[walk ? 1 : 0]);
        }
}

TEST_F(BudgetedStructureTest, AFullGridStopsTheWalkKeepsItsRowsAndPrintsThemAsIncomplete) {
    open();
    w->chkExplodir->setChecked(true);
    w->grdconsulta->setCapacity(17 * 12);
    dialogs->expectMessage(MsgAnswer::Ok, common::InquiryCapacityMessage);
    query();
    EXPECT_EQ(w->grdconsulta->rows(), 12);
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(landscape);
    click(w->cmdImprimir);
    EXPECT_TRUE(pagesText().contains(common::IncompleteResultLine)) << pagesText().toStdString();
}

TEST_F(BudgetedStructureTest, RefusalsOfTheQueryAndOfThePrintout) {
    open();
    // Valor Cotação passes every field but not the query.
    dialogs->expectMessage(MsgAnswer::Ok, "Tipo de orçamento para calculo ainda não disponível");
    query(4);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    dialogs->expectMessage(MsgAnswer::Ok, "Data inválida. Corrija e tente novamente.");
    typeInto(w->txtDataOrc, "");
    for (QCheckBox* box : w->chkMoeda) box->setChecked(false);
    dialogs->expectMessage(
        MsgAnswer::Ok, "Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija");
    query(0);
    for (QCheckBox* box : w->chkMoeda) box->setChecked(true);
    query(0);
    click(w->OptVer[1]);
    dialogs->expectMessage(MsgAnswer::Ok,
                           "A opção de impressão é restrita a visualização por linhas");
    click(w->cmdImprimir);
    EXPECT_EQ(dialogs->printSetupCount(), 0);
    EXPECT_TRUE(dialogs->allAnswered());
}

TEST_F(BudgetedStructureTest, ThePrintoutInLinesWithTheQuerysParameters) {
    open();
    query();
    click(w->chkMoeda[1]);  // only R$ and EUR, packed to the right
    doubleClickRow(w->grdconsulta, 6);
    platform::PrintSetup landscape;
    landscape.orientation = platform::Orientation::Landscape;
    dialogs->answerPrintSetup(landscape);
    click(w->cmdImprimir);
    EXPECT_TRUE(structuretest::MatchesExpectedFile("estrutura_com_custo.txt", pagesText()));
}

TEST_F(BudgetedStructureTest, LimparSetsEveryOptionBackWithoutAQuery) {
    open();
    query(1);
    click(w->chkComponente);  // Detalhado off: the layouts are disabled, the result requeried
    EXPECT_FALSE(w->OptVer[1]->isEnabled());
    click(w->chkExplodir);
    click(w->cmdLimpar);
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_EQ(w->txtTipoOrcInicial->currentIndex(), 0);
    EXPECT_EQ(w->txtCodigoItem->text(), "");
    EXPECT_EQ(w->txtDataOrc->text().remove(u'/').trimmed(), "");
    EXPECT_EQ(w->txtQuantidade->text(), "1");
    EXPECT_TRUE(w->chkComponente->isChecked());
    EXPECT_TRUE(w->OptVer[0]->isChecked());
    EXPECT_TRUE(w->OptVer[1]->isEnabled());
    EXPECT_FALSE(w->chkExplodir->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(BudgetedStructureTest, WithoutCostComponentsTheWindowSaysSoAndStaysOpen) {
    db().execute(QStringLiteral("DELETE FROM GRLACMPC"));
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Informações insuficientes. Verifique parâmetros de Componentes de "
                           "Custos");
    open();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->caption(), "Consulta Estrutura do produto com Custo orçado calculado");
    EXPECT_EQ(dialogs->messages().size(), 1u);
}
