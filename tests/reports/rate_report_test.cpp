// Budgeted cost rates by sub-centre (frmConQvTOrcTaxa) as a user works with it: the
// ranges and the four validity dates typed and confirmed, the currencies and the
// last update ticked, then the grid, the printed pages and the export file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/services/session.h"
#include "report_fixture.h"
#include "reports/rate_report_window.h"
#include "support/window_driver.h"

using platform::MsgAnswer;
using reports::frmConQvTOrcTaxa;
using testsupport::click;
using testsupport::joined;
using testsupport::typeInto;

namespace {

const QColor Red(255, 0, 0);

class RateReportTest : public reporttest::ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        rate("SC1", "20230101", "20231231", "002", 41, 8.38, 7.63);
        rate("SC1", "20240101", "20241231", "002", 45, 9.2, 8.37);
        rate("SC1", "20240101", "20241231", "003", 30, 6.13, 5.58, "20240110");
        rate("SC2", "20240101", "20241231", "002", 36, 7.36, 6.7);
    }

    frmConQvTOrcTaxa* w = nullptr;
    void openWindow() { w = open<frmConQvTOrcTaxa>(); }
};

const QStringList AllRates = {
    "SC1|01/01/2023|31/12/2023|MOD|41,00|8,38|7,63|Montagem|",
    "|01/01/2024|31/12/2024|MOD|45,00|9,20|8,37||",
    "|||CIF|30,00|6,13|5,58||",
    "||||||||",
    "SC2|01/01/2024|31/12/2024|MOD|36,00|7,36|6,70|Pintura|",
};

TEST_F(RateReportTest, EverySubcentrePeriodAndComponentTheInactiveSubcentreInRed) {
    openWindow();
    EXPECT_TRUE(w->caption().startsWith("Taxas de Custo Orçado por Subcentro - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    EXPECT_EQ(w->chkMoeda[1]->text(), "US$");
    EXPECT_EQ(QApplication::focusWidget(), w->txtSubcentroInicial);
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(0).first(), "Subcentro|Início|Fim|Componente|R$|US$|EUR|Descrição|");
    EXPECT_EQ(joined(gridRows()), joined(AllRates));
    platform::Grid* g = grid();
    EXPECT_TRUE(g->cellFontBold(1, 0));
    EXPECT_TRUE(g->cellFontBold(1, 7));
    EXPECT_EQ(g->cellForeColor(5, 0), Red);
    EXPECT_EQ(g->cellForeColor(5, 7), Red);
    EXPECT_NE(g->cellForeColor(1, 0), Red);
    EXPECT_EQ(g->colWidth(8), 0);
    EXPECT_EQ(g->colWidth(4), g->colWidth(6));

    EXPECT_TRUE(matchesExpected(QStringLiteral("rates.txt"), print()));
    const QStringList file = exported();
    ASSERT_EQ(file.size(), 1 + AllRates.size());
    EXPECT_EQ(fields(file[0]), "Subcentro|Início|Fim|Componente|R$|US$|EUR|Descrição");
    EXPECT_EQ(fields(file[2]), "|01/01/2024|31/12/2024|MOD|45,00|9,20|8,37|");
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// A grid too small for every rate reads the rates it can show and one more.
TEST_F(RateReportTest, AGridThatCannotHoldEveryRateReadsOnlyWhatItShows) {
    openWindow();
    const int columns = w->result().cols();
    // Cut inside a sub-centre, on a period, on the blank row between sub-centres.
    for (const int fit : {1, 2, 3, 4}) {
        SCOPED_TRACE(fit);
        const QStringList sent =
            consultCut(w->cmdConsultar, fit, columns, QStringLiteral("ORCATAXA"),
                       {common::InquiryCapacityMessage});
        EXPECT_EQ(joined(gridRows()), joined(AllRates.mid(0, fit)));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?"))) << sent[0].toStdString();
    }
}

TEST_F(RateReportTest, EachDateBoundsOnItsOwnAndTheOptionsRequery) {
    openWindow();
    // Only a start of validity on or before 31/12/2023: the 2023 period.
    typeInto(w->txtFinalI, "31122023");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(), QStringList{AllRates[0]});
    // Only an end of validity from 01/01/2024 on.
    typeInto(w->txtFinalI, "");
    typeInto(w->txtInicial, "01012024");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows().size(), 4) << joined(gridRows());
    EXPECT_EQ(gridRows()[0], "SC1|01/01/2024|31/12/2024|MOD|45,00|9,20|8,37|Montagem|");

    // The second currency unticked: queried again, its column hidden.
    click(w->chkMoeda[1]);
    EXPECT_EQ(gridRows()[1], "|||CIF|30,00||5,58||");
    EXPECT_EQ(grid()->colWidth(5), 0);
    // The last update asked for.
    click(w->chkDataAtual);
    EXPECT_EQ(gridRows()[1], "|||CIF|30,00||5,58||10/01/2024");
    EXPECT_GT(grid()->colWidth(8), 0);
    EXPECT_TRUE(matchesExpected(QStringLiteral("rates_options.txt"), print()));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(RateReportTest, ChecksEnterChainAndNothingFound) {
    openWindow();
    // Enter in the final sub-centre goes on to the "Data Inicial" pair beside it.
    typeInto(w->txtSubcentroInicial, "SC1");
    EXPECT_EQ(QApplication::focusWidget(), w->txtSubcentroFinal);
    typeInto(w->txtSubcentroFinal, "SC1");
    EXPECT_EQ(QApplication::focusWidget(), w->txtInicialI);
    typeInto(w->txtInicialI, "01012024");
    EXPECT_EQ(QApplication::focusWidget(), w->txtFinalI);

    dialogs->expectMessage(MsgAnswer::Ok, "Data inválida, formato incorreto.");
    typeInto(w->txtFinalI, "31132024");
    EXPECT_EQ(QApplication::focusWidget(), w->txtFinalI);
    dialogs->expectMessage(MsgAnswer::Ok, "Data Final deve ser maior ou igual a data inicial");
    typeInto(w->txtFinalI, "31122023");
    EXPECT_EQ(QApplication::focusWidget(), w->txtFinalI);
    w->txtFinalI->clear();

    w->txtSubcentroInicial->setText("SC2");
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Subcentro inicial deverá ser menor que o final. Verifique e corrija");
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtSubcentroInicial);
    w->txtSubcentroInicial->setText("SC1");
    w->txtComponenteInicial->setText("003");
    w->txtComponenteFinal->setText("002");
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Componente de Custo inicial deverá ser menor que o "
                           "final. Verifique e corrija");
    click(w->cmdConsultar);
    EXPECT_EQ(QApplication::focusWidget(), w->txtComponenteInicial);

    // Equal bounds pass; a component without rates in the range finds nothing.
    w->txtComponenteInicial->setText("001");
    w->txtComponenteFinal->setText("001");
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(), QStringList{"||Sem movimento||||||"});
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());

    // The pick list of sub-centres lists those with rates in the unit.
    QString sql;
    QVariantList params;
    common::pickers().pickList = [&](QWidget*) -> std::optional<QString> {
        sql = common::ctx().lookupSql;
        params = common::ctx().lookupParams;
        return std::nullopt;
    };
    w->txtSubcentroInicial->setFocus();
    QTest::keyClick(w->txtSubcentroInicial, Qt::Key_F2);
    EXPECT_TRUE(sql.contains("ORCATAXA")) << sql.toStdString();
    EXPECT_EQ(params, (QVariantList{"01", reporttest::kUnit}));
}

}  // namespace
