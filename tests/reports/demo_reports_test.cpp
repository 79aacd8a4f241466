// The budget reports on the demo database, as a new user first opens them: each has
// rows to show, print and export.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dbscripts.h"
#include "report_fixture.h"
#include "reports/application_budget_report_window.h"
#include "reports/application_lines_window.h"
#include "reports/budget_cost_window.h"
#include "reports/items_without_budget_window.h"
#include "reports/master_plan_window.h"
#include "reports/price_percent_report_window.h"
#include "reports/rate_report_window.h"
#include "reports/stock_valuation_window.h"
#include "support/window_driver.h"

namespace {

// Opens the budget report windows against the demo database, presses their query button and
// compares the grid text with known rows. DemoReports loads the demo script and holds the current
// window, and its firstQuery helper does the opening, filling, querying and reading for the tests.
// DemoStock builds on it and runs one stock test twice, the second time with the stored signs of
// the issues flipped. The last test compares two reports that should value the same supply alike.
// Expected figures are display text, with a comma for decimals and a point for thousands.
class DemoReports : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because the demo script runs on its database.
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
        common::ctx().companyShortName = QStringLiteral("METALEX");
        common::ctx().adjustResolution = QStringLiteral("N");
    }
    void TearDown() override {
        // The window is destroyed before the base fixture tears down, so it never outlives what
        // that fixture provides.
        window.reset();
        DatabaseTest::TearDown();
    }

    // The window opened and queried with its defaults; the grid's rows below the
    // captions, cells trimmed and joined by "|".
    template <class W>
    QStringList firstQuery(const std::function<void(W*)>& fill = {}, int from = 1) {
        auto* w = new W;
        // Ownership passes to the fixture at once, and the window of the previous query is
        // destroyed here. A test can still look at the grid through window after the call, but
        // only at the latest report.
        window.reset(w);
        w->show();
        // The filter fields are filled after the window is shown and before the click, so the
        // query sees them. An empty function leaves the defaults.
        if (fill) fill(w);
        testsupport::click(w->cmdConsultar);
        // These are EXPECT checks because an ASSERT cannot be used in a function that returns a
        // value; the rows are returned even when a button is disabled.
        EXPECT_TRUE(w->cmdImprimir->isEnabled()) << w->formName().toStdString();
        EXPECT_TRUE(w->cmdGeraArq->isEnabled()) << w->formName().toStdString();
        QStringList rows;
        // from skips the captions: 1 for a grid with one caption row, 2 for the stock and master
        // plan grids, which have two.
        for (int r = from; r < w->grdconsulta->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < w->grdconsulta->cols(); ++c)
                cells << w->grdconsulta->textMatrix(r, c).trimmed();
            rows << cells.join(u'|');
        }
        return rows;
    }

    std::unique_ptr<common::ChildWindow> window;
};

