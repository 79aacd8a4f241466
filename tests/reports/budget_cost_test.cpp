// Budgeted costs by family and item (frmConQvTOrcItem) as a user works with it:
// the ranges typed and confirmed, the options clicked, then what the grid shows, what
// the printer received and what the export file holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "report_fixture.h"
#include "reports/budget_cost_window.h"
#include "support/window_driver.h"

using common::padTo;
using platform::MsgAnswer;
using reports::frmConQvTOrcItem;
using testsupport::click;
using testsupport::joined;
using testsupport::typeInto;

namespace {

const QColor Red(255, 0, 0);

class BudgetCostTest : public reporttest::ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // A1 (inactive) and A2 in family A, B1 in family B.
        item("A1", "FA", "MA", "01", "IN");
        item("A2", "FA", "MA");
        item("B1", "FB", "MB");
        budget("P", "A1", "01", "20240101", "001", 10, 100, 20, 10);
        budget("P", "A1", "01", "20240101", "002", 10, 300, 60, 30);
        budget("P", "A1", "01", "20240601", "001", 10, 150, 30, 15);
        budget("P", "A1", "01", "20240601", "002", 10, 250, 50, 25);
        budget("M", "A1", "01", "20240601", "001", 5, 50, 10, 0);
        budget("P", "A2", "01", "20240101", "001", 1, 80, 16, 8);
        // No budget: a line of quantity 0.
        budget("P", "A2", "01", "20240601", "001", 0, 99, 99, 99);
        budget("U", "B1", "01", "20240601", "001", 2, 40, 8, 4);
        budget("U", "B1", "01", "20240601", "003", 2, 60, 12, 6);
    }

    frmConQvTOrcItem* w = nullptr;
    void openWindow() { w = open<frmConQvTOrcItem>(); }
};

// The latest budget of each type, item and revision, by sales family.
const QStringList LatestBySalesFamily = {
    "FA|||||||||||||Familia A|",
    "|A1|01|Custo Médio|01/06/2024|5,000|MAP|50,00000|100,00 %|10,00000|100,00 %|0,00000|0,00 "
    "%|Item A1|",
    "||||||TOTAL|50,00000|100,00 %|10,00000|100,00 %|0,00000|100,00 %||",
    "|||Custo Padrão|01/06/2024|10,000|MAP|150,00000|37,50 %|30,00000|37,50 %|15,00000|37,50 "
    "%||",
    "||||||MOD|250,00000|62,50 %|50,00000|62,50 %|25,00000|62,50 %||",
    "||||||TOTAL|400,00000|100,00 %|80,00000|100,00 %|40,00000|100,00 %||",
    "||||||||||||||",
    "|A2|01|Custo Padrão|01/01/2024|1,000|MAP|80,00000|100,00 %|16,00000|100,00 %|8,00000|100,00 "
    "%|Item A2|",
    "||||||TOTAL|80,00000|100,00 %|16,00000|100,00 %|8,00000|100,00 %||",
    "||||||||||||||",
    "FB|||||||||||||Familia B|",
    "|B1|01|Último Custo|01/06/2024|2,000|MAP|40,00000|40,00 %|8,00000|40,00 %|4,00000|40,00 "
    "%|Item B1|",
    "||||||CIF|60,00000|60,00 %|12,00000|60,00 %|6,00000|60,00 %||",
    "||||||TOTAL|100,00000|100,00 %|20,00000|100,00 %|10,00000|100,00 %||",
};

