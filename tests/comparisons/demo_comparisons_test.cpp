// The cost comparisons on the demo database, as a new user first opens them: each
// shows a comparison.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "common/kit/export_window.h"
#include "common/services/session.h"
#include "comparisons/average_cost_window.h"
#include "comparisons/consumption_window.h"
#include "comparisons/invoice_value_window.h"
#include "comparisons/order_value_window.h"
#include "comparisons/price_window.h"
#include "comparisons/production_cost_window.h"
#include "dbscripts.h"
#include "support/exporting.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

class DemoComparisons : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
        common::ctx().companyShortName = QStringLiteral("METALEX");
        common::ctx().adjustResolution = QStringLiteral("N");
    }
    void TearDown() override {
        window.reset();
        DatabaseTest::TearDown();
    }

    // The window opened, prepared and queried; the grid's data rows, cells trimmed and
    // joined by "|".
    template <class W>
    QString query(W* w, const std::function<void(W*)>& fill = {}) {
        window.reset(w);
        w->show();
        if (fill) fill(w);
        testsupport::click(w->cmdConsultar);
        EXPECT_TRUE(w->cmdImprimir->isEnabled()) << w->formName().toStdString();
        QStringList rows;
        for (int r = 2; r < w->grdconsulta->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < w->grdconsulta->cols(); ++c)
                cells << w->grdconsulta->textMatrix(r, c).trimmed();
            rows << cells.join(u'|');
        }
        return rows.join(u'\n');
    }

    std::unique_ptr<common::ChildWindow> window;
};

TEST_F(DemoComparisons, EachComparisonHasRowsOnTheDemoDatabase) {
    // The motor's June standard cost against its average stock cost.
    const QString average = query(new comparisons::frmConQvOrcCM);
    EXPECT_TRUE(average.contains("|MOTOR-01|01|Custo Padrão|03/06/2024||24,45|44,45|20,00|"))
        << average.toStdString();

    const auto standard = [](comparisons::frmConQvOrcCs* w) {
        w->txtTipoOrcInicial->setCurrentIndex(1);  // Custo Padrão
        testsupport::enterOn(w->txtTipoOrcInicial);
    };
    const QString issue = query(new comparisons::frmConQvOrcCs, std::function(standard));
    EXPECT_TRUE(issue.contains("|MOTOR-01|01|03/06/2024|01/06/2024||24,45|44,75|20,30|"))
        << issue.toStdString();

    const QString production =
        query(new comparisons::frmConQvOrcCs, std::function([&](comparisons::frmConQvOrcCs* w) {
                  testsupport::tick(w->optProducao);
                  standard(w);
              }));
    EXPECT_TRUE(production.contains("|HELICE-30|01|03/06/2024|29/05/2024||4,05|8,60|4,55|"))
        << production.toStdString();
}

TEST_F(DemoComparisons, SalesValueComparisonsHaveRowsOnTheDemoDatabase) {
    const auto average = [](auto* w) {
        w->txtTipoOrcInicial->setCurrentIndex(0);  // Custo Médio
        testsupport::enterOn(w->txtTipoOrcInicial);
    };
    // The small fans invoiced on 10 June to both customers, one row.
    const QString invoiced = query(new comparisons::frmConQvOrcCF,
                                   std::function<void(comparisons::frmConQvOrcCF*)>(average));
    EXPECT_TRUE(invoiced.contains("|VENT-090|01|03/06/2024|10/06/2024|39,00|56,67|17,67|45,30|"))
        << invoiced.toStdString();
    // Their order values in reais and dollars on 15 June, in reais.
    const QString ordered = query(new comparisons::frmConQvOrcCP,
                                  std::function<void(comparisons::frmConQvOrcCP*)>(average));
    EXPECT_TRUE(
        ordered.contains("|VENT-090|01|03/06/2024|15/06/2024|39,00|5.262,54|5.223,54|13.393,69|"))
        << ordered.toStdString();
}

TEST_F(DemoComparisons, PriceAndOrderConsumptionHaveRowsOnTheDemoDatabase) {
    // The export table's prices against the June standard costs.
    const QString price =
        query(new comparisons::frmConQvOrcPM, std::function([](comparisons::frmConQvOrcPM* w) {
                  testsupport::typeInto(w->txtTabPreco, "TB002");
                  w->txtTipoOrcInicial->setCurrentIndex(1);  // Custo Padrão
                  testsupport::enterOn(w->txtTipoOrcInicial);
              }));
    EXPECT_TRUE(price.contains("|MOTOR-01|01|03/06/2024|")) << price.toStdString();
    EXPECT_TRUE(price.contains("|HELICE-30|01|03/06/2024|")) << price.toStdString();

    // The fan order's components, planned against consumed.
    const QString consumption = query(new comparisons::frmConQvOrcCC);
    EXPECT_TRUE(consumption.contains("|0000000080|VENT-100|02|")) << consumption.toStdString();
    EXPECT_TRUE(consumption.contains("|PARAF-M4|")) << consumption.toStdString();
}