// Eight reports are opened one after another in a single test, each replacing the window before
// it.
TEST_F(DemoReports, EveryReportHasRowsOnTheDemoDatabase) {
    const QStringList costs = firstQuery<reports::frmConQvTOrcItem>();
    EXPECT_EQ(costs.first(), "PECAS|||||||||||||Peças de reposição|");
    EXPECT_TRUE(costs.join('\n').contains("|VENT-090|01|Custo Médio|03/06/2024|200,000|MAP|"))
        << costs.join('\n').toStdString();

    // The spare parts not budgeted yet, the inactive guard among them.
    const QStringList lacking = firstQuery<reports::frmConQvIteso>();
    EXPECT_EQ(lacking, (QStringList{"PECAS|||||||Peças de reposição",
                                    "|CAPAC-2UF|01|C|PC|LB|500,000|Capacitor de partida 2 uF",
                                    "|GRADE-30|01|I|PC|IN|300,000|Grade de proteção 30 cm"}));
    // Grid row 0 is the caption, so the third entry of the list, GRADE-30, is grid row 3. Its
    // status is IN and it is shown in red.
    EXPECT_EQ(window->grdconsulta->cellForeColor(3, 1), QColor(255, 0, 0));

    const QStringList rates = firstQuery<reports::frmConQvTOrcTaxa>();
    EXPECT_EQ(rates.first(),
              "BOBINAGEM|01/01/2024|31/12/2024|MOD|42,00|8,59|7,82|Bobinagem de motores|");
    EXPECT_TRUE(rates.join('\n').contains("PINTURA|")) << rates.join('\n').toStdString();

    const QStringList percents = firstQuery<reports::frmConQvTOrcPFam>();
    EXPECT_EQ(percents.first(),
              "VENT|TB001|Impostos sobre vendas|18,00|R$|0,00|Ventiladores - Tabela de preços "
              "padrão||");
    EXPECT_EQ(percents.size(), 3);

    // The Ventura supply at standard cost.
    const QStringList application =
        firstQuery<reports::frmConQvOrcAP>([](reports::frmConQvOrcAP* w) {
            testsupport::typeInto(w->txtAplicacao, "APL-2024-001");
            w->txtTipoOrcInicial->setCurrentIndex(1);
        });
    EXPECT_TRUE(application.join('\n').contains("VENT-100|02|1.200,000|03/06/2024|"))
        << application.join('\n').toStdString();
    EXPECT_TRUE(application.last().startsWith("TOTAL ORÇADO|"))
        << application.join('\n').toStdString();

    const QStringList lines = firstQuery<reports::frmConQvTOrcApl>();
    EXPECT_TRUE(lines.first().startsWith("C00012|")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.join('\n').contains("|APL-2024-001|")) << lines.join('\n').toStdString();

    // The stock at the end of June at standard cost, and the master plan.
    const QStringList stock = firstQuery<reports::frmConQvTOrcEstq>(
        [](reports::frmConQvTOrcEstq* w) {
            // The date is typed as digits only, day, month and year: 30062024 is 30/06/2024.
            testsupport::typeInto(w->txtInicial, "30062024");
            w->txtTipoOrcInicial->setCurrentIndex(1);
        },
        2);
    EXPECT_EQ(stock.first(), "PECAS||||||||||||Peças de reposição")
        << stock.join('\n').toStdString();
    EXPECT_TRUE(stock.join('\n').contains("|VENT-100|02|PC|150,000|03/06/2024|"))
        << stock.join('\n').toStdString();
    const QStringList plan = firstQuery<reports::frmConQvTOrcMsv>(
        [](reports::frmConQvTOrcMsv* w) { w->txtTipoOrcInicial->setCurrentIndex(1); }, 2);
    EXPECT_EQ(plan.size(), 3) << plan.join('\n').toStdString();
    EXPECT_TRUE(plan.join('\n').contains("APL-2024-001|VENT-100|02|15/08/2024|800,000|03/06/2024|"))
        << plan.join('\n').toStdString();
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The demo's stock valued at standard cost on 30/06/2024, with its issues stored as
// the suite stores them (positive, sign '-') and, the other way some databases hold
// them, negative: the same figures.
class DemoStock : public DemoReports, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        DemoReports::SetUp();
        // With false the demo data stays as loaded; only the true run rewrites it.
        if (!GetParam()) return;
        QString negated = QStringLiteral("ATRNS_QTD_ESTOQUE = -ATRNS_QTD_ESTOQUE");
        // One UPDATE flips the quantity and 8 x 3 = 24 value columns together, so quantity and
        // value keep the same sign relative to each other. Each marker occurs twice and arg fills
        // both: MAP with 1 gives ATRNS_VALOR_MAP_01 = -ATRNS_VALOR_MAP_01.
        for (const char* e : {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"})
            for (int n = 1; n <= 3; ++n)
                negated += QStringLiteral(", ATRNS_VALOR_%1_0%2 = -ATRNS_VALOR_%1_0%2")
                               .arg(QLatin1String(e))
                               .arg(n);
        // Only rows with the sign '-' change; the sign column itself is left as it is.
        db().execute(QStringLiteral("UPDATE ADMATRNS SET ") + negated +
                         QStringLiteral(" WHERE ATRNS_SINAL = ?"),
                     {QStringLiteral("-")});
    }
};

// Both runs expect the same literals. If the sign were applied twice to the negative form,
// HELICE-30 would show 300 + 40 = 340 instead of 260.
TEST_P(DemoStock, IssuesTakeOffTheStockHoweverStored) {
    auto* w = new reports::frmConQvTOrcEstq;
    window.reset(w);
    w->show();
    testsupport::typeInto(w->txtInicial, "30062024");
    w->txtTipoOrcInicial->setFocus();
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Down);  // "Custo Padrão"
    // ASSERT stops the test here, since the figures below hold only for this cost type.
    ASSERT_EQ(w->txtTipoOrcInicial->currentText(), QStringLiteral("Custo Padrão"));
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
    testsupport::click(w->cmdConsultar);
    QStringList items;
    for (int r = 2; r < w->grdconsulta->rows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= 6; ++c) cells << w->grdconsulta->textMatrix(r, c).trimmed();
        // Rows with a blank item column, such as family headings, are left out.
        if (!cells.first().isEmpty()) items << cells.join(u'|');
    }
    const QString shown = items.join(u'\n');
    // 300 made less 40 issued, at 4,05; 100 made less 40 and 10 issued.
    EXPECT_TRUE(shown.contains(QStringLiteral("HELICE-30|01|PC|260,000|03/06/2024|1.053,00")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("MOTOR-01|01|PC|50,000|"))) << shown.toStdString();
    // The screws were only issued: no stock to list.
    EXPECT_FALSE(shown.contains(QStringLiteral("PARAF-M4"))) << shown.toStdString();
    // The total also covers the items not checked one by one above.
    EXPECT_EQ(testsupport::labelText(w, "lblTotalMoeda1"), QStringLiteral("10.645,50"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Storings, DemoStock, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The returned text becomes part of the test name, so it must be
                             // unique and hold only letters, digits or underscores.
                             return info.param ? "IssuesStoredNegative" : "AsTheSuiteStoresThem";
                         });

// The Ventura supply at average cost: 800 fans of 6.480,00 and 1.320,00 per 200 pieces
// cost 31.200,00, in the application's budget as in the master plan.
TEST_F(DemoReports, TheApplicationBudgetValuesThePiecesAsTheMasterPlanDoes) {
    // The budget type is left at its default here, unlike the standard cost queries above.
    const QStringList application = firstQuery<reports::frmConQvOrcAP>(
        [](reports::frmConQvOrcAP* w) { testsupport::typeInto(w->txtAplicacao, "APL-2024-001"); });
    // contains on the list needs a whole row to match, not a part of one. The value is (6.480,00 +
    // 1.320,00) / 200 = 39,00 a piece, times 800.
    EXPECT_TRUE(
        application.contains("VENT-090|01|800,000|03/06/2024||31.200,00|5.872,72|"
                             "5.415,91|Ventilador de mesa 20 cm"))
        << application.join('\n').toStdString();
    const QStringList plan = firstQuery<reports::frmConQvTOrcMsv>({}, 2);
    // The rows are joined first, so this looks for a part of a row and leaves the application code
    // and the later columns unchecked.
    EXPECT_TRUE(plan.join('\n').contains("|VENT-090|01|15/07/2024|800,000|03/06/2024|31.200,00|"))
        << plan.join('\n').toStdString();
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

}  // namespace