TEST_F(BudgetCostTest, TheLatestBudgetsByFamilyWithSharesTotalsAndTheInactiveItemInRed) {
    openWindow();
    EXPECT_EQ(w->chkMoeda[0]->text(), "R$");
    EXPECT_EQ(w->chkMoeda[2]->text(), "EUR");
    EXPECT_TRUE(w->caption().startsWith("Custos Orçados por Família/Item - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtFamiliaInicial);
    // The type lists start on their blank entry: every type, no message.
    EXPECT_EQ(w->txtTipoOrcInicial->currentIndex(), 0);
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();

    EXPECT_EQ(gridRows(0).first(),
              "Família|Produto|Rv|Tipo|Data|Qtd.|Componente|R$|% Part.|US$|% Part.|EUR|% "
              "Part.|Descrição|");
    EXPECT_EQ(joined(gridRows()), joined(LatestBySalesFamily));
    platform::Grid* g = grid();
    EXPECT_TRUE(g->cellFontBold(1, 0));
    EXPECT_TRUE(g->cellFontBold(1, 13));
    EXPECT_TRUE(g->cellFontBold(2, 1));
    EXPECT_FALSE(g->cellFontBold(2, 7));
    EXPECT_TRUE(g->cellFontBold(3, 6));
    EXPECT_TRUE(g->cellFontBold(3, 8));
    // A1 is inactive: its code and description in red on its first row only.
    EXPECT_EQ(g->cellForeColor(2, 1), Red);
    EXPECT_EQ(g->cellForeColor(2, 13), Red);
    EXPECT_NE(g->cellForeColor(8, 1), Red);
    // The last-update column is not asked for: hidden.
    EXPECT_EQ(g->colWidth(14), 0);
    // The currency blocks are equally wide.
    EXPECT_EQ(g->colWidth(7), g->colWidth(9));
    EXPECT_EQ(g->colWidth(8), g->colWidth(12));
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());

    EXPECT_TRUE(matchesExpected(QStringLiteral("budget_costs.txt"), print()));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdFim);

    const QStringList file = exported();
    ASSERT_GE(file.size(), 3);
    // No hint line before the captions: a spreadsheet would read it as a row.
    EXPECT_FALSE(file[0].startsWith("sep="));
    EXPECT_FALSE(file[0].endsWith(";"));
    // The grid's visible columns, the hidden last-update one left out.
    EXPECT_EQ(fields(file[0]),
              "Família|Produto|Rv|Tipo|Data|Qtd.|Componente|R$|% Part.|US$|% Part.|EUR|% "
              "Part.|Descrição");
    for (int i = 0; i < LatestBySalesFamily.size(); ++i) {
        QString shown = LatestBySalesFamily[i];
        shown.chop(1);
        EXPECT_EQ(fields(file[1 + i]), shown);
    }
    EXPECT_EQ(file.size(), 1 + LatestBySalesFamily.size());
}

// An item in two sales families is listed under each, each listing with its own
// budget's totals and shares, none doubled.
TEST_F(BudgetCostTest, AnItemInTwoSalesFamiliesIsListedUnderEachWithItsOwnTotals) {
    insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"}, {padTo("B1", 16), padTo("FA", 10)});
    openWindow();
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    QStringList expected = LatestBySalesFamily.mid(0, 10);
    expected << LatestBySalesFamily.mid(11) << "||||||||||||||" << LatestBySalesFamily.mid(10);
    EXPECT_EQ(joined(gridRows()), joined(expected));
    // Material families: one listing.
    testsupport::tick(w->optMateriais);
    EXPECT_EQ(gridRows().filter(QStringLiteral("|B1|01|")).size(), 1);
}

// A stored value that is no number (NaN on PostgreSQL, an infinity on SQLite) makes its
// budget's values, total and shares unknown: that budget is left out, the message after
// the query names the item and the column, and every other budget shows as ever.
TEST_F(BudgetCostTest, ABudgetWithANumberThatIsNoneIsLeftOutAndNamed) {
    const QString bad = invalidNumberSql();
    const QString shown = db().isSqlite() ? QStringLiteral("Infinito") : QStringLiteral("NaN");
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = ") + bad +
                     QStringLiteral(" WHERE AORCA_COD_ITEM = ? AND AORCA_TIPO = 'P' "
                                    "AND AORCA_DATA = '20240601' AND AORCA_COMPONENTE = '002'"),
                 {common::padTo("A1", 16)});
    openWindow();
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Número inválido (") + shown +
                               QStringLiteral(") na coluna ORCAORCA.AORCA_VALOR_UNI_02 do item "
                                              "A1, componente 002"));
    click(w->cmdConsultar);
    QStringList expected = LatestBySalesFamily;
    expected.remove(3, 3);  // A1's standard cost of 01/06/2024
    EXPECT_EQ(joined(gridRows()), joined(expected));
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    const QString pages = print();
    // No figure reads "nan" or "inf"; the closing lines name the value read.
    const QString figures = pages.left(pages.indexOf(common::LeftOutHeading));
    EXPECT_TRUE(pages.contains(common::LeftOutHeading));
    EXPECT_FALSE(figures.contains(
        QRegularExpression("\\b(nan|inf)\\b", QRegularExpression::CaseInsensitiveOption)))
        << pages.toStdString();
}