// On the demo without the dollar's rates the export table's dollar prices are taken at
// 1, as the rule says, and named once after the rows: the real, the base, has no rate
// either, and only one of the two can be the base. The untouched demo names nothing.
TEST_F(DemoComparisons, TheDollarWithoutRatesIsNamedAfterThePriceComparison) {
    const auto standard = [](comparisons::frmConQvOrcPM* w) {
        testsupport::typeInto(w->txtTabPreco, "TB002");
        w->txtTipoOrcInicial->setCurrentIndex(1);  // Custo Padrão
        testsupport::enterOn(w->txtTipoOrcInicial);
    };
    query(new comparisons::frmConQvOrcPM, std::function(standard));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
    db().execute(QStringLiteral("DELETE FROM GRLACOTA WHERE ACOTA_MOEDA_COTA = 'US$  '"));
    dialogs->acceptAllMessages();
    const QString price = query(new comparisons::frmConQvOrcPM, std::function(standard));
    EXPECT_TRUE(price.contains("|MOTOR-01|01|03/06/2024|")) << price.toStdString();
    const QStringList told = dialogs->messageTexts();
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told[0].split(u'\n').contains(QStringLiteral(
        "Nenhuma cotação de US$ nem de R$ na tabela GRLACOTA até 03/06/2024: US$ 1 é convertido "
        "em R$ 1")))
        << told[0].toStdString();
}

// "Texto sem acentos" takes the accents off both caption rows of every comparison ("Custo
// Orçado", "Custo Médio", "Preço" in the second), in the fixed-width file and in the
// delimited one alike.
TEST_F(DemoComparisons, EveryComparisonsCaptionRowsLoseTheirAccentsInTheExport) {
    const auto standard = [](auto* w) {
        w->txtTipoOrcInicial->setCurrentIndex(1);  // Custo Padrão
        testsupport::enterOn(w->txtTipoOrcInicial);
    };
    const auto average = [](auto* w) {
        w->txtTipoOrcInicial->setCurrentIndex(0);  // Custo Médio
        testsupport::enterOn(w->txtTipoOrcInicial);
    };
    const std::vector<std::function<void()>> comparisons = {
        [&] { query(new comparisons::frmConQvOrcCM); },
        [&] {
            query(new comparisons::frmConQvOrcPM, std::function([&](comparisons::frmConQvOrcPM* w) {
                      testsupport::typeInto(w->txtTabPreco, "TB002");
                      standard(w);
                  }));
        },
        [&] {
            query(new comparisons::frmConQvOrcCs,
                  std::function<void(comparisons::frmConQvOrcCs*)>(standard));
        },
        [&] { query(new comparisons::frmConQvOrcCC); },
        [&] {
            query(new comparisons::frmConQvOrcCF,
                  std::function<void(comparisons::frmConQvOrcCF*)>(average));
        },
        [&] {
            query(new comparisons::frmConQvOrcCP,
                  std::function<void(comparisons::frmConQvOrcCP*)>(average));
        },
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto& open : comparisons) {
        for (const bool delimited : {false, true}) {
            open();
            const std::string name = window->formName().toStdString();
            SCOPED_TRACE(name + (delimited ? " delimited" : " fixed"));
            const int captionRows = window->grdconsulta->fixedRows();
            ASSERT_EQ(captionRows, 2);
            common::frmTabExpGrid* exporting = testsupport::openExport(window->cmdGeraArq);
            ASSERT_NE(exporting, nullptr);
            const QString path = dir.filePath(QStringLiteral("comparacao%1.txt").arg(++n));
            testsupport::exportFile(
                exporting, *dialogs, path,
                {.delimited = delimited, .delimiter = ";", .withoutAccents = true});
            delete exporting;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QStringList lines =
                QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
            ASSERT_GT(lines.size(), captionRows);
            for (int r = 0; r < captionRows; ++r)
                for (const QChar ch : lines[r])
                    EXPECT_LT(ch.unicode(), 128)
                        << "caption row " << r << ": " << lines[r].toStdString();
            EXPECT_TRUE(lines[1].contains(QStringLiteral("Custo Orc"))) << lines[1].toStdString();
        }
    }
}

}  // namespace