// SQLite keeps a text written into a numeric column as it was written: the budget it
// belongs to is left out and the text named as the invalid number it is, never read as
// its numeric prefix ('150,75' as 150) nor as 0.
TEST_F(BudgetCostTest, ATextInANumericColumnIsNamedAsAnInvalidNumber) {
    if (!db().isSqlite()) GTEST_SKIP() << "PostgreSQL's NUMERIC holds no text";
    for (const char* text : {"abc", "150,75", " "}) {
        SCOPED_TRACE(text);
        db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = ? "
                                    "WHERE AORCA_COD_ITEM = ? AND AORCA_TIPO = 'P' "
                                    "AND AORCA_DATA = '20240601' AND AORCA_COMPONENTE = '002'"),
                     {QString::fromLatin1(text), common::padTo("A1", 16)});
        openWindow();
        dialogs->expectMessage(MsgAnswer::Ok,
                               QStringLiteral("Número inválido (texto) na coluna "
                                              "ORCAORCA.AORCA_VALOR_UNI_02 do item A1, "
                                              "componente 002"));
        click(w->cmdConsultar);
        EXPECT_EQ(dialogs->messages().size(), 1u);
        QStringList expected = LatestBySalesFamily;
        expected.remove(3, 3);  // A1's standard cost of 01/06/2024
        EXPECT_EQ(joined(gridRows()), joined(expected));
        dialogs->clear();
    }
}

// A budget PostgreSQL holds to the last of its 19 digits shows the 15 significant
// digits the program holds, rounded, and zeros past them, on the screen, the page and
// in the file alike, never digits of the binary value the database never held.
TEST_F(BudgetCostTest, AHugeBudgetShowsTheFifteenDigitsItHolds) {
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = 12345678901234.56789 "
                                "WHERE AORCA_COD_ITEM = ? AND AORCA_TIPO = 'M'"),
                 {common::padTo("A1", 16)});
    openWindow();
    click(w->cmdConsultar);
    const QString shown = QStringLiteral("12.345.678.901.234,60000");
    ASSERT_GE(grid()->rows(), 4);
    EXPECT_EQ(grid()->textMatrix(2, 7).trimmed(), shown);  // A1's Custo Médio
    EXPECT_EQ(grid()->textMatrix(3, 7).trimmed(), shown);  // its total
    const QString pages = print();
    EXPECT_TRUE(pages.contains(shown)) << pages.toStdString();
    EXPECT_FALSE(pages.contains(QStringLiteral("234,56"))) << pages.toStdString();
    const QStringList file = exported();
    EXPECT_TRUE(file.join(u'\n').contains(shown));
    EXPECT_FALSE(file.join(u'\n').contains(QStringLiteral("234,56")));
}

// The printout and the file of a result that left a budget out end with the lines the
// screen told, once: a reader of the paper knows the result is not whole.
TEST_F(BudgetCostTest, ThePrintoutAndTheFileOfAResultThatLeftABudgetOutSaySo) {
    const QString bad = invalidNumberSql();
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = ") + bad +
                     QStringLiteral(" WHERE AORCA_COD_ITEM = ? AND AORCA_TIPO = 'P' "
                                    "AND AORCA_DATA = '20240601' AND AORCA_COMPONENTE = '002'"),
                 {common::padTo("A1", 16)});
    openWindow();
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_02"));
    click(w->cmdConsultar);
    const QStringList told = expectLeftOutLinesCloseThePrintoutAndTheFile();
    ASSERT_FALSE(told.isEmpty());
    // A result that left nothing out ends as ever.
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = 50 WHERE "
                                "AORCA_COD_ITEM = ? AND AORCA_TIPO = 'P' AND AORCA_DATA = "
                                "'20240601' AND AORCA_COMPONENTE = '002'"),
                 {common::padTo("A1", 16)});
    dialogs->clear();
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty());
    EXPECT_FALSE(print().contains(told[0]));
    EXPECT_FALSE(exported().join(u'\n').contains(told[0]));
}

// A grid too small for the result reads the lines it can show and one more: the rows
// shown and the messages are those of a full read (the cuts fall between budgets: a cut
// budget's shares are of the lines shown). A number that is none in a budget the cut
// splits still leaves that budget out.
TEST_F(BudgetCostTest, AGridThatCannotHoldEveryLineReadsOnlyWhatItShows) {
    struct Case {
        const char* item;       // the line stored with no number; none: every line valid
        const char* component;  // (of the latest standard or last cost)
        double stored;          // its second value, put back after the case
        std::vector<int> fits;  // the grid's rows
        bool toldWhenCut;       // the line is read before the cut
    };
    const Case cases[] = {
        {"", "", 0, {1, 2, 3, 5, 7, 9, 11, 13}, true},
        // A1's standard cost, split by the cut after its first line (fit 1 and 2).
        {"A1", "002", 50, {1, 2, 3, 5, 7, 8, 10}, true},
        // B1's last line, past the lines these cuts read: not read, not named.
        {"B1", "003", 12, {1, 3}, false},
    };
    const QString bad = invalidNumberSql();
    const QString update = QStringLiteral(
        " WHERE AORCA_COD_ITEM = ? AND AORCA_COMPONENTE = ? AND AORCA_DATA = '20240601' "
        "AND AORCA_TIPO <> 'M'");
    openWindow();
    // The messages are compared once told, in any order.
    dialogs->acceptAllMessages();
    const int columns = w->result().cols();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QStringList issues;
        if (*c.item) {
            db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = ") + bad + update,
                         {padTo(c.item, 16), c.component});
            issues << QStringLiteral(
                          "Número inválido (%1) na coluna ORCAORCA.AORCA_VALOR_UNI_02 "
                          "do item %2, componente %3")
                          .arg(db().isSqlite() ? QStringLiteral("Infinito") : QStringLiteral("NaN"),
                               c.item, c.component);
        }
        grid()->setCapacity(common::DefaultResultCapacity);
        dialogs->clear();
        click(w->cmdConsultar);
        const QStringList all = gridRows();
        ASSERT_GT(all.size(), c.fits.back());
        EXPECT_EQ(dialogs->messageTexts().size(), issues.size());
        for (const QString& issue : issues)
            EXPECT_TRUE(dialogs->messageTexts().join(u'\n').contains(issue));
        for (const int fit : c.fits) {
            SCOPED_TRACE(fit);
            const QStringList sent = consultCut(w->cmdConsultar, fit, columns,
                                                QStringLiteral("ORCAORCA.AORCA_COD_ITEM"));
            EXPECT_EQ(joined(gridRows()), joined(all.mid(0, fit)));
            const QStringList told = dialogs->messageTexts();
            const QStringList issuesCut = c.toldWhenCut ? issues : QStringList();
            EXPECT_EQ(told.size(), issuesCut.size() + 1) << joined(told);
            EXPECT_TRUE(told.contains(common::InquiryCapacityMessage)) << joined(told);
            for (const QString& issue : issuesCut)
                EXPECT_TRUE(told.join(u'\n').contains(issue)) << joined(told);
            ASSERT_FALSE(sent.isEmpty());
            // The first read is bounded (on PostgreSQL before its lines are grouped).
            EXPECT_TRUE(sent[0].contains(QStringLiteral("LIMIT ?"))) << sent[0].toStdString();
            if (db().isSqlite()) {
                EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?")))
                    << sent[0].toStdString();
            }
        }
        if (*c.item)
            db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = ?") + update,
                         {c.stored, padTo(c.item, 16), c.component});
    }
}

TEST_F(BudgetCostTest, EveryDateOrTheLatestInsideThePeriodAndTheOptionsRequery) {
    openWindow();
    typeInto(w->txtFinal, "31032024");
    click(w->cmdConsultar);
    // Only the budgets on or before 31/03/2024; A1's latest type P is 01/01/2024.
    EXPECT_EQ(joined(gridRows()),
              joined(QStringList{
                  "FA|||||||||||||Familia A|",
                  "|A1|01|Custo Padrão|01/01/2024|10,000|MAP|100,00000|25,00 %|20,00000|25,00 "
                  "%|10,00000|25,00 %|Item A1|",
                  "||||||MOD|300,00000|75,00 %|60,00000|75,00 %|30,00000|75,00 %||",
                  "||||||TOTAL|400,00000|100,00 %|80,00000|100,00 %|40,00000|100,00 %||",
                  "||||||||||||||",
                  "|A2|01|Custo Padrão|01/01/2024|1,000|MAP|80,00000|100,00 %|16,00000|100,00 "
                  "%|8,00000|100,00 %|Item A2|",
                  "||||||TOTAL|80,00000|100,00 %|16,00000|100,00 %|8,00000|100,00 %||"}));

    // Every date: unticking the box while a result is shown queries again at once.
    typeInto(w->txtFinal, "");
    click(w->chkUltData);
    const QStringList all = gridRows();
    EXPECT_EQ(all.size(), 17) << joined(all);
    EXPECT_EQ(all[1],
              "|A1|01|Custo Padrão|01/01/2024|10,000|MAP|100,00000|25,00 %|20,00000|25,00 "
              "%|10,00000|25,00 %|Item A1|");
    // Two types on one date: two budgets, no blank row between them.
    EXPECT_EQ(all[4],
              "|||Custo Médio|01/06/2024|5,000|MAP|50,00000|100,00 %|10,00000|100,00 "
              "%|0,00000|0,00 %||");
    EXPECT_EQ(all[6],
              "|||Custo Padrão|01/06/2024|10,000|MAP|150,00000|37,50 %|30,00000|37,50 "
              "%|15,00000|37,50 %||");
    // The line of quantity 0 is never listed.
    EXPECT_FALSE(all.join('\n').contains("99,00000")) << joined(all);

    // The second currency unticked: its columns empty and hidden, the totals kept.
    click(w->chkUltData);
    click(w->chkMoeda[1]);
    const QStringList rows = gridRows();
    EXPECT_EQ(rows[2], "||||||TOTAL|50,00000|100,00 %|||0,00000|100,00 %||");
    EXPECT_EQ(grid()->colWidth(9), 0);
    EXPECT_EQ(grid()->colWidth(10), 0);
    EXPECT_EQ(grid()->textMatrix(0, 9), "");

    // The date of the last update asked for: its column shown.
    click(w->chkDataAtual);
    EXPECT_EQ(gridRows()[1],
              "|A1|01|Custo Médio|01/06/2024|5,000|MAP|50,00000|100,00 %|||0,00000|0,00 %|Item "
              "A1|15/06/2024");
    EXPECT_GT(grid()->colWidth(14), 0);
    EXPECT_TRUE(matchesExpected(QStringLiteral("budget_costs_options.txt"), print()));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(BudgetCostTest, MaterialFamiliesTypeRangeAndNothingFound) {
    openWindow();
    // Without a result, the option only changes the label and moves the focus on.
    click(w->optMateriais);
    EXPECT_EQ(w->lblFamilia->text(), "Família de Materiais");
    EXPECT_EQ(QApplication::focusWidget(), w->txtFamiliaInicial);
    choose(w->txtTipoOrcInicial, 4);  // Custo Padrão
    choose(w->txtTipoOrcFinal, 4);
    click(w->cmdConsultar);
    const QStringList rows = gridRows();
    ASSERT_EQ(rows.size(), 7) << joined(rows);
    EXPECT_EQ(rows[0], "MA|||||||||||||Materiais A|");
    EXPECT_TRUE(rows[1].startsWith("|A1|01|Custo Padrão|01/06/2024")) << rows[1].toStdString();

    // With a result, the option queries again.
    click(w->optVendas);
    EXPECT_EQ(gridRows()[0], "FA|||||||||||||Familia A|");

    // A type range without budgets: "Sem movimento" under "Rv", nothing to print.
    choose(w->txtTipoOrcInicial, 1);  // Valor Cotação
    choose(w->txtTipoOrcFinal, 2);    // Última Entrada
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(), QStringList{"||Sem movimento||||||||||||"});
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());

    // "&Limpar": back to the defaults, every type again.
    click(w->cmdLimpar);
    EXPECT_FALSE(grid()->isVisible());
    EXPECT_EQ(w->txtTipoOrcFinal->currentIndex(), 0);
    EXPECT_EQ(w->txtFamiliaFinal->text(), "ZZZZZZZZZZ");
    click(w->cmdConsultar);
    EXPECT_EQ(joined(gridRows()), joined(LatestBySalesFamily));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(BudgetCostTest, RangesAreCheckedInOrderAndNothingIsQueriedAfterARefusal) {
    openWindow();
    struct Case {
        QLineEdit* from;
        QLineEdit* to;
        const char* fromText;
        const char* toText;
        const char* message;
        QWidget* focus;
    };
    const std::vector<Case> cases = {
        {w->txtFamiliaInicial, w->txtFamiliaFinal, "FB", "FA",
         "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija",
         w->txtFamiliaFinal},
        {w->txtProdutoInicial, w->txtProdutoFinal, "B1", "A1",
         "Código do Item inicial deverá ser menor que o final. Verifique e corrija",
         w->txtProdutoInicial},
        {w->txtInicial, w->txtFinal, "01062024", "01012024",
         "Data Final deve ser maior ou igual a data inicial", w->txtFinal},
        {w->txtComponenteInicial, w->txtComponenteFinal, "003", "001",
         "Componente de Custo inicial deverá ser menor que o final. Verifique e corrija",
         w->txtComponenteInicial},
    };
    for (const Case& c : cases) {
        c.from->setText(QString::fromUtf8(c.fromText));
        c.to->setText(QString::fromUtf8(c.toText));
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        click(w->cmdConsultar);
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.message;
        EXPECT_FALSE(grid()->isVisible()) << c.message;
        c.from->clear();
        c.to->setText(c.to == w->txtFinal ? QString() : QStringLiteral("ZZZZZZZZZZZZZZZZ"));
    }
    // Equal bounds pass.
    w->txtProdutoInicial->setText("A2");
    w->txtProdutoFinal->setText("A2");
    w->txtComponenteInicial->setText("001");
    w->txtComponenteFinal->setText("001");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows().size(), 3) << joined(gridRows());
    // A final type before the initial one.
    choose(w->txtTipoOrcInicial, 4);
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Tipo de orçamento inicial maior que final, verifique e corrija");
    choose(w->txtTipoOrcFinal, 3);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcFinal);
}

TEST_F(BudgetCostTest, ThePrintoutShowsTheQueryThatFilledTheGridAndBreaksPagesWhole) {
    // Enough items for a second page.
    for (int i = 1; i <= 30; ++i) {
        const QString code = QStringLiteral("C%1").arg(i, 2, 10, QChar('0'));
        item(code, "FB", "MB");
        budget("E", code, "01", "20240301", "001", 1, i, i, i);
        budget("E", code, "01", "20240301", "002", 1, i, 0, 0);
    }
    openWindow();
    typeInto(w->txtInicial, "01012024");
    typeInto(w->txtFinal, "30062024");
    choose(w->txtTipoOrcInicial, 2);  // Última Entrada
    choose(w->txtTipoOrcFinal, 2);
    click(w->cmdConsultar);
    // Changed after the query, not queried: the printout still tells the query's.
    w->txtProdutoInicial->setText("C05");
    const QString pages = print();
    EXPECT_TRUE(pages.contains("PRODUTO DE:                  ATÉ ZZZZZZZZZZZZZZZZ"))
        << pages.toStdString();
    EXPECT_TRUE(pages.contains("--- página 2 ---")) << pages.toStdString();
    EXPECT_TRUE(matchesExpected(QStringLiteral("budget_costs_pages.txt"), pages));
}

// An item's budgets read under its code: an item whose lines reach past the end of a
// page starts the next page whole, the first page's body ending short.
TEST_F(BudgetCostTest, AnItemsLinesStayOnOnePage) {
    // Items of one to three budgets of one to three components, codes of several lengths,
    // values that do not divide evenly.
    for (int i = 1; i <= 24; ++i) {
        const QString code = QStringLiteral("K") + QString(i % 4, u'0') + QString::number(i);
        item(code, "FB", "MB");
        for (int b = 0; b <= i % 3; ++b)
            for (int c = 1; c <= 1 + (i + b) % 3; ++c)
                budget(QStringList{"E", "P", "U"}[b], code, "01", "20240301",
                       QStringLiteral("00%1").arg(c), 3, 10.0 * i / 3, 1, 2);
    }
    openWindow();
    typeInto(w->txtInicial, "01012024");
    typeInto(w->txtFinal, "30062024");
    click(w->cmdConsultar);
    const QString pages = print();
    const QStringList byPage =
        pages.split(QRegularExpression("--- página \\d+ ---\n"), Qt::SkipEmptyParts);
    ASSERT_GE(byPage.size(), 3) << pages.toStdString();
    int items = 0;
    for (const QString& page : byPage) {
        QStringList body = page.split(u'\n');
        // Past the heading's closing rule.
        body = body.mid(body.lastIndexOf(QRegularExpression("^-+$")) + 1);
        const QString first = body.value(0);
        // A family's line, an item's code or a blank line; never a budget's line.
        EXPECT_TRUE(first.startsWith("  K") || first.startsWith("F") || first.trimmed().isEmpty())
            << page.toStdString();
        int codes = 0, totals = 0, budgetsOpened = 0;
        for (const QString& line : body) {
            if (line.startsWith("  K")) ++codes;
            if (line.mid(54, 5) == "TOTAL") ++totals;
            if (QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$").match(line.mid(17, 10)).hasMatch())
                ++budgetsOpened;
        }
        // Every item and every budget begun on the page ends there.
        EXPECT_EQ(budgetsOpened, totals) << page.toStdString();
        items += codes;
    }
    EXPECT_EQ(items, 24);
}

}  // namespace
